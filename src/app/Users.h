#pragma once

#include <QString>
#include <vector>

struct AppContext;
class Database;

// One row of felhasznalo as the users window and the editor see it. The
// password hash never leaves the store.
struct UserRow {
    QString code; // felhasznalo, the login code
    QString name; // felhasznalo_nev
    bool rendszergazda = false;
    bool torzsszerkeszt = false;
    bool napzar = false;
    bool nyomtathat = false;
    bool kasszanez = false;
    bool javithat = false; // may correct and cancel settled bills
};

// Columns of the users grid, in display order; the sort keys of the grid.
enum class UserColumn { Code, Name, Rendszergazda, Torzsszerkeszt, Napzar, Nyomtathat };

// All users ordered by the column (the login code by default).
std::vector<UserRow> LoadUsers(Database& db, UserColumn order = UserColumn::Code);
bool UsersExist(Database& db);

// The editor's "OK". originalCode is empty for a new user. The password
// fields start empty: for an existing user two empty fields keep the stored
// password. Checks, in order: a new user without password or an empty login
// code gives "Hiányos adat megadás"; differing password fields give "Hibás
// jelszó megadás"; a login code that another user already has gives
// "Hiányos adat megadás". True when the row was stored.
bool SaveUser(AppContext& app, const QString& originalCode, const UserRow& user,
              const QString& password, const QString& repeated);

// "Töröl" of the users window: asks "Valóban töröljem a sort?" and deletes
// the row on Yes. True when deleted.
bool DeleteUser(AppContext& app, const QString& code);

// The first administrator of a data folder without users, with every right.
// The same checks as SaveUser; true when stored.
bool CreateFirstAdministrator(AppContext& app, const QString& code, const QString& name,
                              const QString& password, const QString& repeated);
