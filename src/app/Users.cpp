#include "app/Users.h"

#include "core/AppContext.h"
#include "core/Database.h"
#include "core/Dialogs.h"
#include "core/RowReader.h"
#include "core/Secrets.h"
#include "core/UnitOfWork.h"

#include <QSqlQuery>

namespace {

const QString kIncomplete = QStringLiteral("Hiányos adat megadás");

QString Flag(bool b) {
    return b ? QStringLiteral("I") : QStringLiteral("N");
}
// Only an exact "I" counts as yes; "N", null or any other text reads as false.
bool IsYes(const QVariant& v) {
    return v.toString() == QLatin1String("I");
}

QString OrderColumn(UserColumn c) {
    switch (c) {
    case UserColumn::Code:
        return QStringLiteral("felhasznalo");
    case UserColumn::Name:
        return QStringLiteral("felhasznalo_nev");
    case UserColumn::Rendszergazda:
        return QStringLiteral("rendszergazda");
    case UserColumn::Torzsszerkeszt:
        return QStringLiteral("torzsszerkeszt");
    case UserColumn::Napzar:
        return QStringLiteral("napzar");
    case UserColumn::Nyomtathat:
        return QStringLiteral("nyomtathat");
    }
    // Reached only for an enum value outside the listed cases, and falls back to the code column.
    return QStringLiteral("felhasznalo");
}

// The row matched by except, the user's own original code, is not counted. An edit that keeps its
// code therefore passes, while for a new user except is the empty original code.
bool CodeTaken(Database& db, const QString& code, const QString& except) {
    return db.value(QStringLiteral("SELECT COUNT(*) FROM felhasznalo "
                                   "WHERE felhasznalo = ? AND felhasznalo IS DISTINCT FROM ?;"),
                    {code, except})
               .toInt() > 0;
}

} // namespace

std::vector<UserRow> LoadUsers(Database& db, UserColumn order) {
    const QString col = OrderColumn(order);
    RequireIdentifier(col);
    // Rows tied on the chosen column are ordered by code as well, so a list sorted by a flag stays
    // in a stable order.
    QSqlQuery q = db.exec(QStringLiteral("SELECT felhasznalo, felhasznalo_nev, rendszergazda, "
                                         "torzsszerkeszt, napzar, nyomtathat, kasszanez, "
                                         "javithat FROM felhasznalo ORDER BY %1, felhasznalo;")
                              .arg(col));
    const RowReader field(q);
    std::vector<UserRow> rows;
    while (q.next()) {
        UserRow r;
        r.code = field["felhasznalo"].toString();
        r.name = field["felhasznalo_nev"].toString();
        r.rendszergazda = IsYes(field["rendszergazda"]);
        r.torzsszerkeszt = IsYes(field["torzsszerkeszt"]);
        r.napzar = IsYes(field["napzar"]);
        r.nyomtathat = IsYes(field["nyomtathat"]);
        r.kasszanez = IsYes(field["kasszanez"]);
        r.javithat = IsYes(field["javithat"]);
        rows.push_back(r);
    }
    return rows;
}

bool UsersExist(Database& db) {
    return db.value(QStringLiteral("SELECT COUNT(*) FROM felhasznalo;")).toInt() > 0;
}

bool SaveUser(AppContext& app, const QString& originalCode, const UserRow& user,
              const QString& password, const QString& repeated) {
    const bool isNew = originalCode.isEmpty();
    // An edit with both password boxes empty keeps the stored hash; a new user always needs a
    // password.
    const bool keepPassword = !isNew && password.isEmpty() && repeated.isEmpty();
    if ((isNew && password.isEmpty()) || user.code.trimmed().isEmpty()) {
        app.ui.ErrorBox(kIncomplete);
        return false;
    }
    // Input errors are reported before the unit of work is opened, so nothing is read from the
    // database for them.
    if (!keepPassword && password != repeated) {
        app.ui.ErrorBox(QStringLiteral("Hibás jelszó megadás"));
        return false;
    }
    UnitOfWork uow(app.db);
    // A code that is already taken gets the same incomplete-data message as missing input.
    if (CodeTaken(app.db, user.code, originalCode)) {
        app.ui.ErrorBox(kIncomplete);
        return false;
    }
    const QVariantList flags{Flag(user.rendszergazda), Flag(user.torzsszerkeszt),
                             Flag(user.napzar),        Flag(user.nyomtathat),
                             Flag(user.kasszanez),     Flag(user.javithat)};
    if (isNew) {
        app.db.exec(QStringLiteral("INSERT INTO felhasznalo (felhasznalo, felhasznalo_nev, "
                                   "jelszo, rendszergazda, torzsszerkeszt, napzar, nyomtathat, "
                                   "kasszanez, javithat) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?);"),
                    QVariantList{user.code, user.name, HashSecret(password)} + flags);
    } else {
        app.db.exec(QStringLiteral("UPDATE felhasznalo SET felhasznalo = ?, felhasznalo_nev = ?, "
                                   "rendszergazda = ?, torzsszerkeszt = ?, napzar = ?, "
                                   "nyomtathat = ?, kasszanez = ?, javithat = ? WHERE "
                                   "felhasznalo = ?;"),
                    QVariantList{user.code, user.name} + flags + QVariantList{originalCode});
        // The hash is written after the first UPDATE has renamed the row, so it is matched by the
        // new code.
        if (!keepPassword)
            app.db.exec(QStringLiteral("UPDATE felhasznalo SET jelszo = ? WHERE felhasznalo = ?;"),
                        {HashSecret(password), user.code});
    }
    uow.commit();
    return true;
}

bool DeleteUser(AppContext& app, const QString& code) {
    if (!app.ui.ConfirmBox(QStringLiteral("Valóban töröljem a sort?"),
                           QStringLiteral("Megerősítés")))
        return false;
    // A single statement after the confirmation, run without a unit of work.
    app.db.exec(QStringLiteral("DELETE FROM felhasznalo WHERE felhasznalo = ?;"), {code});
    return true;
}

bool CreateFirstAdministrator(AppContext& app, const QString& code, const QString& name,
                              const QString& password, const QString& repeated) {
    UserRow admin;
    admin.code = code;
    admin.name = name;
    // All six rights are set. SaveUser receives an empty original code, so it inserts the row and
    // requires the password.
    admin.rendszergazda = admin.torzsszerkeszt = admin.napzar = admin.nyomtathat = admin.kasszanez =
        admin.javithat = true;
    return SaveUser(app, QString(), admin, password, repeated);
}
