/*
 * Tests login, password change, rights checks and the user editor against a fresh data folder.
 * AddUser inserts a user with a hashed password and five right flags. LogRows reads the login log
 * in insertion order as "code|ok|date|time". LoginAttempt and ChangePassword both check
 * credentials, write log rows and count failures per user code, and both refuse tries while a wait
 * is due. Answers to dialogs are queued on f.ui before each call, which then records errors and
 * prompts. f.app.clock is fixed, so every log row carries the same time and waits are computed,
 * never slept.
 */
#include "TestDataFolder.h"
#include "app/Login.h"
#include "app/Users.h"
#include "core/DataFolder.h"
#include "core/Secrets.h"
#include "core/SqlHelpers.h"
#include "service/MainActions.h"

#include <gtest/gtest.h>

namespace {

using K = ScriptedDialogs::Kind;

// The display name equals the code. Each flag character becomes a one-letter string and "."
// becomes NULL, bound in the column order given in the comment. For example, "NIINI" grants only
// torzsszerkeszt, napzar and kasszanez.
void AddUser(TestDataFolder& f, const QString& code, const QString& password,
             const QString& flags /* rendszergazda torzs napzar nyomtat kassza, '.' = NULL */) {
    QVariantList v{code, code, HashSecret(password)};
    for (QChar c : flags)
        v << (c == QLatin1Char('.') ? QVariant() : QVariant(QString(c)));
    f.db.exec(QStringLiteral("INSERT INTO felhasznalo (felhasznalo, felhasznalo_nev, jelszo, "
                             "rendszergazda, torzsszerkeszt, napzar, nyomtathat, kasszanez) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?);"),
              v);
}

// Ordered by az, so rows come back in the order they were logged.
QStringList LogRows(TestDataFolder& f) {
    QStringList rows;
    QSqlQuery q = f.db.exec(
        QStringLiteral("SELECT felhasznalo, sikeres, datum, ido FROM naplo ORDER BY az;"));
    while (q.next())
        rows << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                            q.value(3).toString()}
                    .join(QLatin1Char('|'));
    return rows;
}

} // namespace

TEST(Login, EveryOkIsLoggedAndOnlyTheExactCodeAndPasswordMatch) {
    TestDataFolder f;
    AddUser(f, QStringLiteral("Anna"), QStringLiteral("Titok1"), QStringLiteral("NIINI"));

    // Code and password are both compared case-sensitively: a lowercase code or a lowercase
    // password both fail.
    EXPECT_FALSE(LoginAttempt(f.app, QStringLiteral("anna"), QStringLiteral("Titok1")));
    EXPECT_FALSE(LoginAttempt(f.app, QStringLiteral("Anna"), QStringLiteral("titok1")));
    EXPECT_FALSE(LoginAttempt(f.app, QStringLiteral("Senki"), QStringLiteral("x")));
    EXPECT_TRUE(f.app.jog.felhasznalo.isEmpty()) << "a failed login leaves the rights alone";
    EXPECT_TRUE(LoginAttempt(f.app, QStringLiteral("Anna"), QStringLiteral("Titok1")));

    // Each of the three failures shows the same message, so it never reveals whether the code or
    // the password was wrong.
    EXPECT_EQ(f.ui.texts(K::Error),
              QStringList(3, QStringLiteral("Érvénytelen felhasználó, vagy jelszó")));
    // A code no user has (often a password typed in the wrong field) is not kept.
    EXPECT_EQ(LogRows(f), (QStringList{"?|N|2011-01-05|18:05:00", "Anna|N|2011-01-05|18:05:00",
                                       "?|N|2011-01-05|18:05:00", "Anna|I|2011-01-05|18:05:00"}));
    // Failures of a user's code and of codes nobody has are counted apart:
    // neither reached the third, so nothing waited.
    EXPECT_EQ(f.app.clock.waited(), 0);
    // The successful login loads the rights from the flags "NIINI": the first and fourth are off,
    // the rest on.
    EXPECT_EQ(f.app.jog.felhasznalo, QStringLiteral("Anna"));
    EXPECT_FALSE(f.app.jog.rendszergazda);
    EXPECT_TRUE(f.app.jog.torzsszerkeszt);
    EXPECT_TRUE(f.app.jog.napzar);
    EXPECT_FALSE(f.app.jog.nyomtathat);
    EXPECT_TRUE(f.app.jog.kasszanez);
}

