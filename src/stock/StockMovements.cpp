/*
 * Handles goods receipts and write-offs as a header row in mozgas with lines in mozgas_sorok. A
 * movement is created by createMovement. Its lines are changed only after lockUnposted has claimed
 * the header row inside a unit of work, and each change ends with recomputeTotal. PostMovement and
 * CancelMovement flip konyvelve or storno with a conditional UPDATE whose affected-row count shows
 * whether this workstation won. Only then does moveStock change the collectors' stock, and for
 * receipts setPurchasePrices sets the prices. Dialogs run before the unit of work opens, and
 * refusals are gathered as an Outcome and shown after it closes.
 */
#include "stock/StockMovements.h"

#include "core/AppContext.h"
#include "core/Database.h"
#include "core/Dialogs.h"
#include "core/Format.h"
#include "core/InputLimits.h"
#include "core/Rights.h"
#include "core/RowReader.h"
#include "core/Schema.h"
#include "core/SqlHelpers.h"
#include "core/TextUtil.h"
#include "core/UnitOfWork.h"
#include "print/ListFrame.h"
#include "print/TextOutput.h"
#include "stock/StockCount.h"

#include <vector>

namespace {

// Why a movement action did not happen; told to the user once the unit of
// work is over, so that no message box holds the store locked.
enum class Outcome { Done, Gone, LineGone, AlreadyPosted, NotPosted, AlreadyCancelled };

// Done maps to an empty text, which is never shown because report returns before asking for it.
QString outcomeText(Outcome o) {
    switch (o) {
    case Outcome::Gone:
        return QStringLiteral("A mozgás már nem található, közben törölték.");
    case Outcome::LineGone:
        return QStringLiteral("A sor már nem található, közben törölték.");
    case Outcome::AlreadyPosted:
        return QStringLiteral("A mozgást közben egy másik munkaállomáson már lekönyvelték; "
                              "a sorai már nem módosíthatók.");
    case Outcome::NotPosted:
        return QStringLiteral("A mozgás nincs lekönyvelve, ezért nem sztornózható.");
    case Outcome::AlreadyCancelled:
        return QStringLiteral("A mozgást közben egy másik munkaállomáson már sztornózták.");
    case Outcome::Done:
        break;
    }
    return {};
}

// Reports a refusal; true when the action was done.
bool report(AppContext& app, Outcome o) {
    if (o == Outcome::Done)
        return true;
    app.ui.WarningBox(outcomeText(o));
    return false;
}

void reportFailure(AppContext& app, const QString& what, const DbError& e) {
    app.ui.ErrorBox(what + QStringLiteral("\r\n") + e.message());
}

// Only "I" is yes: NULL, "N" and anything else read as no.
bool isYes(const QVariant& v) {
    return v.toString() == QLatin1String("I");
}

// Locks the movement's row for a change of its lines and tells whether that
// may go on: only an unposted movement's lines change. Posting updates the
// same row, so it waits for this unit of work and sees its lines.
Outcome lockUnposted(Database& db, int key) {
    // The UPDATE changes nothing, but it takes the row's write lock. A NULL konyvelve counts as
    // unposted, as in PostMovement's own condition.
    QSqlQuery q = db.exec(QStringLiteral("UPDATE mozgas SET konyvelve = konyvelve "
                                         "WHERE mozgas = ? AND (konyvelve IS NULL OR "
                                         "konyvelve <> 'I');"),
                          {key});
    if (q.numRowsAffected() > 0)
        return Outcome::Done;
    // Zero affected rows means either the row is missing or it is posted; a fresh read tells the
    // two apart.
    return ReadMovement(db, key).key < 0 ? Outcome::Gone : Outcome::AlreadyPosted;
}

void recomputeTotal(Database& db, int key) {
    ExecSql(db,
            QStringLiteral("UPDATE mozgas SET ar = COALESCE((SELECT SUM(db * ar) FROM "
                           "mozgas_sorok WHERE mozgas = ?), 0) WHERE mozgas = ?;"),
            {key, key});
}

// Moves the movement's quantities into the stock of its live collectors:
// sign +1 adds, -1 takes off. Missing and soft-deleted collectors are skipped.
void moveStock(Database& db, int key, int sign) {
    // The correlated subquery adds up all lines of one collector. Example: lines of 5 and 3, sign
    // −1 and db 10 give 10 − 8 = 2. A NULL db counts as 0. The IN clause keeps collectors outside
    // the movement unchanged.
    ExecSql(db,
            QStringLiteral("UPDATE gyujto SET db = COALESCE(db, 0) + ? * "
                           "(SELECT COALESCE(SUM(s.db), 0) FROM mozgas_sorok s "
                           "WHERE s.mozgas = ? AND s.gyujto = gyujto.gyujto) "
                           "WHERE torolve = 'N' AND gyujto IN "
                           "(SELECT s.gyujto FROM mozgas_sorok s WHERE s.mozgas = ?);"),
            {sign, key, key});
}

// The purchase prices of a receipt: the last line of a collector wins.
void setPurchasePrices(Database& db, int key) {
    // The line with the highest sor wins: sor 1 at 100 and sor 3 at 120 for the same collector set
    // ar to 120.
    ExecSql(db,
            QStringLiteral("UPDATE gyujto SET ar = (SELECT s.ar FROM mozgas_sorok s "
                           "WHERE s.mozgas = ? AND s.gyujto = gyujto.gyujto "
                           "ORDER BY s.sor DESC LIMIT 1) "
                           "WHERE torolve = 'N' AND gyujto IN "
                           "(SELECT s.gyujto FROM mozgas_sorok s WHERE s.mozgas = ?);"),
            {key, key});
}

// Any type other than the receipt type subtracts.
int signOf(const QString& type) {
    return type == kReceiptType ? 1 : -1;
}

QString supplierText(const QString& supplier) {
    // The text is cut to the ugyfel column's width so the write cannot exceed it.
    return supplier.trimmed().left(ColumnWidth(QStringLiteral("mozgas"), QStringLiteral("ugyfel")));
}

// The key and the document number are read in the same unit of work as the insert that uses them.
// A new movement starts unposted, not cancelled, with a total of 0.
int createMovement(AppContext& app, const QString& type, const QDate& date,
                   const QString& supplier) {
    Database& db = app.db;
    try {
        UnitOfWork uow(db);
        const int key = NextId(db, QStringLiteral("mozgas"));
        const int number = NextDocumentNumber(db, type);
        ExecSql(db,
                QStringLiteral("INSERT INTO mozgas (mozgas, prntip, mozgaz, datum, ugyfel, "
                               "konyvelve, storno, ar) VALUES (?, ?, ?, ?, ?, 'N', 'N', 0);"),
                {key, type, number, date, supplierText(supplier)});
        uow.commit();
        return key;
    } catch (const DbError& e) {
        reportFailure(app, QStringLiteral("Az új mozgás nem jött létre."), e);
        return -1;
    }
}

struct LineValues {
    int gyujto = -1;
    double quantity = 0;
    double price = 0;
};

// Asks a number until the check accepts it; false when cancelled.
bool askChecked(AppContext& app, const QString& caption, const QString& prompt, double& value,
                QString (*check)(double)) {
    // The question repeats after each refusal until a value passes the check or the user cancels.
    for (;;) {
        if (!app.ui.AskNumber(caption, prompt, value))
            return false;
        const QString refusal = check(value);
        if (refusal.isEmpty())
            return true;
        app.ui.ErrorBox(refusal);
    }
}

// The quantity and unit price of a line, proposed as given; false when
// either question is cancelled.
bool askQuantityAndPrice(AppContext& app, LineValues& v) {
    // The && means the price is not asked once the quantity question was cancelled.
    return askChecked(app, QStringLiteral("Mennyiség"), QStringLiteral("Adja meg a mennyiséget!"),
                      v.quantity, CheckStockQuantity) &&
           askChecked(app, QStringLiteral("Ár"), QStringLiteral("Adja meg az árat"), v.price,
                      CheckPrice);
}

// The live collectors whose stock the movement's lines, moved with the sign,
// would take below zero: "name: now -> after" per collector.
QStringList stockGoingNegative(Database& db, int key, int sign) {
    // Lines are grouped per collector, so two lines of one collector are judged together. The
    // INNER JOIN drops missing collectors. The −0.0000001 tolerance stops a rounding residue near
    // zero from being listed.
    QSqlQuery q =
        db.exec(QStringLiteral("SELECT g.gyujto_nev, COALESCE(g.db, 0) AS most, "
                               "COALESCE(g.db, 0) + ? * SUM(s.db) AS utana FROM mozgas_sorok s "
                               "INNER JOIN gyujto g ON (g.gyujto = s.gyujto) "
                               "WHERE s.mozgas = ? AND g.torolve = 'N' "
                               "GROUP BY g.gyujto, g.gyujto_nev, g.db ORDER BY g.gyujto_nev;"),
                {sign, key});
    const RowReader field(q);
    QStringList out;
    while (q.next()) {
        const double after = field["utana"].toDouble();
        if (after < -0.0000001)
            out << QStringLiteral("%1: %2 → %3")
                       .arg(field["gyujto_nev"].toString(), FormatGeneral(field["most"].toDouble()),
                            FormatGeneral(after));
    }
    return out;
}

// Before a stock change: when it would leave a collector below zero, the
// user is shown which and asked; true when the change may go on.
bool confirmNegativeStock(AppContext& app, int key, int sign) {
    // This runs outside any unit of work, before the posting or cancelling one. A read error stops
    // the action.
    QStringList negative;
    try {
        negative = stockGoingNegative(app.db, key, sign);
    } catch (const DbError& e) {
        reportFailure(app, QStringLiteral("A készletek nem olvashatók."), e);
        return false;
    }
    if (negative.isEmpty())
        return true;
    return app.ui.ConfirmBoxDefaultNo(
        QStringLiteral("A könyvelés után ezeknek a gyűjtőknek negatív lesz a készlete:\r\n") +
            negative.join(QStringLiteral("\r\n")) + QStringLiteral("\r\nMégis könyveli?"),
        QStringLiteral("Figyelmeztetés"));
}

} // namespace

