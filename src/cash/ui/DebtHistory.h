#pragma once

#include <QDate>

struct AppContext;
class QWidget;

// "Hitelek": the customer's debt movements dated within the period, with the
// customer's name, phone and current debt above, the stored bill of the
// current movement beside them, and their printout.
void OpenDebtList(AppContext& app, int customer, const QDate& from, const QDate& to,
                  QWidget* parent = nullptr);