// Each failure moves the fixed clock forward by exactly the wait now due, so the next try is
// allowed and the waits can grow. The first two failures are free. Failure n ≥ 3 then waits
// 1000·2^(n−3) ms, capped at 16000: the seventh gives 1000·2^4 = 16000, and later ones stay at
// 16000.
TEST(Login, FailuresInARowWaitLongerEachTimeAndTheWaitSurvivesARestart) {
    TestDataFolder f;
    AddUser(f, QStringLiteral("Anna"), QStringLiteral("Titok1"), QStringLiteral("NNNNN"));
    QDateTime now = f.app.clock.now();
    QList<int> waits;
    for (int i = 0; i < 9; ++i) {
        EXPECT_FALSE(LoginAttempt(f.app, QStringLiteral("Anna"), QStringLiteral("rossz")));
        waits << LoginWaitMs(f.app, QStringLiteral("Anna"));
        now = now.addMSecs(waits.back());
        f.app.clock.setFixed(now);
    }
    EXPECT_EQ(waits, (QList<int>{0, 0, 1000, 2000, 4000, 8000, 16000, 16000, 16000}));
    EXPECT_EQ(f.app.clock.waited(), 0) << "the flow itself never sleeps";
    // A code with no failures has no wait, so the count belongs to one user code.
    EXPECT_EQ(LoginWaitMs(f.app, QStringLiteral("Senki")), 0) << "counted per user code";

    // Another failure; the program is started again on the same store (or
    // another till opens it): the wait holds, and a try during it is refused
    // unchecked and unlogged, even with the right password.
    EXPECT_FALSE(LoginAttempt(f.app, QStringLiteral("Anna"), QStringLiteral("rossz")));
    // The number of log rows is taken before the restart, to show that refused tries add none.
    const int logged = LogRows(f).size();
    // A second Database and AppContext open the same store. The wait carries over, so the failure
    // count is kept in the store (the belephiba table queried below), not in memory.
    Database db;
    OpenDataFolder(db, f.store());
    ScriptedDialogs ui;
    AppContext again(db, ui);
    // Six seconds into the 16000 ms wait, 10000 ms remain, which the refusal message states as 10
    // seconds.
    again.clock.setFixed(now.addMSecs(6000));
    EXPECT_EQ(LoginWaitMs(again, QStringLiteral("Anna")), 10000);
    // During a wait the right password is refused unchecked, and ChangePassword is refused the
    // same way. Each refusal shows the wait message, and neither adds a log row.
    EXPECT_FALSE(LoginAttempt(again, QStringLiteral("Anna"), QStringLiteral("Titok1")));
    EXPECT_FALSE(ChangePassword(again, QStringLiteral("Anna"), QStringLiteral("Titok1")));
    EXPECT_EQ(ui.texts(K::Error),
              QStringList(2, QStringLiteral("Túl sok sikertelen próbálkozás. Várjon még 10 "
                                            "másodpercet.")));
    EXPECT_EQ(LogRows(f).size(), logged);

    // The full 16000 ms have passed, so the check runs again and succeeds.
    again.clock.setFixed(now.addMSecs(16000));
    EXPECT_TRUE(LoginAttempt(again, QStringLiteral("Anna"), QStringLiteral("Titok1")));
    EXPECT_EQ(SqlInt(f.db, QStringLiteral("SELECT COUNT(*) FROM belephiba;"), -1), 0)
        << "a success starts over";
    // After the reset, one failure again costs no wait, matching the first entry of the sequence
    // above.
    EXPECT_FALSE(LoginAttempt(again, QStringLiteral("Anna"), QStringLiteral("rossz")));
    EXPECT_EQ(LoginWaitMs(again, QStringLiteral("Anna")), 0);
}