ListRows ReadMovements(Database& db) {
    return ReadList(db, {QStringLiteral("SELECT * FROM mozgas ORDER BY mozgas;"), {}});
}

// The LEFT OUTER JOIN keeps lines whose collector no longer exists, with an empty gyujto_nev.
// osszar is quantity × price per line.
ListRows ReadMovementLines(Database& db, int key) {
    return ReadList(
        db, {QStringLiteral("SELECT mozgas_sorok.mozgas, mozgas_sorok.sor, "
                            "mozgas_sorok.gyujto, mozgas_sorok.db, mozgas_sorok.ar, "
                            "gyujto.gyujto_nev, mozgas_sorok.db * mozgas_sorok.ar AS osszar "
                            "FROM mozgas_sorok LEFT OUTER JOIN gyujto "
                            "ON (gyujto.gyujto = mozgas_sorok.gyujto) "
                            "WHERE mozgas_sorok.mozgas = ? ORDER BY mozgas_sorok.sor;"),
             {key}});
}

// With no row the default header comes back with key −1. lockUnposted, PostMovement and
// CancelMovement use that value to detect a deleted movement.
MovementHeader ReadMovement(Database& db, int key) {
    MovementHeader h;
    QSqlQuery q = db.exec(QStringLiteral("SELECT mozgas, prntip, mozgaz, datum, ugyfel, "
                                         "konyvelve, storno, ar FROM mozgas WHERE mozgas = ?;"),
                          {key});
    const RowReader field(q);
    if (!q.next())
        return h;
    h.key = field["mozgas"].toInt();
    h.type = field["prntip"].toString();
    h.number = field["mozgaz"].toInt();
    h.date = DateFromStore(field["datum"]);
    h.supplier = field["ugyfel"].toString();
    h.posted = isYes(field["konyvelve"]);
    h.cancelled = isYes(field["storno"]);
    h.total = field["ar"].toDouble();
    return h;
}

