#include "app/Login.h"

#include "core/AppContext.h"
#include "core/Database.h"
#include "core/Dialogs.h"
#include "core/FailedChecks.h"
#include "core/RowReader.h"
#include "core/Schema.h"
#include "core/Secrets.h"
#include "core/UnitOfWork.h"

#include <QSqlQuery>

namespace {

const QString kInvalidLogin = QStringLiteral("Érvénytelen felhasználó, vagy jelszó");

bool IsYes(const QVariant& v) {
    return v.toString() == QLatin1String("I");
}

// What the log keeps of the typed code: the code of an existing user (as far
// as the narrower log column holds it), else a marker. A code that matches no
// user is often a password typed into the wrong field, and must not be kept.
// The counts of secrets guessed over the network share the table under keys
// that begin with a mark: a login code with that mark is counted as unknown,
// so that no login ever clears or adds to them.
QString LoggedCode(Database& db, const QString& code) {
    if (code.startsWith(QLatin1Char(kFailedCheckMark)))
        return QString::fromLatin1(kUnknownLoginCode);
    bool exists = false;
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT felhasznalo FROM felhasznalo WHERE felhasznalo = ?;"), {code});
    const RowReader field(q);
    while (q.next())
        exists = exists || field["felhasznalo"].toString() == code;
    return exists ? code.left(ColumnWidth(QStringLiteral("naplo"), QStringLiteral("felhasznalo")))
                  : QString::fromLatin1(kUnknownLoginCode);
}

qint64 WaitLeftMs(const AppContext& app, const QString& loggedCode) {
    const FailedChecks f = ReadFailedChecks(app.db, loggedCode);
    return FailedCheckWaitMs(f, FailedCheckDelayMs(f.count), app.clock.now());
}

// The log row of one password check and the count of failures in a row of
// its code, in one unit of work.
void RecordCheck(AppContext& app, const QString& loggedCode, bool passed) {
    const QDateTime now = app.clock.now();
    UnitOfWork uow(app.db);
    app.db.run(
        QStringLiteral("INSERT INTO naplo (datum, felhasznalo, sikeres, ido) "
                       "VALUES (?, ?, ?, ?);"),
        {now.date(), loggedCode, passed ? QStringLiteral("I") : QStringLiteral("N"), now.time()});
    if (passed)
        ForgetFailedChecks(app.db, loggedCode);
    else
        AddFailedCheck(app.db, loggedCode, now);
    uow.commit();
}

QString WaitMessage(qint64 ms) {
    return QStringLiteral("Túl sok sikertelen próbálkozás. Várjon még %1 másodpercet.")
        .arg((ms + 999) / 1000);
}

// Every password check of the login window: refused unchecked while the code
// still waits after failures, else checked, logged and counted.
std::optional<TJog> CheckedLogin(AppContext& app, const QString& code, const QString& password) {
    const QString logged = LoggedCode(app.db, code);
    if (const qint64 wait = WaitLeftMs(app, logged); wait > 0) {
        app.ui.ErrorBox(WaitMessage(wait));
        return std::nullopt;
    }
    std::optional<TJog> jog = CheckCredentials(app.db, code, password);
    RecordCheck(app, logged, jog.has_value());
    if (!jog)
        app.ui.ErrorBox(kInvalidLogin);
    return jog;
}

} // namespace

std::optional<TJog> CheckCredentials(Database& db, const QString& code, const QString& password) {
    QSqlQuery q =
        db.exec(QStringLiteral("SELECT felhasznalo, jelszo, rendszergazda, torzsszerkeszt, "
                               "napzar, nyomtathat, kasszanez, javithat FROM felhasznalo "
                               "WHERE felhasznalo = ?;"),
                {code});
    const RowReader field(q);
    while (q.next()) {
        // The store compares text exactly, but a NOCASE column would not: check again.
        if (field["felhasznalo"].toString() != code ||
            !VerifySecret(field["jelszo"].toString(), password))
            continue;
        TJog jog;
        jog.felhasznalo = field["felhasznalo"].toString();
        jog.rendszergazda = IsYes(field["rendszergazda"]);
        jog.torzsszerkeszt = IsYes(field["torzsszerkeszt"]);
        jog.napzar = IsYes(field["napzar"]);
        jog.nyomtathat = IsYes(field["nyomtathat"]);
        jog.kasszanez = IsYes(field["kasszanez"]);
        jog.javithat = IsYes(field["javithat"]);
        return jog;
    }
    return std::nullopt;
}

int LoginWaitMs(AppContext& app, const QString& code) {
    return int(WaitLeftMs(app, LoggedCode(app.db, code)));
}

bool LoginAttempt(AppContext& app, const QString& code, const QString& password) {
    const std::optional<TJog> jog = CheckedLogin(app, code, password);
    if (!jog)
        return false;
    app.jog = *jog;
    return true;
}

bool ChangePassword(AppContext& app, const QString& code, const QString& password) {
    if (!CheckedLogin(app, code, password))
        return false;
    QString first;
    if (!app.ui.AskText(QStringLiteral("Jelszó megadása"), QStringLiteral("Adja meg az új jelszót"),
                        first, QLatin1Char('*'), true))
        return false;
    QString second;
    if (!app.ui.AskText(QStringLiteral("Megerősítés"),
                        QStringLiteral("Adja meg újra az új jelszót"), second, QLatin1Char('*'),
                        true))
        return false;
    if (first != second) {
        app.ui.ErrorBox(QStringLiteral("A megadott jelszavak nem egyezőek"));
        return false;
    }
    app.db.exec(QStringLiteral("UPDATE felhasznalo SET jelszo = ? WHERE felhasznalo = ?;"),
                {HashSecret(first), code});
    app.ui.InfoBox(QStringLiteral("Jelszó változtatás kész."));
    return true;
}
