#pragma once

// Printers that did not answer, as the web program met them, kept in the
// store for the tills: each notice is one row under the sequence of the
// change it noted (kind "nyomtato", no table), so a till's change watch
// finds it with the other changes and shows it without asking anything.

#include <QDateTime>
#include <QString>
#include <vector>

class Database;
struct AppContext;

struct PrinterNotice {
    qint64 seq = 0;  // the change that noted it
    QString message; // e.g. "A(z) 2. nyomtató nem válaszol"
    QDateTime at;
};

// Notes the message in its own unit of work at the clock's now; only the
// latest notices are kept. Throws DbError.
void NotePrinterTrouble(AppContext& app, const QString& message);
// The notices noted after the change seq, oldest first.
std::vector<PrinterNotice> PrinterNoticesAfter(Database& db, qint64 seq);
