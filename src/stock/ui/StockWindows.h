#pragma once

struct AppContext;
class QWidget;

// "Bevételezések": goods receipts and write-offs.
void OpenStockMovements(AppContext& app, QWidget* parent = nullptr);

// "Készletek módosítása": the stock count. Needs the administrator right; true
// when the window was shown (the callers then re-read their collectors).
bool OpenStockCount(AppContext& app, QWidget* parent = nullptr);