// GROUP BY yields each supplier text once. NULL and empty texts read as empty and are left out.
QStringList SupplierNames(Database& db) {
    QStringList out;
    QSqlQuery q =
        db.exec(QStringLiteral("SELECT ugyfel FROM mozgas GROUP BY ugyfel ORDER BY ugyfel;"));
    const RowReader field(q);
    while (q.next()) {
        const QString s = field["ugyfel"].toString();
        if (!s.isEmpty())
            out << s;
    }
    return out;
}

// Numbers run per type: the next one is the highest number of that type plus one, so a receipt and
// a write-off can share a number.
int NextDocumentNumber(Database& db, const QString& type) {
    return SqlInt(db, QStringLiteral("SELECT MAX(mozgaz) AS maxazon FROM mozgas WHERE prntip = ?;"),
                  0, {type}) +
           1;
}

QString DocumentNumberText(int number) {
    return PadNumber(number, 5);
}

int CreateReceipt(AppContext& app, const QDate& date, const QString& supplier) {
    return createMovement(app, kReceiptType, date, supplier);
}

int CreateWriteOff(AppContext& app) {
    return createMovement(app, kWriteOffType, app.clock.today(), QString());
}

// There is no state check here, so a posted or cancelled movement's date and supplier still
// change. Zero affected rows means the movement is gone.
bool UpdateMovementHeader(AppContext& app, int key, const QDate& date, const QString& supplier) {
    try {
        QSqlQuery q =
            app.db.exec(QStringLiteral("UPDATE mozgas SET datum = ?, ugyfel = ? WHERE mozgas = ?;"),
                        {date, supplierText(supplier), key});
        return report(app, q.numRowsAffected() > 0 ? Outcome::Done : Outcome::Gone);
    } catch (const DbError& e) {
        reportFailure(app, QStringLiteral("A mozgás adatai nem módosultak."), e);
        return false;
    }
}

