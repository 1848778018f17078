/*
 * Stores and reads printer trouble notices. Each note logs a change of kind nyomtato, keys the
 * notice row by that change's sequence, and deletes rows older than kKeptDays, all in one unit of
 * work. A reader that asks for the notices after a sequence gets them in the order they were
 * noted.
 */
#include "service/PrinterNotices.h"

#include "core/AppContext.h"
#include "core/ChangeNotes.h"
#include "core/Database.h"
#include "core/RowReader.h"
#include "core/UnitOfWork.h"
#include "core/Values.h"

#include <QSqlQuery>

namespace {

constexpr int kMessageWidth = 200;
// How long notices are kept: a till shows the ones after its last look, the
// older ones are history nobody reads.
constexpr int kKeptDays = 1;
const QString kStampFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss");

} // namespace

void NotePrinterTrouble(AppContext& app, const QString& message) {
    UnitOfWork uow(app.db);
    const qint64 seq = LogChange(app.db, QStringLiteral("nyomtato"), 0);
    const QDateTime now = app.clock.now();
    // Stamps are written as fixed-width text in one format, so the less-than compares them in time
    // order; for example, at 10:00 every notice stamped before 10:00 the previous day is deleted.
    app.db.run(QStringLiteral("DELETE FROM nyomtatohiba WHERE ido < ?;"),
               {now.addDays(-kKeptDays).toString(kStampFormat)});
    app.db.run(QStringLiteral("INSERT INTO nyomtatohiba (sorszam, uzenet, ido) VALUES (?, ?, ?);"),
               {seq, message.left(kMessageWidth), now.toString(kStampFormat)});
    uow.commit();
}

std::vector<PrinterNotice> PrinterNoticesAfter(Database& db, qint64 seq) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT sorszam, uzenet, ido FROM nyomtatohiba WHERE "
                                         "sorszam > ? ORDER BY sorszam;"),
                          {seq});
    const RowReader field(q);
    std::vector<PrinterNotice> out;
    while (q.next())
        out.push_back({field["sorszam"].toLongLong(), VarStr(field["uzenet"]).trimmed(),
                       QDateTime::fromString(VarStr(field["ido"]).trimmed(), Qt::ISODate)});
    return out;
}
