#pragma once

#include <QDate>

struct AppContext;
class QWidget;

// "Forgalom archívum": asks a day and shift (today, shift 1) and shows its
// bills and the lines of the current bill.
void OpenTurnoverArchive(AppContext& app, QWidget* parent = nullptr);
// The window for a day and shift without asking.
void ShowTurnoverArchive(AppContext& app, const QDate& day, int shift, QWidget* parent = nullptr);
