#pragma once

struct AppContext;
class QWidget;

// "Raktári készletek": the stock collectors. Returns the chosen gyujto (select
// mode, "Elfogad") or -1.
int OpenCollectorList(AppContext& app, int key, bool selectMode, QWidget* parent = nullptr);
// As OpenCollectorList; on success price receives the collector's purchase
// price (0 when empty).
int OpenCollectorListPriced(AppContext& app, int key, bool selectMode, double& price,
                            QWidget* parent = nullptr);
