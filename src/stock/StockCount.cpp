/*
 * Runs the stock count over the live collectors, those with torolve 'N'. StartStockCount copies
 * each one's book stock (db) into its count column (ujdb), and ReadStockCount then lists the rows
 * with both values. Each typed text is parsed by ReadCountText and kept in ujdb by
 * StoreCountedStock. ApplyStockCount writes the collected counts over db in one unit of work, and
 * the print lines show book stock, count and their difference. StartStockCount must run first, so
 * that a collector nobody touched counts its book stock and not a value left over from an earlier
 * count.
 */
#include "stock/StockCount.h"

#include "core/AppContext.h"
#include "core/Database.h"
#include "core/Dialogs.h"
#include "core/Format.h"
#include "core/InputLimits.h"
#include "core/RowReader.h"
#include "core/SqlHelpers.h"
#include "core/TextUtil.h"
#include "core/UnitOfWork.h"
#include "print/ListFrame.h"
#include "print/TextOutput.h"

#include <cmath>

namespace {

// Every order ends with the gyujto key, so rows with equal sort values keep a fixed order between
// reads. An unlisted value falls out of the switch to the Code order.
QString orderBy(CountOrder order) {
    switch (order) {
    case CountOrder::Name:
        return QStringLiteral("UPPER(gyujto.gyujto_nev), gyujto.gyujto");
    case CountOrder::Book:
        // The CASE places collectors with a NULL db before all others, whatever the engine does
        // with NULLs in ORDER BY.
        return QStringLiteral("CASE WHEN gyujto.db IS NULL THEN 0 ELSE 1 END, gyujto.db, "
                              "gyujto.gyujto");
    case CountOrder::Counted:
        // Empty counts first on every engine.
        return QStringLiteral("CASE WHEN gyujto.ujdb IS NULL THEN 0 ELSE 1 END, gyujto.ujdb, "
                              "gyujto.gyujto");
    case CountOrder::Code:
        break;
    }
    return QStringLiteral("gyujto.gyujto_kod, gyujto.gyujto");
}

QString quantityText(double v) {
    return FormatNumber(v, QStringLiteral("######0.00"));
}

} // namespace

bool ReadCountText(const QString& text, std::optional<double>& counted) {
    QString t = RemoveBlanks(text);
    if (t.isEmpty()) {
        counted.reset();
        return true;
    }
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    counted = v;
    return true;
}

bool StartStockCount(AppContext& app) {
    try {
        UnitOfWork uow(app.db);
        // Any ujdb typed in an earlier, unapplied count is overwritten. Soft-deleted collectors
        // keep theirs.
        ExecSql(app.db, QStringLiteral("UPDATE gyujto SET ujdb = db WHERE torolve = 'N';"));
        uow.commit();
        return true;
    } catch (const DbError& e) {
        app.ui.ErrorBox(QStringLiteral("A készletek nem olvashatók be.\r\n") + e.message());
        return false;
    }
}

std::vector<CountRow> ReadStockCount(Database& db, CountOrder order) {
    std::vector<CountRow> rows;
    // The LEFT OUTER JOIN keeps a collector without a unit in the list, with an empty unit name.
    QSqlQuery q = db.exec(QStringLiteral("SELECT gyujto.gyujto, gyujto.gyujto_kod, "
                                         "gyujto.gyujto_nev, mert.mert_nev, gyujto.db, "
                                         "gyujto.ujdb FROM gyujto LEFT OUTER JOIN mert "
                                         "ON (mert.mert = gyujto.mert) "
                                         "WHERE gyujto.torolve = 'N' ORDER BY ") +
                          orderBy(order) + QStringLiteral(";"));
    const RowReader field(q);
    while (q.next()) {
        CountRow r;
        r.gyujto = field["gyujto"].toInt();
        r.code = field["gyujto_kod"].toString();
        r.name = field["gyujto_nev"].toString();
        r.unit = field["mert_nev"].toString();
        r.book = field["db"].toDouble();
        // A NULL ujdb leaves counted empty, so a cleared count differs from a count of 0.
        if (!field["ujdb"].isNull())
            r.counted = field["ujdb"].toDouble();
        rows.push_back(r);
    }
    return rows;
}