// Every question is asked before the unit of work opens, so no dialog keeps the movement locked.
// The proposed quantity is 1 and the proposed price is the picked collector's purchase price.
int AddMovementLine(AppContext& app, int key) {
    LineValues v;
    v.gyujto = app.ui.PickCollectorPriced(-1, v.price);
    if (v.gyujto < 0)
        return -1;
    v.quantity = 1;
    if (!askQuantityAndPrice(app, v))
        return -1;
    Database& db = app.db;
    Outcome o = Outcome::Done;
    int sor = -1;
    try {
        UnitOfWork uow(db);
        o = lockUnposted(db, key);
        if (o == Outcome::Done) {
            // The maximum is read after lockUnposted has locked the header row. Another
            // workstation adding to the same movement waits at its own lock, so both cannot take
            // the same number.
            sor = SqlInt(db, QStringLiteral("SELECT MAX(sor) FROM mozgas_sorok WHERE mozgas = ?;"),
                         0, {key}) +
                  1;
            ExecSql(db,
                    QStringLiteral("INSERT INTO mozgas_sorok (mozgas, sor, gyujto, db, ar) "
                                   "VALUES (?, ?, ?, ?, ?);"),
                    {key, sor, v.gyujto, v.quantity, v.price});
            recomputeTotal(db, key);
            uow.commit();
        }
    } catch (const DbError& e) {
        reportFailure(app, QStringLiteral("Az új sor nem került a mozgásba."), e);
        return -1;
    }
    // On a refusal sor is still −1, and report shows why.
    return report(app, o) ? sor : -1;
}

bool AskAnotherLine(AppContext& app) {
    return app.ui.ConfirmBox(QStringLiteral("Van még új sor?"), QStringLiteral("Kérdés"));
}

bool EditMovementLine(AppContext& app, int key, int sor) {
    Database& db = app.db;
    LineValues v;
    try {
        // The stored values are read outside any unit of work and serve only as the proposals for
        // the questions.
        QSqlQuery q = db.exec(
            QStringLiteral("SELECT gyujto, db, ar FROM mozgas_sorok WHERE mozgas = ? AND sor = ?;"),
            {key, sor});
        const RowReader field(q);
        if (!q.next())
            return report(app, Outcome::LineGone);
        v = {field["gyujto"].toInt(), field["db"].toDouble(), field["ar"].toDouble()};
    } catch (const DbError& e) {
        reportFailure(app, QStringLiteral("A sor nem olvasható."), e);
        return false;
    }
    v.gyujto = app.ui.PickCollector(v.gyujto);
    if (v.gyujto < 0 || !askQuantityAndPrice(app, v))
        return false;
    Outcome o = Outcome::Done;
    try {
        UnitOfWork uow(db);
        o = lockUnposted(db, key);
        if (o == Outcome::Done) {
            QSqlQuery q = db.exec(QStringLiteral("UPDATE mozgas_sorok SET gyujto = ?, db = ?, "
                                                 "ar = ? WHERE mozgas = ? AND sor = ?;"),
                                  {v.gyujto, v.quantity, v.price, key, sor});
            // Zero rows means the line was deleted after it was read. The change is then not
            // committed, and LineGone is reported.
            if (q.numRowsAffected() > 0) {
                recomputeTotal(db, key);
                uow.commit();
            } else {
                o = Outcome::LineGone;
            }
        }
    } catch (const DbError& e) {
        reportFailure(app, QStringLiteral("A sor nem módosult."), e);
        return false;
    }
    return report(app, o);
}

