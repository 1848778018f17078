#pragma once

#include <functional>

struct AppContext;
class QWidget;

// "Árlista": the price list with the current item's recipe. Returns the
// chosen cikkazon (select mode, "Elfogad") or -1. The "Import" action runs
// importItems (the item import window of the tools) when one is given.
int OpenItemList(AppContext& app, int key, bool selectMode, QWidget* parent = nullptr,
                 std::function<void(QWidget* parent)> importItems = {});

// The item edit window "Árlista tétel" on the item with the key; -1 creates a
// new item. Returns the saved item's cikkazon, or -1 when cancelled.
int EditItem(AppContext& app, int key, QWidget* parent = nullptr);
