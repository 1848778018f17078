/*
 * Builds the printed customers list and the debt history. CustomerListBody formats one line per
 * customer while summing the balances, and PrintCustomerList wraps that body in the common list
 * header and footer for printer 1. For the history, ReadDebtHistoryHeader and DebtHistoryQuery
 * supply the header and the rows. DebtHistoryText turns those rows into lines, and
 * PrintDebtHistory sends them unframed.
 */
#include "cash/CustomerLists.h"

#include "core/AppContext.h"
#include "core/Format.h"
#include "core/SqlHelpers.h"
#include "core/TextUtil.h"
#include "print/ListFrame.h"
#include "print/TextOutput.h"

#include <QSqlQuery>

namespace {

// One decimal, padded on the left to the width. For example, 1234.5 at width 7 becomes " 1234.5".
QString Balance(double v, int width) {
    return RightAlign(FormatNumber(v, QStringLiteral("######0.0")), width);
}

} // namespace

QStringList CustomerListBody(const std::vector<CustomerLine>& customers, bool narrow) {
    QStringList body;
    if (!narrow)
        body << QStringLiteral("ügyfél             telefon        összeg");
    double sum = 0;
    for (const CustomerLine& c : customers) {
        // A narrow row is 17 + 7 = 24 characters. A wide row is 18 + 1 + 14 + 7 = 40, which lines
        // up under the wide heading.
        if (narrow)
            body << PadText(c.name, 17) + Balance(c.balance, 7);
        else
            body << PadText(c.name, 18) + QLatin1Char(' ') + PadText(c.phone, 14) +
                        Balance(c.balance, 7);
        sum += c.balance;
    }
    // The total row is a fixed label followed by the sum in 11 columns, so it is wider than a
    // narrow row.
    body << QString() << QStringLiteral("Összesen                     ") + Balance(sum, 11);
    return body;
}

void PrintCustomerList(AppContext& app, const std::vector<CustomerLine>& customers) {
    QStringList lines;
    AddListHeader(app, lines, QStringLiteral("Ügyfelek (adósságok)"));
    lines += CustomerListBody(customers, app.beall.NarrowReceipt);
    AddListFooter(app, lines);
    PrintText(app, lines, 1, true); // lists open in the preview first
}

DebtHistoryHeader ReadDebtHistoryHeader(Database& db, int customer) {
    DebtHistoryHeader h;
    const ListRows rows = ReadList(
        db, {QStringLiteral("SELECT ugyfel_nev, telefon, osszeg FROM ugyfel WHERE ugyfel = ?;"),
             {customer}});
    // An unknown customer yields no row, so the header keeps an empty name and phone and a debt of
    // 0.
    if (rows.size() > 0) {
        h.name = rows.value(0, QStringLiteral("ugyfel_nev")).toString();
        h.phone = rows.value(0, QStringLiteral("telefon")).toString();
        h.debt = rows.value(0, QStringLiteral("osszeg")).toDouble();
    }
    return h;
}

ListQuery DebtHistoryQuery(int customer, const QDate& from, const QDate& to) {
    return {QStringLiteral("SELECT ugyfel_ados.*, ugyfel.ugyfel_nev, ugyfel.telefon, "
                           "ugyfel.osszeg AS tartozas FROM ugyfel_ados INNER JOIN ugyfel "
                           "ON (ugyfel_ados.ugyfel = ugyfel.ugyfel) "
                           "WHERE (ugyfel_ados.ugyfel = ?) AND (ugyfel_ados.datum BETWEEN ? AND ?) "
                           "ORDER BY ugyfel_ados.ugyfel_ados;"),
            {customer, from, to}};
}

QString DebtPeriodText(const QDate& from, const QDate& to) {
    const QString pattern = QStringLiteral("yyyy.mm.dd");
    return FormatDate(from, pattern) + QStringLiteral(" - ") + FormatDate(to, pattern);
}

QStringList DebtHistoryText(const ListRows& movements) {
    QStringList out;
    for (int r = 0; r < movements.size(); ++r) {
        // Each movement starts with an empty line, which separates it from the previous one.
        out << QString();
        // Only "M" counts as a repayment; any other type is printed as a credit movement through
        // its stored bill.
        if (movements.value(r, QStringLiteral("hiteltip")).toString() == QLatin1String("M")) {
            out << QStringLiteral("Törlesztés: ") +
                       FormatDate(DateFromStore(movements.value(r, QStringLiteral("datum"))),
                                  QStringLiteral("yyyy.mm.dd")) +
                       QStringLiteral("  ") +
                       FormatGeneral(movements.value(r, QStringLiteral("osszeg")).toDouble())
                << QString();
        } else {
            // The stored bill, one printed line per line of the text.
            QString bill = movements.value(r, QStringLiteral("blokk")).toString();
            // Carriage returns are dropped first so that "\r\n" bills split on '\n' without stray
            // '\r' characters. An empty bill adds nothing after the separator line.
            bill.remove(QLatin1Char('\r'));
            if (!bill.isEmpty())
                out += bill.split(QLatin1Char('\n'));
        }
    }
    return out;
}

void PrintDebtHistory(AppContext& app, const ListRows& movements) {
    PrintText(app, DebtHistoryText(movements), 1, true);
}