bool DeleteMovementLine(AppContext& app, int key, int sor) {
    Database& db = app.db;
    Outcome o = Outcome::Done;
    try {
        UnitOfWork uow(db);
        o = lockUnposted(db, key);
        if (o == Outcome::Done) {
            ExecSql(db, QStringLiteral("DELETE FROM mozgas_sorok WHERE mozgas = ? AND sor = ?;"),
                    {key, sor});
            // Upwards, so that every new number is free when it is given.
            std::vector<int> numbers;
            // Example: deleting 2 of 1, 2, 3, 4 leaves 1, 3, 4, renumbered 3→2 then 4→3. Going
            // upward, each target number is already free when it is written.
            QSqlQuery q = db.exec(
                QStringLiteral("SELECT sor FROM mozgas_sorok WHERE mozgas = ? ORDER BY sor;"),
                {key});
            const RowReader field(q);
            while (q.next())
                numbers.push_back(field["sor"].toInt());
            // The result set is released before the renumbering UPDATEs run on the same table.
            q.finish();
            for (int i = 0; i < int(numbers.size()); ++i) {
                if (numbers[i] != i + 1)
                    ExecSql(db,
                            QStringLiteral("UPDATE mozgas_sorok SET sor = ? WHERE mozgas = ? AND "
                                           "sor = ?;"),
                            {i + 1, key, numbers[i]});
            }
            recomputeTotal(db, key);
            uow.commit();
        }
    } catch (const DbError& e) {
        reportFailure(app, QStringLiteral("A sor nem törlődött."), e);
        return false;
    }
    return report(app, o);
}

bool PostMovement(AppContext& app, int key) {
    if (!CheckRight(app, kStockMovementRight))
        return false;
    const MovementHeader before = ReadMovement(app.db, key);
    // The negative-stock question is asked only for an existing, unposted movement, and before the
    // unit of work opens.
    if (before.key >= 0 && !before.posted && !confirmNegativeStock(app, key, signOf(before.type)))
        return false;
    Database& db = app.db;
    Outcome o = Outcome::Done;
    try {
        UnitOfWork uow(db);
        // The state is checked by the write itself: of two workstations posting
        // the same movement only the first changes the row.
        QSqlQuery q = db.exec(QStringLiteral("UPDATE mozgas SET konyvelve = 'I' WHERE mozgas = ? "
                                             "AND (konyvelve IS NULL OR konyvelve <> 'I');"),
                              {key});
        if (q.numRowsAffected() > 0) {
            // The header is read again inside the unit of work, so the sign comes from the stored
            // type.
            const MovementHeader h = ReadMovement(db, key);
            moveStock(db, key, signOf(h.type));
            if (h.type == kReceiptType)
                setPurchasePrices(db, key);
            uow.commit();
        } else {
            o = ReadMovement(db, key).key < 0 ? Outcome::Gone : Outcome::AlreadyPosted;
        }
    } catch (const DbError& e) {
        reportFailure(app, QStringLiteral("A könyvelés nem sikerült, a készletek nem változtak."),
                      e);
        return false;
    }
    // An AlreadyPosted outcome here gets its own message, without the text about lines that
    // outcomeText adds for line edits.
    if (o == Outcome::AlreadyPosted) {
        app.ui.WarningBox(
            QStringLiteral("A mozgást közben egy másik munkaállomáson már lekönyvelték."));
        return false;
    }
    return report(app, o);
}