// Password-change checks of the old password share the login failure count and its log.
TEST(Login, NewPasswordChecksAreSlowedDownAndLoggedLikeLogins) {
    TestDataFolder f;
    AddUser(f, QStringLiteral("bela"), QStringLiteral("regi"), QStringLiteral("NNNNN"));
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(ChangePassword(f.app, QStringLiteral("bela"), QStringLiteral("rossz")));
    // Three failed checks give the same 1000 ms wait as three failed logins.
    EXPECT_EQ(LoginWaitMs(f.app, QStringLiteral("bela")), 1000);
    // A login shares the count of the code.
    EXPECT_FALSE(LoginAttempt(f.app, QStringLiteral("bela"), QStringLiteral("regi")));
    EXPECT_EQ(LogRows(f), QStringList(3, QStringLiteral("bela|N|2011-01-05|18:05:00")));
}

// The log column holds 10 characters. The 16-character code is logged as its first 10,
// "Gazdasagve", for both the failure and the success.
TEST(Login, ALongCodeIsLoggedAsFarAsTheLogColumnHoldsIt) {
    TestDataFolder f;
    AddUser(f, QStringLiteral("Gazdasagvezeto12"), QStringLiteral("Titok1"),
            QStringLiteral("NNNNN"));
    EXPECT_FALSE(LoginAttempt(f.app, QStringLiteral("Gazdasagvezeto12"), QStringLiteral("x")));
    EXPECT_TRUE(LoginAttempt(f.app, QStringLiteral("Gazdasagvezeto12"), QStringLiteral("Titok1")));
    EXPECT_EQ(LogRows(f), (QStringList{"Gazdasagve|N|2011-01-05|18:05:00",
                                       "Gazdasagve|I|2011-01-05|18:05:00"}));
}

// Each call consumes answers queued on f.ui in order: a text for the new password, then one for
// its confirmation.
TEST(Login, ChangePasswordNeedsTheOldOneAndTwoEqualNewOnes) {
    TestDataFolder f;
    AddUser(f, QStringLiteral("bela"), QStringLiteral("regi"), QStringLiteral("NNNNN"));

    // Wrong old password: the error and nothing asked.
    EXPECT_FALSE(ChangePassword(f.app, QStringLiteral("bela"), QStringLiteral("Regi")));
    // Second prompt cancelled, then two different answers.
    f.ui.text(QStringLiteral("uj"));
    // The first prompt gets "uj" and the second is cancelled, so ChangePassword returns false
    // without an error message.
    f.ui.cancel(K::Text);
    EXPECT_FALSE(ChangePassword(f.app, QStringLiteral("bela"), QStringLiteral("regi")));
    // "Uj" and "uj" differ only in case, which is enough for the mismatch error.
    f.ui.text(QStringLiteral("Uj"));
    f.ui.text(QStringLiteral("uj"));
    EXPECT_FALSE(ChangePassword(f.app, QStringLiteral("bela"), QStringLiteral("regi")));
    f.ui.text(QStringLiteral("Uj"));
    f.ui.text(QStringLiteral("Uj"));
    EXPECT_TRUE(ChangePassword(f.app, QStringLiteral("bela"), QStringLiteral("regi")));

    // Only the wrong old password and the mismatch produce errors; the cancelled prompt adds none.
    EXPECT_EQ(f.ui.texts(K::Error), (QStringList{"Érvénytelen felhasználó, vagy jelszó",
                                                 "A megadott jelszavak nem egyezőek"}));
    EXPECT_EQ(f.ui.texts(K::Info), QStringList{"Jelszó változtatás kész."});
    // Only the first two recorded prompts are checked: the new-password prompt and its
    // confirmation.
    ASSERT_GE(f.ui.asked().size(), 2u);
    EXPECT_EQ(f.ui.asked()[0].caption, QStringLiteral("Jelszó megadása"));
    EXPECT_EQ(f.ui.asked()[0].prompt, QStringLiteral("Adja meg az új jelszót"));
    EXPECT_EQ(f.ui.asked()[1].caption, QStringLiteral("Megerősítés"));
    EXPECT_EQ(f.ui.asked()[1].prompt, QStringLiteral("Adja meg újra az új jelszót"));
    // Every check of the old password is logged like a login.
    EXPECT_EQ(LogRows(f),
              (QStringList{"bela|N|2011-01-05|18:05:00", "bela|I|2011-01-05|18:05:00",
                           "bela|I|2011-01-05|18:05:00", "bela|I|2011-01-05|18:05:00"}));
    // After the change only the new password is accepted.
    EXPECT_TRUE(CheckCredentials(f.db, QStringLiteral("bela"), QStringLiteral("Uj")).has_value());
    EXPECT_FALSE(
        CheckCredentials(f.db, QStringLiteral("bela"), QStringLiteral("regi")).has_value());
    // Changing a password does not log the user in or load any rights.
    EXPECT_TRUE(f.app.jog.felhasznalo.isEmpty());
}

