/*
 * Backs the master-data lists and edit windows: default values for a new guest table, two delete
 * flows, the values posted for a waiter and the floor layout's table boxes. Guest tables are only
 * flagged deleted (torolve = 'I') with a change note, while the other code tables lose the row,
 * after a warning that counts the rows still pointing at it. Every dialog is answered before a
 * UnitOfWork is opened, and each write is committed only after all its statements ran, so a
 * refused confirmation or a failed statement leaves the store as it was.
 */
#include "masterdata/MasterFlows.h"
#include "masterdata/WaiterPins.h"

#include "core/AppContext.h"
#include "core/ChangeNotes.h"
#include "core/Database.h"
#include "core/Dialogs.h"
#include "core/InputRules.h"
#include "core/RowReader.h"
#include "core/Schema.h"
#include "core/Secrets.h"
#include "core/SqlHelpers.h"
#include "core/StoreValues.h"
#include "core/UnitOfWork.h"

#include <QHash>

// The box position and size match the defaults of TablePlace, so a new table appears at 20,20 with
// a 200 by 200 box until it is moved on the layout.
QVariantMap NewGuestTableValues() {
    const QString n = QStringLiteral("N");
    return {{QStringLiteral("foglalt"), n},     {QStringLiteral("pincer"), 0},
            {QStringLiteral("kiszallitas"), n}, {QStringLiteral("szoba"), n},
            {QStringLiteral("mostfizet"), n},   {QStringLiteral("torolve"), n},
            {QStringLiteral("l"), 20},          {QStringLiteral("t"), 20},
            {QStringLiteral("w"), 200},         {QStringLiteral("h"), 200}};
}

bool TableHasCurrentDayLines(Database& db, int asztal) {
    // The DISTINCT query returns the table number itself when any line exists; -1 is the fallback
    // SqlInt is given, so a result other than -1 means at least one row came back.
    return SqlInt(db, QStringLiteral("SELECT DISTINCT asztal FROM rendelma WHERE asztal=?;"), -1,
                  {asztal}) != -1;
}

bool DeleteGuestTable(AppContext& app, int asztal) {
    // Checked before the confirmation, so the user is not asked about a deletion that would be
    // refused anyway.
    if (TableHasCurrentDayLines(app.db, asztal)) {
        app.ui.ErrorBox(
            QStringLiteral("Ezen az asztalon van fogyasztás, csak zárás után törölhető."));
        return false;
    }
    if (!app.ui.ConfirmBox(QStringLiteral("Valóban töröljem a sort?"),
                           QStringLiteral("Megerősítés")))
        return false;
    UnitOfWork uow(app.db);
    // The row stays in asztal with its key; LogChange runs in the same unit of work, so the flag
    // and the change note are committed together or not at all.
    ExecSql(app.db, QStringLiteral("UPDATE asztal SET torolve = 'I' WHERE asztal = ?;"), {asztal});
    LogChange(app.db, QStringLiteral("asztal"), asztal);
    uow.commit();
    return true;
}

QString RowUsageText(Database& db, const QString& table, int key) {
    // Rows of other tables that point at a row of a code table, by column.
    struct Use {
        const char* table;
        const char* column;
        const char* what;
    };
    // Keyed by code table name; only "mert" has entries, so for every other table the text is
    // empty and the plain confirmation is shown. Example: a unit used by 2 items and no collector
    // gives "2 cikk", because a zero count adds no part.
    static const QHash<QString, QList<Use>> uses = {
        {QStringLiteral("mert"),
         {{"cikkszam", "mert", "cikk"}, {"gyujto", "mert", "raktári gyűjtő"}}},
    };
    QStringList parts;
    for (const Use& u : uses.value(table)) {
        // Table and column names come from the static list above and are formatted into the text;
        // only the key is bound as a parameter.
        const int n = SqlInt(db,
                             QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?;")
                                 .arg(QLatin1String(u.table), QLatin1String(u.column)),
                             0, {key});
        if (n > 0)
            parts << QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(u.what));
    }
    return parts.join(QStringLiteral(" és "));
}

