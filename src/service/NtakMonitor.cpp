/*
 * Reads and manages the NTAK outbox table ntakuzenet: per-state counts, Hungarian state names, the
 * status-bar mark, the day-close warning, list lines, and two actions, resend and export. Resend
 * runs NtakResendRefusal twice. The first run is before the user is asked. The second is on a
 * freshly loaded row inside a UnitOfWork, just before RequeueNtakMessage, whose own WHERE clause
 * again limits the update to waiting or refused rows. Only the two actions catch DbError and show
 * it in an error box; the other functions leave store errors to their callers.
 */
#include "service/NtakMonitor.h"

#include "core/AppContext.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "core/Dialogs.h"
#include "core/NtakSettings.h"
#include "core/UnitOfWork.h"
#include "service/NtakSender.h"
#include "tools/TextFiles.h"

#include <QJsonDocument>

namespace {

// Turns the Latin-1 state constants into QString, so they compare with column values and bind as
// query parameters.
QString L(const char* s) {
    return QString::fromLatin1(s);
}

// Takes the text before the first '\n', trimmed. Problems are stored joined with "\r\n", so
// "timeout\r\nretry" gives "timeout" once the trailing '\r' is trimmed; empty text gives empty.
QString FirstLine(const QString& text) {
    return text.section(QLatin1Char('\n'), 0, 0).trimmed();
}

} // namespace

// This order is the order of CountNtakStates and so of every per-state list built from it.
QStringList NtakStates() {
    return {L(kNtakWaiting), L(kNtakSent), L(kNtakDone), L(kNtakRefused), L(kNtakBlocked)};
}

QString NtakStateName(const QString& state) {
    if (state == L(kNtakWaiting))
        return QStringLiteral("Küldésre vár");
    if (state == L(kNtakSent))
        return QStringLiteral("Elküldve, feldolgozásra vár");
    if (state == L(kNtakDone))
        return QStringLiteral("Sikeres");
    if (state == L(kNtakRefused))
        return QStringLiteral("Elutasítva");
    if (state == L(kNtakBlocked))
        return QStringLiteral("Hibás, nem küldhető");
    // An unknown state is shown as its raw value rather than dropped.
    return state;
}

// One COUNT query per state, five in all. A state with no rows still gets an entry with 0, and
// rows in any other state are not counted.
std::vector<QPair<QString, int>> CountNtakStates(Database& db) {
    std::vector<QPair<QString, int>> out;
    for (const QString& state : NtakStates())
        out.push_back(
            {state,
             db.value(QStringLiteral("SELECT COUNT(*) FROM ntakuzenet WHERE allapot = ?;"), {state})
                 .toInt()});
    return out;
}

QString NtakResendRefusal(const NtakMessage& m) {
    // Refused and waiting messages may be resent. Every other state gets a reason, and an unknown
    // state gets a reason naming its raw value.
    if (m.state == L(kNtakRefused) || m.state == L(kNtakWaiting))
        return {};
    if (m.state == L(kNtakDone))
        return QStringLiteral("Az üzenetet az NTAK már sikeresen feldolgozta, nem küldhető újra.");
    if (m.state == L(kNtakSent))
        return QStringLiteral("Az üzenetet az NTAK befogadta, a feldolgozás eredményére vár; "
                              "újraküldve kétszer kerülne be.");
    if (m.state == L(kNtakBlocked))
        return QStringLiteral("Az üzenet így nem küldhető el:\n%1").arg(m.problems.trimmed());
    return QStringLiteral("Az üzenet állapota ismeretlen (%1), nem küldhető újra.").arg(m.state);
}

// Clears the processing id and next-attempt time and sets attempts to 0, but leaves hiba
// untouched. The state condition makes the update change nothing if the row has meanwhile left the
// waiting or refused states. It does not commit.
void RequeueNtakMessage(Database& db, int key) {
    db.run(QStringLiteral("UPDATE ntakuzenet SET allapot = ?, feldolgozas = NULL, kiserlet = 0, "
                          "kovetkezo = NULL WHERE uzenet = ? AND allapot IN (?, ?);"),
           {L(kNtakWaiting), key, L(kNtakWaiting), L(kNtakRefused)});
}

bool ResendNtakMessage(AppContext& app, int key) {
    try {
        const std::optional<NtakMessage> found = LoadNtakMessage(app.db, key);
        if (!found) {
            app.ui.ErrorBox(QStringLiteral("Az üzenet már nincs meg."));
            return false;
        }
        if (const QString refusal = NtakResendRefusal(*found); !refusal.isEmpty()) {
            app.ui.ErrorBox(refusal);
            return false;
        }
        // The question is asked before the unit of work opens, so the dialog does not keep it open
        // while the user decides.
        if (!app.ui.ConfirmBox(QStringLiteral("Valóban újraküldi a(z) %1 üzenetet?").arg(found->id),
                               QStringLiteral("Megerősítés")))
            return false;
        UnitOfWork uow(app.db);
        // Another program may have sent it meanwhile: checked again in the lock.
        const std::optional<NtakMessage> now = LoadNtakMessage(app.db, key);
        if (!now || !NtakResendRefusal(*now).isEmpty()) {
            app.ui.ErrorBox(!now ? QStringLiteral("Az üzenet már nincs meg.")
                                 : NtakResendRefusal(*now));
            return false;
        }
        // Requeue and commit run only after the second check passed on the row read inside the
        // unit of work.
        RequeueNtakMessage(app.db, key);
        uow.commit();
    } catch (const DbError& e) {
        app.ui.ErrorBox(e.message());
        return false;
    }
    return true;
}