// A table of flags, action name and expected refusal, checked through CheckActionRight. Note that
// aNapLezar has its own refusal text. Both a NULL and an "N" in the last flag refuse aCassa.
TEST(Rights, GuardedMainActionsFollowTheRightsTable) {
    struct Case {
        const char* flags; // rendszergazda torzs napzar nyomtat kassza
        const char* action;
        const char* refusal; // nullptr: allowed
    };
    const char* noRight = "Nincs jogosultság a művelethez.";
    const Case cases[] = {
        {"I....", "aTorzsArlista", noRight},
        {"I....", "aNapLezar", "Nincs hozzá jogosultság"},
        {"I....", "aFelhasznalok", nullptr},
        {"I....", "aCassa", nullptr},
        {"I....", "aNyomKeszlet", noRight},
        {"NNNN.", "aCassa", noRight},
        {"NNNNN", "aCassa", noRight},
        {"NNNNI", "aCassa", nullptr},
        {"NINNN", "aTorzsArlista", nullptr},
        {"NINNN", "aKeszletModosit", noRight},
        {"NNINN", "aNapLezar", nullptr},
        {"NNNIN", "aForgArc", nullptr},
        {"NNNNN", "aBeallitas", noRight},
        {"NNNNN", "aNyomBeall", nullptr},
        // Stock movements need the stock right: a stock keeper books a
        // delivery; the count stays with the administrator.
        {"NNNNN", "aBevet", noRight},
        {"NNIII", "aBevet", noRight},
        {"INNNN", "aBevet", nullptr},
        {"NINNN", "aBevet", nullptr},
        // The backup holds every password and PIN hash of the store.
        {"NIIII", "aMentes", noRight},
        {"INNNN", "aMentes", nullptr},
    };
    // One data folder: a user per case, each logged in before its check.
    TestDataFolder f;
    // n gives each case a fresh user code u1, u2 and so on, so users never collide in the one data
    // folder.
    int n = 0;
    for (const Case& c : cases) {
        const QString code = QStringLiteral("u%1").arg(++n);
        AddUser(f, code, QStringLiteral("p"), QString::fromLatin1(c.flags));
        // Logging in replaces f.app.jog, so each check sees only the current case's rights.
        ASSERT_TRUE(LoginAttempt(f.app, code, QStringLiteral("p")));
        // Errors are counted from here, so each case's refusal, or the lack of one, is matched on
        // its own.
        const qsizetype before = f.ui.texts(K::Error).size();
        const bool allowed = CheckActionRight(f.app, QString::fromLatin1(c.action));
        SCOPED_TRACE(std::string(c.flags) + " " + c.action);
        EXPECT_EQ(allowed, c.refusal == nullptr);
        EXPECT_EQ(f.ui.texts(K::Error).mid(before),
                  c.refusal ? QStringList{QString::fromUtf8(c.refusal)} : QStringList{});
    }
}

