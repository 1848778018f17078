/*
 * Slows down and reports repeated wrong secrets. Each wrong guess adds to a store-wide failure
 * count and, for a device, to that device's own count. A device past kWarnAfter, or one guessing
 * while the store is slowed, also gets a warning count. GuessWaitMs derives the wait from the
 * store and device counts and ignores counts quiet for longer than kGuessQuietMinutes.
 * GuessingDevices finds the warning rows in belephiba by key prefix, and ReviewGuessingDevices
 * shows each warning to an admin, may revoke the device, and then clears the warning.
 */
#include "service/SecretGuesses.h"

#include "core/AppContext.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "core/Dialogs.h"
#include "core/FailedChecks.h"
#include "core/Rights.h"
#include "core/Secrets.h"
#include "core/UnitOfWork.h"

#include <QSqlQuery>
#include <algorithm>

namespace {

// The keys of the counts: "*pin" for the store, "*pin:12" for device 12 and
// "*pin!12" for the device's warning (its wrong guesses since the warning
// began, with the run that began it).
QString SecretKey(GuessedSecret s) {
    const QString mark{QLatin1Char(kFailedCheckMark)};
    switch (s) {
    case GuessedSecret::Pin:
        return mark + QStringLiteral("pin");
    case GuessedSecret::StornoPassword:
        return mark + QStringLiteral("storno");
    case GuessedSecret::PairingCode:
        // PairingCode leaves the switch and takes the key after it, so every enum value gets a
        // key.
        break;
    }
    return mark + QStringLiteral("parositas");
}

QString DeviceKey(GuessedSecret s, int deviceId) {
    return SecretKey(s) + QLatin1Char(':') + QString::number(deviceId);
}

QString WarningKey(GuessedSecret s, int deviceId) {
    return SecretKey(s) + QLatin1Char('!') + QString::number(deviceId);
}

// The count, unless its last failure is longer ago than the quiet time (the
// next one starts it again, as AddFailedCheck does).
FailedChecks Current(Database& db, const QString& key, const QDateTime& now) {
    FailedChecks f = ReadFailedChecks(db, key);
    // A count whose last failure is older than the quiet time reads as empty; with a 15-minute
    // quiet time, for example, a failure 16 minutes ago gives no wait.
    if (f.last.isValid() && f.last.msecsTo(now) > qint64(kGuessQuietMinutes) * 60000)
        return {};
    return f;
}

} // namespace

qint64 GuessWaitMs(AppContext& app, GuessedSecret secret, int deviceId) {
    const QDateTime now = app.clock.now();
    const FailedChecks store = Current(app.db, SecretKey(secret), now);
    // The store's delay applies only from kFreeStoreGuesses failures onward; the device's delay
    // grows with its own count through FailedCheckDelayMs, and the longer wait wins.
    qint64 wait =
        FailedCheckWaitMs(store, store.count >= kFreeStoreGuesses ? kStoreGuessDelayMs : 0, now);
    // A device id of 0 or below skips the per-device count.
    if (deviceId > 0) {
        const FailedChecks own = Current(app.db, DeviceKey(secret, deviceId), now);
        wait = std::max(wait, FailedCheckWaitMs(own, FailedCheckDelayMs(own.count), now));
    }
    return wait;
}

void RecordWrongGuess(AppContext& app, GuessedSecret secret, int deviceId) {
    const QDateTime now = app.clock.now();
    UnitOfWork uow(app.db);
    const int store = AddFailedCheck(app.db, SecretKey(secret), now, kGuessQuietMinutes);
    // Without a device, only the store count is raised.
    if (deviceId <= 0) {
        uow.commit();
        return;
    }
    const int own = AddFailedCheck(app.db, DeviceKey(secret, deviceId), now, kGuessQuietMinutes);
    // The owner hears of a device that guesses on and on, and of one that
    // guesses while the whole store is slowed down (several devices at it).
    if (own >= kWarnAfter || store >= kFreeStoreGuesses) {
        const QString warning = WarningKey(secret, deviceId);
        // AddFailedCheck returns the warning's new count; when that is below the device's count
        // (the warning has just begun), it is raised to the device's count.
        if (AddFailedCheck(app.db, warning, now) < own)
            RaiseFailedChecks(app.db, warning, own); // the whole run it is part of
    }
    uow.commit();
}

std::vector<GuessingDevice> GuessingDevices(Database& db) {
    struct Warned {
        GuessedSecret secret;
        int device;
    };
    std::vector<Warned> warned;
    // Only PIN and storno password warnings are listed, never pairing code ones.
    for (const GuessedSecret s : {GuessedSecret::Pin, GuessedSecret::StornoPassword}) {
        const QString prefix = SecretKey(s) + QLatin1Char('!');
        QSqlQuery q = db.exec(QStringLiteral("SELECT felhasznalo FROM belephiba WHERE "
                                             "felhasznalo LIKE ?;"),
                              {prefix + QLatin1Char('%')});
        while (q.next()) {
            bool ok = false;
            // The key is trimmed and the device id is read after the prefix; a non-number or an id
            // of 0 or below is dropped.
            const int id = q.value(0).toString().trimmed().mid(prefix.size()).toInt(&ok);
            if (ok && id > 0)
                warned.push_back({s, id});
        }
    }
    std::vector<GuessingDevice> out;
    // With no warnings, the device list is not read at all.
    if (warned.empty())
        return out;
    for (const PairedDevice& d : ListDevices(db)) {
        // Revoked devices are skipped, and their warning rows stay in the store.
        if (d.revoked)
            continue;
        for (const Warned& w : warned) {
            if (w.device != d.id)
                continue;
            const FailedChecks f = ReadFailedChecks(db, WarningKey(w.secret, d.id));
            out.push_back({d, w.secret, f.count, f.last});
        }
    }
    return out;
}

QString GuessingWarning(const GuessingDevice& d) {
    const QString what = d.secret == GuessedSecret::Pin ? QStringLiteral("PIN-kód")
                                                        : QStringLiteral("sztornó jelszó");
    return QStringLiteral("Sok hibás %1 a(z) %2 eszközről: %3 hibás próbálkozás, utoljára "
                          "%4.")
        .arg(what, d.device.name)
        .arg(d.wrongGuesses)
        .arg(d.last.toString(QStringLiteral("yyyy.MM.dd. HH:mm")));
}

void ReviewGuessingDevices(AppContext& app) {
    // Only an admin is shown anything.
    if (!HasRight(app.jog, Right::Admin))
        return;
    try {
        for (const GuessingDevice& d : GuessingDevices(app.db)) {
            const bool revoke = app.ui.ConfirmBoxDefaultNo(
                GuessingWarning(d) +
                    QStringLiteral("\r\n\r\nHa nem a saját pincére próbálkozott, vonja vissza az "
                                   "eszköz párosítását: ezután semmit sem érhet el.\r\n"
                                   "Visszavonja most? (Később is megteheti: Rendszer / Konyhai "
                                   "kijelzők.)"),
                QStringLiteral("Figyelmeztetés"));
            if (revoke)
                RevokeDevice(app, d.device.id);
            // The warning is forgotten whether or not the device was revoked, so it is not raised
            // again until new wrong guesses bring it back.
            UnitOfWork uow(app.db);
            ForgetFailedChecks(app.db, WarningKey(d.secret, d.device.id));
            uow.commit();
        }
    } catch (const DbError& e) {
        app.ui.ErrorBox(e.message());
    }
}
