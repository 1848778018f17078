/*
 * Guards maintenance and version change against a store in use and against server addresses
 * holding a password. The presence marks are read and split into fresh and stale by IsStale at the
 * current UTC time. Describe turns them into message lines giving workstation, process and
 * last-seen time.
 */
#include "dbmaint/InUse.h"

#include "core/DataFolder.h"
#include "core/Database.h"
#include "core/Dialogs.h"
#include "core/Presence.h"
#include "core/SqlDialect.h"

namespace {

QString Describe(const QList<PresenceEntry>& marks) {
    QStringList lines;
    for (const PresenceEntry& e : marks)
        lines << QStringLiteral("  %1 (folyamat: %2, utoljára jelentkezett: %3)")
                     .arg(e.workstation)
                     .arg(e.process)
                     .arg(e.lastSeen.toLocalTime().toString(QStringLiteral("yyyy.MM.dd hh:mm")));
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace

bool RefuseWhileInUse(const QString& location, Dialogs& ui, bool ignoreStale) {
    QList<PresenceEntry> marks;
    try {
        // A server store keeps its marks in the database, so a connection is opened; a file
        // store's marks are read without one.
        if (IsServerLocation(location)) {
            Database db;
            OpenDataFolder(db, location);
            marks = PresenceMarks(&db, location);
        } else {
            marks = PresenceMarks(nullptr, location);
        }
    } catch (const DbError& e) {
        ui.ErrorBox(QStringLiteral("Hiba: %1").arg(e.message()));
        // If the marks cannot be read, the run is refused, since nothing shows the store is
        // unused.
        return true;
    }
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<PresenceEntry> fresh;
    QList<PresenceEntry> stale;
    for (const PresenceEntry& e : marks)
        (IsStale(e, now) ? stale : fresh).append(e);
    // Any fresh mark refuses the run whatever ignoreStale says.
    if (!fresh.isEmpty()) {
        ui.ErrorBox(QStringLiteral("A program fut a következő gépen, ezért az adatbázis most nem "
                                   "tartható karban:\r\n%1\r\nZárja be a programot minden gépen, "
                                   "majd indítsa újra a műveletet.")
                        .arg(Describe(fresh)));
        return true;
    }
    if (!stale.isEmpty() && !ignoreStale) {
        ui.ErrorBox(QStringLiteral("Régi jelzés szerint a program fut a következő gépen:\r\n%1\r\n"
                                   "Ha ott biztosan nem fut (például áramszünet után), indítsa "
                                   "újra a műveletet a régi jelzések törlésével (parancssorban: "
                                   "--ignore-stale).")
                        .arg(Describe(stale)));
        return true;
    }
    // Reached only with no fresh marks, and with stale ones only when ignoreStale was given; those
    // are removed before the run goes on.
    for (const PresenceEntry& e : stale)
        RemovePresenceMark(e);
    return false;
}

bool RefusePasswordInLocation(const QString& location, Dialogs& ui) {
    if (!LocationHoldsPassword(location))
        return false;
    ui.ErrorBox(PasswordInLocationText());
    return true;
}