bool CancelMovement(AppContext& app, int key) {
    if (!CheckRight(app, kStockMovementRight))
        return false;
    if (!app.ui.ConfirmBox(QStringLiteral("Valóban sztornózzam a bevétet?"),
                           QStringLiteral("Megerősítés")))
        return false;
    const MovementHeader before = ReadMovement(app.db, key);
    // Undoing a movement moves stock with the opposite sign, so a cancelled receipt can leave a
    // collector below zero. That is asked here, only for a posted movement not yet cancelled.
    if (before.key >= 0 && before.posted && !before.cancelled &&
        !confirmNegativeStock(app, key, -signOf(before.type)))
        return false;
    Database& db = app.db;
    Outcome o = Outcome::Done;
    try {
        UnitOfWork uow(db);
        // The WHERE clause lets only a posted, not yet cancelled movement change, and only for the
        // first workstation. The purchase prices set at posting are left as they are.
        QSqlQuery q = db.exec(QStringLiteral("UPDATE mozgas SET storno = 'I' WHERE mozgas = ? "
                                             "AND konyvelve = 'I' AND (storno IS NULL OR "
                                             "storno <> 'I');"),
                              {key});
        const MovementHeader h = ReadMovement(db, key);
        if (q.numRowsAffected() > 0) {
            moveStock(db, key, -signOf(h.type));
            uow.commit();
        } else {
            // When no row changed, the fresh read gives the reason: the movement is missing,
            // konyvelve is not 'I', or storno is already 'I'.
            o = h.key < 0   ? Outcome::Gone
                : !h.posted ? Outcome::NotPosted
                            : Outcome::AlreadyCancelled;
        }
    } catch (const DbError& e) {
        reportFailure(app, QStringLiteral("A sztornó nem sikerült, a készletek nem változtak."), e);
        return false;
    }
    return report(app, o);
}

QStringList MovementPrintLines(AppContext& app, int key) {
    Database& db = app.db;
    const MovementHeader h = ReadMovement(db, key);
    // Only a receipt prints the supplier line. Any other type is titled as a write-off.
    const bool receipt = h.type == kReceiptType;
    const bool narrow = app.beall.NarrowReceipt;
    QStringList list;
    AddListHeader(app, list, receipt ? QStringLiteral("Bevétjegy") : QStringLiteral("Selejtezés"));
    list << QStringLiteral("bizonylat:  ") + DocumentNumberText(h.number) +
                QStringLiteral("    dátum:  ") + FormatDate(h.date, QStringLiteral("yyyy.mm.dd"));
    if (receipt)
        list << QStringLiteral("ügyfél: ") + h.supplier;
    list << QString();
    // The total is summed from the printed lines, not taken from the stored mozgas.ar.
    double sum = 0;
    const ListRows r = ReadMovementLines(db, key);
    for (int i = 0; i < r.size(); ++i) {
        const double quantity = r.value(i, QStringLiteral("db")).toDouble();
        const double price = r.value(i, QStringLiteral("ar")).toDouble();
        const double value = quantity * price;
        sum += value;
        const QString head = PadNumber(r.value(i, QStringLiteral("sor")).toInt(), 2) +
                             QLatin1Char(' ') +
                             PadText(r.value(i, QStringLiteral("gyujto_nev")), 18);
        if (narrow) {
            list << head;
            list << RightAlign(FormatGeneral(quantity), 8) + RightAlign(FormatGeneral(price), 8) +
                        RightAlign(FormatGeneral(value), 8);
        } else {
            // Wide layout: 2-digit line number, a space, 18 for the name, then quantity 6, price 6
            // and value 7.
            list << head + RightAlign(FormatGeneral(quantity), 6) +
                        RightAlign(FormatGeneral(price), 6) + RightAlign(FormatGeneral(value), 7);
        }
    }
    list << QString();
    list << QStringLiteral("Összesen:") +
                RightAlign(FormatGeneral(sum), ReceiptWidth(app.beall) - 9);
    AddListFooter(app, list);
    return list;
}

void PrintMovement(AppContext& app, int key) {
    QStringList lines;
    try {
        // A movement that is missing or unposted prints nothing and shows no message, since the
        // default header has posted false.
        if (!ReadMovement(app.db, key).posted)
            return;
        lines = MovementPrintLines(app, key);
    } catch (const DbError& e) {
        reportFailure(app, QStringLiteral("A mozgás nem nyomtatható."), e);
        return;
    }
    // PrintText runs after the try block, so only the reading of the data is covered by the
    // DbError message.
    PrintText(app, lines, 1, true);
}
