/*
 * Carries out the table-level actions on a party: moving a table's lines to another table, handing
 * the table to another waiter, and splitting a bill so that chosen pieces of open lines go
 * elsewhere. SplitBill drives the split. It locks the lines and asks for the target and the
 * pieces. Then, inside one unit of work, it re-reads the open lines, checks them against what was
 * shown, and calls TransferSplit. TransferSplit moves whole lines itself and hands partial ones to
 * SplitOffLine. The shared state is MainState's LinesLocked flag, which LinesLock sets and MayRun
 * checks.
 */
#include "service/GuestMoves.h"

#include "core/AppContext.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "core/Dialogs.h"
#include "core/RowReader.h"
#include "core/SqlHelpers.h"
#include "core/UnitOfWork.h"
#include "core/Values.h"
#include "service/KitchenFlow.h"
#include "service/TableActions.h"

#include <QSqlQuery>
#include <algorithm>
#include <vector>

namespace {

// This is also what stops a move or another split from starting while SplitBill holds its
// LinesLock.
bool MayRun(const AppContext& app) {
    return !app.state.LinesLocked && app.state.DayActionsEnabled();
}

// Keeps the order lines locked for its lifetime.
class LinesLock {
public:
    // The destructor clears the flag on every way out of SplitBill, whether by return or by
    // exception. Copying is barred, so a single object resets the flag.
    explicit LinesLock(MainState& state) : state_(state) { state_.LinesLocked = true; }
    ~LinesLock() { state_.LinesLocked = false; }
    LinesLock(const LinesLock&) = delete;
    LinesLock& operator=(const LinesLock&) = delete;

private:
    MainState& state_;
};

void MarkOccupied(Database& db, int asztal, bool occupied) {
    // The flag is stored as "I" or "N".
    db.exec(QStringLiteral("UPDATE asztal SET foglalt = ? WHERE asztal = ?;"),
            {occupied ? QStringLiteral("I") : QStringLiteral("N"), asztal});
}

std::vector<SplitLine> OpenLines(Database& db, int asztal) {
    std::vector<SplitLine> out;
    // The outer join keeps a line whose item row is missing. Key order matters, because
    // SameSplitLines compares the two lists position by position.
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT rendelma.rendelesazon, cikkszam.cikkszam, cikkszam.cikkszam_nev, "
                       "rendelma.db FROM rendelma "
                       "LEFT OUTER JOIN cikkszam ON (rendelma.cikkazon = cikkszam.cikkazon) "
                       "WHERE rendelma.asztal = ? AND rendelma.fizetve = 'N' AND "
                       "rendelma.torolve = 'N' ORDER BY rendelma.rendelesazon;"),
        {asztal});
    const RowReader field(q);
    while (q.next())
        out.push_back({VarInt(field["rendelesazon"]), VarStr(field["cikkszam"]),
                       VarStr(field["cikkszam_nev"]), VarInt(field["db"]), 0});
    return out;
}

// Whether the table's open lines read now are the ones the split window
// showed, each with the quantity shown.
bool SameSplitLines(const std::vector<SplitLine>& now, const std::vector<SplitLine>& shown) {
    // The four-iterator form also fails when the counts differ, so an added or removed line is
    // caught. Only the key and the quantity are compared.
    return std::equal(now.begin(), now.end(), shown.begin(), shown.end(),
                      [](const SplitLine& a, const SplitLine& b) {
                          return a.rendelesazon == b.rendelesazon && a.db == b.db;
                      });
}

// Pieces that split the line: strictly between 0 and its quantity, same sign.
bool SplitsLine(int quantity, int pieces) {
    // A quantity of 5 allows 1 to 4 pieces and -3 allows -1 or -2; a quantity of 0 allows nothing.
    return quantity > 0 ? (pieces > 0 && pieces < quantity) : (pieces < 0 && pieces > quantity);
}

} // namespace