// Covers SaveUser's checks for new and existing users, password keeping and hashing, and
// DeleteUser's confirmation.
TEST(Users, EditorChecksAndPasswordKeeping) {
    TestDataFolder f;
    UserRow u;
    u.code = QStringLiteral("kati");
    u.name = QStringLiteral("Kovács Kati");
    u.napzar = true;

    // An empty old code means a new user. An empty password gives "Hiányos adat megadás" and
    // different passwords give "Hibás jelszó megadás".
    EXPECT_FALSE(SaveUser(f.app, QString(), u, QString(), QString()))
        << "new user needs a password";
    EXPECT_FALSE(SaveUser(f.app, QString(), u, QStringLiteral("a"), QStringLiteral("b")));
    EXPECT_TRUE(SaveUser(f.app, QString(), u, QStringLiteral("jelszo"), QStringLiteral("jelszo")));
    UserRow other = u;
    other.code = QStringLiteral("zoli");
    EXPECT_TRUE(SaveUser(f.app, QString(), other, QStringLiteral("z"), QStringLiteral("z")));
    // A second "kati", and renaming "zoli" to "kati": refused.
    EXPECT_FALSE(SaveUser(f.app, QString(), u, QStringLiteral("x"), QStringLiteral("x")));
    EXPECT_FALSE(SaveUser(f.app, QStringLiteral("zoli"), u, QString(), QString()));
    // Existing user, both fields empty: the password stays; one field filled: refused.
    u.name = QStringLiteral("Kiss Kati");
    u.kasszanez = true;
    // For an existing user, one filled password field is refused, while two empty fields save the
    // other data and keep the stored password.
    EXPECT_FALSE(SaveUser(f.app, QStringLiteral("kati"), u, QStringLiteral("uj"), QString()));
    EXPECT_TRUE(SaveUser(f.app, QStringLiteral("kati"), u, QString(), QString()));

    EXPECT_EQ(f.ui.texts(K::Error),
              (QStringList{"Hiányos adat megadás", "Hibás jelszó megadás", "Hiányos adat megadás",
                           "Hiányos adat megadás", "Hibás jelszó megadás"}));
    const std::vector<UserRow> rows = LoadUsers(f.db);
    ASSERT_EQ(rows.size(), 2u);
    // The first loaded row is the edited user, with the new name and the added right, and the
    // earlier napzar right kept.
    EXPECT_EQ(rows[0].name, QStringLiteral("Kiss Kati"));
    EXPECT_TRUE(rows[0].kasszanez);
    EXPECT_TRUE(rows[0].napzar);
    EXPECT_FALSE(rows[0].rendszergazda);
    EXPECT_TRUE(CheckCredentials(f.db, QStringLiteral("kati"), QStringLiteral("jelszo")));
    // The plain password does not appear anywhere in the password column.
    EXPECT_EQ(
        SqlInt(f.db,
               QStringLiteral("SELECT COUNT(*) FROM felhasznalo WHERE jelszo LIKE '%jelszo%';"),
               -1),
        0);

    // A declined confirmation makes DeleteUser return false and keep the row. An accepted one
    // deletes it, leaving only the other user.
    f.ui.confirm(false);
    EXPECT_FALSE(DeleteUser(f.app, QStringLiteral("kati")));
    f.ui.confirm(true);
    EXPECT_TRUE(DeleteUser(f.app, QStringLiteral("kati")));
    EXPECT_EQ(LoadUsers(f.db).size(), 1u);
    EXPECT_EQ(f.ui.asked().back().prompt, QStringLiteral("Valóban töröljem a sort?"));
}