// This is a single statement without its own unit of work. A cleared count skips the range check
// and is stored as a NULL of double type.
bool StoreCountedStock(AppContext& app, int gyujto, std::optional<double> counted) {
    if (counted) {
        const QString refusal = CheckCountedQuantity(*counted);
        if (!refusal.isEmpty()) {
            app.ui.ErrorBox(refusal);
            return false;
        }
    }
    try {
        ExecSql(app.db, QStringLiteral("UPDATE gyujto SET ujdb = ? WHERE gyujto = ?;"),
                {counted ? QVariant(*counted) : QVariant(QMetaType(QMetaType::Double)), gyujto});
        return true;
    } catch (const DbError& e) {
        app.ui.ErrorBox(QStringLiteral("A számolt készlet nem került tárolásra.\r\n") +
                        e.message());
        return false;
    }
}

bool ConfirmDiscardCount(AppContext& app, int typedCount) {
    // With nothing typed, the window closes without any question.
    if (typedCount <= 0)
        return true;
    return app.ui.ConfirmBoxDefaultNo(
        QStringLiteral("%1 gyűjtő számolt készletét beírta, de a frissítést nem hajtotta "
                       "végre.\r\nBezárja az ablakot? A beírt számok elvesznek.")
            .arg(typedCount),
        QStringLiteral("Figyelmeztetés"));
}

// Each count sets both db and ujdb, so a reprint right after applying shows a difference of 0. An
// empty list still asks for confirmation, then commits nothing.
bool ApplyStockCount(AppContext& app, const std::vector<std::pair<int, double>>& counts) {
    if (!app.ui.ConfirmBox(QStringLiteral("A frissítés nem visszavonható. Folytassam?"),
                           QStringLiteral("Megerősítés")))
        return false;
    try {
        UnitOfWork uow(app.db);
        // A collector soft-deleted since the count began is skipped by the torolve filter. Any
        // error leaves the unit of work uncommitted.
        for (const auto& [gyujto, counted] : counts)
            ExecSql(app.db,
                    QStringLiteral("UPDATE gyujto SET db = ?, ujdb = ? "
                                   "WHERE gyujto = ? AND torolve = 'N';"),
                    {counted, counted, gyujto});
        uow.commit();
        return true;
    } catch (const DbError& e) {
        app.ui.ErrorBox(QStringLiteral("A frissítés nem sikerült, a készletek nem változtak.\r\n") +
                        e.message());
        return false;
    }
}

QStringList StockCountPrintLines(AppContext& app, const std::vector<CountRow>& rows) {
    const bool narrow = app.beall.NarrowReceipt;
    const int width = ReceiptWidth(app.beall);
    QStringList list;
    AddListHeader(app, list, QStringLiteral("Készletek módosítása"));
    if (!narrow)
        list << QStringLiteral("kód  név        ") + app.beall.ReceiptColumnGap +
                    QStringLiteral("klt.most új klt  eltér");
    // Narrow layout: code 5 and name 19 on one line, then three 8-wide figures below. Wide layout:
    // everything on one line, the name getting width − 27.
    const int numberWidth = narrow ? 8 : 7;
    for (const CountRow& r : rows) {
        // An empty count has no difference either.
        const QString figures =
            RightAlign(quantityText(r.book), numberWidth) +
            RightAlign(r.counted ? quantityText(*r.counted) : QString(), numberWidth) +
            RightAlign(r.counted ? quantityText(r.book - *r.counted) : QString(), numberWidth);
        if (narrow) {
            list << PadText(r.code, 5) + PadText(r.name, 19);
            list << figures;
        } else {
            list << PadText(r.code, 5) + PadText(r.name, width - 27) + figures;
        }
    }
    AddListFooter(app, list);
    return list;
}

void PrintStockCount(AppContext& app, const std::vector<CountRow>& rows) {
    PrintText(app, StockCountPrintLines(app, rows), 1, true);
}