int MoveGuests(AppContext& app, int asztal, int rendeles) {
    if (!MayRun(app))
        return -1;
    const int target = app.ui.PickTable(asztal);
    if (target < 0)
        return -1;
    // When MoveGuestsTo fails, its message is shown after the fixed text.
    const TableActionResult r = MoveGuestsTo(app, asztal, target, rendeles, {});
    if (!r.ok) {
        app.ui.ErrorBox(QStringLiteral("Az átültetés nem sikerült, az asztalok változatlanok "
                                       "maradtak.\r\n") +
                        r.message);
        return -1;
    }
    app.ui.InfoBox(QStringLiteral("Kész."));
    return target;
}

bool SetTableWaiter(AppContext& app, int asztal) {
    const int waiter = app.ui.PickWaiter(-1);
    if (waiter < 0)
        return false;
    try {
        // The waiter change and its change-log entry commit together; a DbError skips the commit
        // and is shown.
        UnitOfWork uow(app.db);
        app.db.exec(QStringLiteral("UPDATE asztal SET pincer = ? WHERE asztal = ?;"),
                    {waiter, asztal});
        LogChange(app.db, QStringLiteral("asztal"), asztal);
        uow.commit();
    } catch (const DbError& e) {
        app.ui.ErrorBox(e.message());
        return false;
    }
    return true;
}

int SplitOffLine(AppContext& app, int key, int pieces, int to) {
    // The fields a split-off line copies from its line.
    static const QStringList kCopied = {
        QStringLiteral("datum"),    QStringLiteral("muszak"),     QStringLiteral("pincer"),
        QStringLiteral("rendeles"), QStringLiteral("cikkazon"),   QStringLiteral("ar"),
        QStringLiteral("fizetve"),  QStringLiteral("nyomtatva"),  QStringLiteral("torolve"),
        QStringLiteral("storno"),   QStringLiteral("megjegyzes"), QStringLiteral("knyom")};
    // The same list names the columns in both the select and the insert, so the values keep the
    // column order.
    const QString copied = kCopied.join(QStringLiteral(", "));
    int quantity = 0;
    QVariantList values;
    {
        // The quantity and each copied field are read by name, in kCopied order, before any write.
        QSqlQuery q = app.db.exec(
            QStringLiteral("SELECT db, %1 FROM rendelma WHERE rendelesazon = ?;").arg(copied),
            {key});
        if (!q.next())
            throw DbError(QStringLiteral("A tétel időközben megszűnt."));
        const RowReader field(q);
        quantity = VarInt(field["db"]);
        for (const QString& c : kCopied)
            values << field[c];
    }
    // The check comes before any write, so a refused split leaves the line as it was.
    if (!SplitsLine(quantity, pieces))
        throw DbError(QStringLiteral("A tétel mennyisége (%1) ennyi darabra nem bontható: %2.")
                          .arg(quantity)
                          .arg(pieces));
    // For example, a line of 5 split by 2 keeps 3 here and the copy gets 2.
    app.db.exec(QStringLiteral("UPDATE rendelma SET db = ? WHERE rendelesazon = ?;"),
                {quantity - pieces, key});
    // The three added values match asztal, db and rogzitve. The copy is stamped with the clock's
    // time, not the original line's.
    values << to << pieces << app.clock.time();
    // %2 gives one "?, " per copied field, and the three placeholders after it take the table, the
    // pieces and the time.
    app.db.exec(QStringLiteral("INSERT INTO rendelma (%1, asztal, db, rogzitve) VALUES "
                               "(%2?, ?, ?);")
                    .arg(copied, QStringLiteral("?, ").repeated(kCopied.size())),
                values);
    // The copy's key is taken as the largest key after the insert, and both keys go to the
    // kitchen's split with the two quantities.
    const int copy =
        app.db.value(QStringLiteral("SELECT MAX(rendelesazon) FROM rendelma;")).toInt();
    KitchenLineSplit(app.db, key, copy, pieces, quantity - pieces, to);
    return copy;
}

