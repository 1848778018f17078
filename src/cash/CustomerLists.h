#pragma once

#include "core/ListSource.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

struct AppContext;
class Database;

// One customer as the customers list prints it.
struct CustomerLine {
    QString name;
    QString phone;
    double balance = 0;
};

// The body of the customers list printout, in the order given: on a wide
// receipt a heading and name, phone and balance per customer; on a narrow one
// name and balance; then an empty line and the sum of the balances.
QStringList CustomerListBody(const std::vector<CustomerLine>& customers, bool narrow);
// Prints the customers list ("Ügyfelek (adósságok)") on printer 1 between the
// common list header and footer, through the preview.
void PrintCustomerList(AppContext& app, const std::vector<CustomerLine>& customers);

// The customer's name, phone and current debt for the debt history's header.
struct DebtHistoryHeader {
    QString name;
    QString phone;
    double debt = 0;
};
DebtHistoryHeader ReadDebtHistoryHeader(Database& db, int customer);

// The customer's debt movements dated within the period, in posting order,
// with the customer's name, phone and current debt (tartozas).
ListQuery DebtHistoryQuery(int customer, const QDate& from, const QDate& to);
// "yyyy.mm.dd - yyyy.mm.dd": the period as the window's caption and status show it.
QString DebtPeriodText(const QDate& from, const QDate& to);

// The movements as the debt history prints them: each credit movement's
// stored bill after an empty line; each repayment as "Törlesztés: ", the date
// and the amount between empty lines.
QStringList DebtHistoryText(const ListRows& movements);
// Prints them on printer 1 without list header or footer, through the preview.
void PrintDebtHistory(AppContext& app, const ListRows& movements);
