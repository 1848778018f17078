#pragma once

#include <QDate>

struct AppContext;
class QWidget;

// "Kassza": the cash register ledger of a period (starting as the day given
// to the day given), with deposits, withdrawals, the period and the printout.
void OpenCashRegister(AppContext& app, const QDate& date, QWidget* parent = nullptr);