void TransferSplit(AppContext& app, int from, int to, const QHash<int, int>& atvisz) {
    struct Row {
        int key = 0;
        int db = 0;
    };
    std::vector<Row> rows;
    {
        // All rows are read into memory before the first update, so the loop never walks a result
        // while lines change.
        QSqlQuery q =
            app.db.exec(QStringLiteral("SELECT rendelesazon, db FROM rendelma WHERE asztal = ? AND "
                                       "fizetve = 'N' AND torolve = 'N' ORDER BY rendelesazon;"),
                        {from});
        const RowReader field(q);
        while (q.next())
            rows.push_back({VarInt(field["rendelesazon"]), VarInt(field["db"])});
    }
    for (const Row& r : rows) {
        // A line with nothing typed counts as 0 pieces, so a line of quantity 0 moves whole.
        // Pieces that neither equal nor split the quantity leave the line where it is.
        const int pieces = atvisz.value(r.key, 0);
        if (pieces == r.db) {
            app.db.exec(QStringLiteral("UPDATE rendelma SET asztal = ? WHERE rendelesazon = ?;"),
                        {to, r.key});
            KitchenLinesMoved(app.db, {r.key}, to);
        } else if (SplitsLine(r.db, pieces)) {
            SplitOffLine(app, r.key, pieces, to);
        }
    }
    // The target is marked occupied even when no line moved.
    MarkOccupied(app.db, to, true);
    LogChange(app.db, QStringLiteral("athelyez"), from);
    LogChange(app.db, QStringLiteral("athelyez"), to);
}

int SplitBill(AppContext& app, int asztal) {
    if (!MayRun(app))
        return -1;
    // The lock is taken after MayRun, so this call's own lock cannot refuse it. It is held through
    // both dialogs and the transfer.
    LinesLock lock(app.state);
    QString targetName;
    const int target = app.ui.PickTable(asztal, &targetName);
    if (target < 0)
        return -1;
    if (target == asztal) {
        app.ui.WarningBox(QStringLiteral("A megbontáshoz másik asztalt kell választani."));
        return -1;
    }
    bool changed = false;
    try {
        const QString sourceName =
            SqlStr(app.db, QStringLiteral("SELECT asztal_nev FROM asztal WHERE asztal = ?;"), {},
                   {asztal});
        std::vector<SplitLine> lines = OpenLines(app.db, asztal);
        // AskSplit fills in each line's pieces. A cancel returns before any unit of work is
        // opened.
        if (!app.ui.AskSplit(QStringLiteral("Vendég átül, részben visz: ") + sourceName +
                                 QStringLiteral(" --> ") + targetName,
                             lines))
            return -1;
        QHash<int, int> atvisz;
        for (const SplitLine& l : lines)
            atvisz.insert(l.rendelesazon, l.atvisz);
        // The unit of work opens only after the dialogs, so no transaction is held while the
        // waiter types.
        UnitOfWork uow(app.db);
        // The pieces were typed against the lines shown: another till or a
        // phone that changed them meanwhile voids the split.
        if (!SameSplitLines(OpenLines(app.db, asztal), lines)) {
            // Nothing is committed here; the unit of work ends without writes, and the warning
            // waits until after the try block.
            changed = true;
        } else {
            TransferSplit(app, asztal, target, atvisz);
            uow.commit();
        }
    } catch (const DbError& e) {
        app.ui.ErrorBox(QStringLiteral("A megbontás nem sikerült, az asztalok változatlanok "
                                       "maradtak.\r\n") +
                        e.message());
        return -1;
    }
    // This message appears only once the unit of work has gone out of scope.
    if (changed) {
        app.ui.ErrorBox(QStringLiteral("Az asztal rendelése időközben megváltozott, a megbontás "
                                       "nem történt meg.\r\nNézze át a rendelést, és bontsa meg "
                                       "újra."));
        return -1;
    }
    return target;
}
