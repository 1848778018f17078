#include "app/Login.h"

#include "core/AppContext.h"
#include "core/Database.h"
#include "core/Dialogs.h"
#include "core/RowReader.h"
#include "core/Schema.h"
#include "core/Secrets.h"

#include <QSqlQuery>
#include <algorithm>

namespace {

const QString kInvalidLogin = QStringLiteral("Érvénytelen felhasználó, vagy jelszó");

bool IsYes(const QVariant& v) {
    return v.toString() == QLatin1String("I");
}

// What the log keeps of the typed code: the code of an existing user (as far
// as the narrower log column holds it), else a marker. A code that matches no
// user is often a password typed into the wrong field, and must not be kept.
QString LoggedCode(Database& db, const QString& code) {
    bool exists = false;
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT felhasznalo FROM felhasznalo WHERE felhasznalo = ?;"), {code});
    const RowReader field(q);
    while (q.next())
        exists = exists || field["felhasznalo"].toString() == code;
    return exists ? code.left(ColumnWidth(QStringLiteral("naplo"), QStringLiteral("felhasznalo")))
                  : QString::fromLatin1(kUnknownLoginCode);
}

// After a few failures in a row every further one waits longer, up to a limit,
// so that guessing passwords at the till is slow.
int FailedLoginDelayMs(int failuresInARow) {
    if (failuresInARow < 3)
        return 0;
    return std::min(16000, 1000 << std::min(4, failuresInARow - 3));
}

} // namespace

std::optional<TJog> CheckCredentials(Database& db, const QString& code, const QString& password) {
    QSqlQuery q =
        db.exec(QStringLiteral("SELECT felhasznalo, jelszo, rendszergazda, torzsszerkeszt, "
                               "napzar, nyomtathat, kasszanez FROM felhasznalo "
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
        return jog;
    }
    return std::nullopt;
}

bool LoginAttempt(AppContext& app, const QString& code, const QString& password) {
    const std::optional<TJog> jog = CheckCredentials(app.db, code, password);
    const QDateTime now = app.clock.now();
    // A single statement outside any unit of work: it is on disk when exec returns.
    app.db.exec(QStringLiteral("INSERT INTO naplo (datum, felhasznalo, sikeres, ido) "
                               "VALUES (?, ?, ?, ?);"),
                {now.date(), LoggedCode(app.db, code),
                 jog ? QStringLiteral("I") : QStringLiteral("N"), now.time()});
    if (!jog) {
        app.clock.wait(FailedLoginDelayMs(++app.state.FailedLogins));
        app.ui.ErrorBox(kInvalidLogin);
        return false;
    }
    app.state.FailedLogins = 0;
    app.jog = *jog;
    return true;
}

bool ChangePassword(AppContext& app, const QString& code, const QString& password) {
    if (!CheckCredentials(app.db, code, password)) {
        app.ui.ErrorBox(kInvalidLogin);
        return false;
    }
    QString first;
    if (!app.ui.AskText(QStringLiteral("Jelszó megadása"), QStringLiteral("Add meg az új jelszót"),
                        first, QLatin1Char('*'), true))
        return false;
    QString second;
    if (!app.ui.AskText(QStringLiteral("Megerősítés"), QStringLiteral("Add újra az új jelszót"),
                        second, QLatin1Char('*'), true))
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