bool DeleteRowPhysically(AppContext& app, const QString& table, const QString& keyColumn, int key) {
    // Both names are pasted into the DELETE text below, so they are checked as identifiers before
    // anything is read or asked.
    RequireIdentifier(table);
    RequireIdentifier(keyColumn);
    const QString usage = RowUsageText(app.db, table, key);
    if (!usage.isEmpty()) {
        // Still in use: say so, and make "Nem" the safe answer.
        if (!app.ui.ConfirmBoxDefaultNo(
                QStringLiteral("Ezt a sort %1 használja; törlés után ezeknél üres marad.\r\n"
                               "Valóban töröljem a sort?")
                    .arg(usage),
                QStringLiteral("Megerősítés")))
            return false;
    } else if (!app.ui.ConfirmBox(QStringLiteral("Valóban töröljem a sort?"),
                                  QStringLiteral("Megerősítés"))) {
        return false;
    }
    UnitOfWork uow(app.db);
    // Only the row itself is deleted; rows that referred to it keep the old key.
    ExecSql(app.db, QStringLiteral("DELETE FROM %1 WHERE %2 = ?;").arg(table, keyColumn), {key});
    uow.commit();
    return true;
}

// Three cases: a typed PIN stores its digest and sets pin to NULL; an empty PIN on a new waiter
// sets both columns to NULL; an empty PIN on an existing waiter puts neither column into the map,
// so the post leaves both as they are. The null QVariant has string type, so it is written as a
// NULL text value.
QVariantMap WaiterValues(Database& db, const QString& name, const QString& typedPin, bool isNew) {
    QVariantMap v{{QStringLiteral("pincer_nev"), name}};
    const QString pin = CleanPin(typedPin);
    const QVariant none{QMetaType(QMetaType::QString)};
    if (!pin.isEmpty()) {
        v[QStringLiteral("pinlenyomat")] = PinDigest(StorePinKey(db), pin);
        v[QStringLiteral("pin")] = none;
    } else if (isNew) {
        v[QStringLiteral("pinlenyomat")] = none;
        v[QStringLiteral("pin")] = none;
    }
    return v;
}

bool WaiterPinFree(AppContext& app, const QString& typedPin, int waiter) {
    // OtherWaiterWithPin returns -1 for an empty cleaned PIN, and it skips the waiter given here,
    // so re-saving a waiter with its own PIN is allowed.
    if (OtherWaiterWithPin(app.db, CleanPin(typedPin), waiter) < 0)
        return true;
    app.ui.ErrorBox(QStringLiteral("Ezt a PIN kódot már egy másik pincér használja."));
    return false;
}

std::vector<TablePlace> LoadTablePlaces(Database& db) {
    std::vector<TablePlace> out;
    // No torolve filter: deleted tables are loaded too, ordered by key.
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT asztal, asztal_nev, l, t, w, h FROM asztal ORDER BY asztal;"));
    const RowReader field(q);
    while (q.next()) {
        TablePlace p;
        p.asztal = field["asztal"].toInt();
        p.name = field["asztal_nev"].toString();
        p.l = field["l"].toInt();
        p.t = field["t"].toInt();
        p.w = field["w"].toInt();
        p.h = field["h"].toInt();
        out.push_back(p);
    }
    return out;
}

void SaveTablePlaces(Database& db, const std::vector<TablePlace>& places) {
    UnitOfWork uow(db);
    // Each box is updated by key; a key with no row changes nothing and raises no error.
    for (const TablePlace& p : places)
        db.exec(QStringLiteral("UPDATE asztal SET l = ?, t = ?, w = ?, h = ? WHERE asztal = ?;"),
                {p.l, p.t, p.w, p.h, p.asztal});
    uow.commit();
}
