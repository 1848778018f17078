/*
 * Reads and writes the shared settings kept in the first row of the beallit table, taken by its
 * lowest key, and saves the settings window's result. Flags are stored as "I" or "N" by yesNo and
 * read back by flag, so any other stored value reads as off. SaveSettings applies password clears
 * and new hashes to its own copy of the settings. It then writes the settings, the owner and, when
 * given, the waiter-device settings inside one UnitOfWork, and WriteDbSettings, which opens a
 * UnitOfWork of its own, runs inside it. The context's settings change only after that commit.
 */
#include "app/DbSettings.h"

#include "app/OwnerData.h"
#include "core/AppContext.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "core/Defaults.h"
#include "core/Dialogs.h"
#include "core/Secrets.h"
#include "core/UnitOfWork.h"

#include <QSqlQuery>
#include <algorithm>

namespace {

// Null and any text other than exactly "I" (for example "i" or "Y") read as false.
bool flag(const QVariant& v) {
    return !v.isNull() && v.toString() == QLatin1String("I");
}
QString yesNo(bool on) {
    return on ? QStringLiteral("I") : QStringLiteral("N");
}

} // namespace

void ReadDbSettings(Database& db, TBeall& b) {
    QSqlQuery q = db.exec(QStringLiteral(
        "SELECT defafakulcs, vanfigyelmeztetes, elobbnyomkep, csiliviliblokk, keskenyblokk, "
        "vankerdes, pincerbuksza, stornojelszo, kedvsor, szervsor, vanszervizjelszo, "
        "szervizjelszo FROM beallit ORDER BY beallit LIMIT 1;"));
    const bool row = q.next();
    // With no row every column reads as a null QVariant, so each field below takes its default:
    // the VAT rate kDefaultVatRate, flags off, item rows 0 and passwords empty.
    auto col = [&](int i) { return row ? q.value(i) : QVariant(); };
    b.defafakulcs = col(0).isNull() ? kDefaultVatRate : col(0).toDouble();
    b.vanfigyelmeztetes = flag(col(1));
    b.elobbnyomkep = flag(col(2));
    b.csiliviliblokk = flag(col(3));
    b.keskenyblokk = flag(col(4));
    b.vankerdes = flag(col(5));
    b.pincerbuksza = flag(col(6));
    b.stornojelszo = col(7).toString();
    b.kedvsor = col(8).isNull() ? 0 : col(8).toInt();
    b.szervsor = col(9).isNull() ? 0 : col(9).toInt();
    b.vanszervizjelszo = flag(col(10));
    b.szervizjelszo = col(11).toString();
}

void LoadDbSettings(AppContext& app) {
    ReadDbSettings(app.db, app.beall);
}

void WriteDbSettings(Database& db, const TBeall& b) {
    UnitOfWork uow(db);
    // MIN(beallit) picks the same row that the readers' ORDER BY beallit LIMIT 1 returns, so
    // writes land in the row that is read. On an empty table it is null, and a row with key 1 is
    // inserted first so the UPDATE has a row to change.
    QVariant key = db.value(QStringLiteral("SELECT MIN(beallit) FROM beallit;"));
    if (key.isNull()) {
        key = 1;
        db.exec(QStringLiteral("INSERT INTO beallit (beallit) VALUES (?);"), {key});
    }
    db.exec(QStringLiteral("UPDATE beallit SET defafakulcs=?, vanfigyelmeztetes=?, "
                           "elobbnyomkep=?, csiliviliblokk=?, keskenyblokk=?, vankerdes=?, "
                           "pincerbuksza=?, stornojelszo=?, kedvsor=?, szervsor=?, "
                           "vanszervizjelszo=?, szervizjelszo=? WHERE beallit=?;"),
            {b.defafakulcs, yesNo(b.vanfigyelmeztetes), yesNo(b.elobbnyomkep),
             yesNo(b.csiliviliblokk), yesNo(b.keskenyblokk), yesNo(b.vankerdes),
             yesNo(b.pincerbuksza), b.stornojelszo, b.kedvsor, b.szervsor,
             yesNo(b.vanszervizjelszo), b.szervizjelszo, key});
    uow.commit();
}

WaiterDeviceSettings ReadWaiterDeviceSettings(Database& db) {
    WaiterDeviceSettings s;
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT pincerfizet, pincerures FROM beallit ORDER BY beallit LIMIT 1;"));
    if (!q.next())
        return s;
    s.payOnDevice = flag(q.value(0));
    // Values outside 1..kMaxWaiterIdleMinutes keep the default: 0 or 300 give 5 minutes, while 30
    // gives 30.
    const int idle = q.value(1).isNull() ? 0 : q.value(1).toInt();
    if (idle >= 1 && idle <= kMaxWaiterIdleMinutes)
        s.idleMinutes = idle;
    return s;
}

void WriteWaiterDeviceSettings(Database& db, const WaiterDeviceSettings& s) {
    // The minutes are clamped before writing, so 0 is stored as 1 and 500 as 240. With no beallit
    // row the subquery is null and the UPDATE changes nothing.
    db.exec(QStringLiteral("UPDATE beallit SET pincerfizet=?, pincerures=? WHERE beallit = "
                           "(SELECT MIN(beallit) FROM beallit);"),
            {yesNo(s.payOnDevice), std::clamp(s.idleMinutes, 1, kMaxWaiterIdleMinutes)});
}

DbSettingsActions ActionsFor(const TBeall& b) {
    // Any nonzero item row number turns the matching action on, whether or not that item exists.
    return {b.kedvsor != 0, b.szervsor != 0};
}

QStringList SettingsNeedingRestart(const TBeall& before, const TBeall& after) {
    QStringList out;
    if (before.utvonal != after.utvonal)
        out << QStringLiteral("Adatbázis elérési útvonala");
    if (before.TeljesKep != after.TeljesKep)
        out << QStringLiteral("Megnyitáskor teljes képernyő");
    return out;
}

bool SaveSettings(AppContext& app, TBeall beall, const TTulajdonos& owner,
                  const QString& typedStornoPassword, const QString& typedServicePassword,
                  PasswordClears clears, const std::optional<WaiterDeviceSettings>& waiter) {
    // Clears run before typed passwords, so a typed password replaces the stored hash even when
    // the same password was also marked to be cleared.
    if (clears.storno)
        beall.stornojelszo.clear();
    if (clears.service)
        beall.szervizjelszo.clear();
    if (!typedStornoPassword.isEmpty())
        beall.stornojelszo = HashSecret(typedStornoPassword);
    if (!typedServicePassword.isEmpty())
        beall.szervizjelszo = HashSecret(typedServicePassword);
    try {
        UnitOfWork uow(app.db);
        WriteDbSettings(app.db, beall);
        WriteOwner(app.db, owner);
        if (waiter)
            WriteWaiterDeviceSettings(app.db, *waiter);
        uow.commit();
    } catch (const DbError& e) {
        app.ui.ErrorBox(QStringLiteral("A beállítások mentése nem sikerült:\n%1").arg(e.message()));
        return false;
    }
    // This is reached only after the commit. On a DbError the function has already returned false,
    // and app.beall keeps its old value.
    ApplyOwner(beall, owner);
    app.beall = beall;
    return true;
}