// Wraps the single message in a one-entry batch. The envelope header comes from the settings read
// now, not from those in force when the message was booked.
QByteArray NtakMessageJson(Database& db, const NtakMessage& m, const QDateTime& now) {
    NtakBatch one;
    one.kind = m.kind;
    one.keys << m.key;
    one.bodies << m.body;
    return QJsonDocument(NtakEnvelope(ReadNtakSettings(db), one, now))
        .toJson(QJsonDocument::Indented);
}

bool ExportNtakMessage(AppContext& app, int key, const QString& file) {
    try {
        const std::optional<NtakMessage> found = LoadNtakMessage(app.db, key);
        if (!found) {
            app.ui.ErrorBox(QStringLiteral("Az üzenet már nincs meg."));
            return false;
        }
        QString error;
        // The JSON is built with the clock's current time and written as UTF-8 text;
        // WriteTextFile's error text is shown as it is.
        if (!WriteTextFile(
                file, QString::fromUtf8(NtakMessageJson(app.db, *found, app.clock.now())), error)) {
            app.ui.ErrorBox(error);
            return false;
        }
    } catch (const DbError& e) {
        app.ui.ErrorBox(e.message());
        return false;
    }
    return true;
}

// Failed counts refused and blocked messages of any age. Late counts waiting or sent messages
// created before now minus alertMinutes, compared as NtakStamp strings, which sort in time order.
// With now at 12:00 and alertMinutes 30, the cutoff is 11:30:00, so a message created 11:29:59
// counts.
QString NtakStatusMark(Database& db, const QDateTime& now, int alertMinutes) {
    const int failed = db.value(QStringLiteral("SELECT COUNT(*) FROM ntakuzenet WHERE allapot IN "
                                               "(?, ?);"),
                                {L(kNtakRefused), L(kNtakBlocked)})
                           .toInt();
    const int late =
        db.value(QStringLiteral("SELECT COUNT(*) FROM ntakuzenet WHERE allapot IN (?, ?) AND "
                                "letrehozva < ?;"),
                 {L(kNtakWaiting), L(kNtakSent), NtakStamp(now.addSecs(-60 * alertMinutes))})
            .toInt();
    QStringList parts;
    if (failed > 0)
        parts << QStringLiteral("%1 hibás üzenet").arg(failed);
    if (late > 0)
        parts << QStringLiteral("%1 üzenet %2 percnél régebben vár").arg(late).arg(alertMinutes);
    // For example, 2 failed and 0 late gives "NTAK: 2 hibás üzenet".
    return parts.isEmpty() ? QString()
                           : QStringLiteral("NTAK: ") + parts.join(QStringLiteral(", "));
}

void WarnNtakUnsentAtDayClose(AppContext& app) {
    int waiting = 0;
    int failed = 0;
    // Waiting and sent messages are summed as not yet done; refused and blocked ones are summed as
    // failed.
    for (const auto& [state, count] : CountNtakStates(app.db)) {
        if (state == L(kNtakWaiting) || state == L(kNtakSent))
            waiting += count;
        else if (state == L(kNtakRefused) || state == L(kNtakBlocked))
            failed += count;
    }
    if (waiting == 0 && failed == 0)
        return;
    QStringList lines;
    if (waiting > 0)
        lines << QStringLiteral("%1 NTAK üzenet még nincs elküldve vagy feldolgozva; a program "
                                "tovább küldi, amint az NTAK elérhető.")
                     .arg(waiting);
    if (failed > 0)
        lines << QStringLiteral("%1 NTAK üzenet hibás vagy elutasított: nézze meg az „NTAK "
                                "adatszolgáltatás” ablakban.")
                     .arg(failed);
    // One warning box holds both sentences, one per line.
    app.ui.WarningBox(lines.join(QLatin1Char('\n')));
}

// Shows the raw state code rather than its Hungarian name. The attempt count ends the fixed
// fields, and the error's first line is added as a last tab field only when there is one.
QString NtakMessageLine(const NtakMessage& m) {
    QString line = QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6 kísérlet")
                       .arg(m.key)
                       .arg(m.state, m.kind, m.id, m.businessDay.toString(Qt::ISODate))
                       .arg(m.attempts);
    if (const QString error = FirstLine(m.problems); !error.isEmpty())
        line += QLatin1Char('\t') + error;
    return line;
}
