/*
 * Tests the master-data logic without list windows: key allocation and validation in PostRow,
 * guest-table and physical deletes that ask through scripted dialogs, waiter PIN digests keyed per
 * store, and the accent-folding search helpers. Each database test works on its own
 * TestDataFolder. Its f.ui records error texts and confirmation prompts and answers each prompt as
 * set by confirm.
 */
#include "TestDataFolder.h"
#include "core/DataFolder.h"
#include "core/ListSearch.h"
#include "core/RowPost.h"
#include "core/SearchFold.h"
#include "core/Secrets.h"
#include "core/SqlHelpers.h"
#include "core/StoreValues.h"
#include "masterdata/MasterFlows.h"
#include "masterdata/WaiterPins.h"

#include <gtest/gtest.h>

using Kind = ScriptedDialogs::Kind;

// The new key is one above the highest key in the table, soft-deleted rows included. The first
// post into the empty table gets 1; after row 7 marked deleted is inserted, the next post gets 8.
TEST(MasterKeys, NewRowsCountSoftDeletedRowsAndStartAtOne) {
    TestDataFolder f;
    QVariantMap v = NewGuestTableValues();
    v[QStringLiteral("asztal_nev")] = QStringLiteral("ELSŐ");
    EXPECT_EQ(PostRow(f.db, QStringLiteral("asztal"), QStringLiteral("asztal"), v, true, true), 1);
    ExecSql(f.db, QStringLiteral("INSERT INTO asztal (asztal, asztal_nev, torolve) "
                                 "VALUES (7, 'RÉGI', 'I');"));
    EXPECT_EQ(PostRow(f.db, QStringLiteral("asztal"), QStringLiteral("asztal"), v, true, true), 8);
    // Concatenating the four columns checks the defaults from NewGuestTableValues in one
    // comparison.
    EXPECT_EQ(SqlStr(f.db,
                     QStringLiteral("SELECT mostfizet || foglalt || l || w FROM asztal "
                                    "WHERE asztal = 8;"),
                     {}),
              QStringLiteral("NN20200"));
}

// Covers two engine failures: the duplicate key 1 in storno, and text in the numeric w column of
// asztal.
TEST(MasterKeys, PostErrorsCarryTheEngineMessage) {
    TestDataFolder f;
    ExecSql(f.db, QStringLiteral("INSERT INTO storno (storno, storno_nev) VALUES (1, 'A');"));
    // A key that is taken, and a number column with text in it.
    try {
        PostRow(
            f.db, QStringLiteral("storno"), QStringLiteral("storno"),
            {{QStringLiteral("storno"), 1}, {QStringLiteral("storno_nev"), QStringLiteral("B")}},
            true, false);
        FAIL() << "taken key accepted";
    } catch (const DbError& e) {
        // PostErrorText puts the "Hiányos, vagy hibás adatmegadás" heading before the engine
        // message, and that message must not be empty.
        EXPECT_TRUE(PostErrorText(e.message())
                        .startsWith(QStringLiteral("Hiányos, vagy hibás adatmegadás\r\n")));
        EXPECT_FALSE(e.message().isEmpty());
    }
    EXPECT_THROW(PostRow(f.db, QStringLiteral("asztal"), QStringLiteral("asztal"),
                         {{QStringLiteral("w"), QStringLiteral("széles")}}, true, true),
                 DbError);
    // The failed insert left no row behind.
    EXPECT_EQ(SqlInt(f.db, QStringLiteral("SELECT COUNT(*) FROM asztal;"), -1), 0);
}

TEST(MasterKeys, EmptyNamesAndCodesAreRefusedNamingTheFieldByItsCaption) {
    TestDataFolder f;
    const QString gyujto = QStringLiteral("gyujto");
    const FieldCaptions captions{{QStringLiteral("gyujto_kod"), QStringLiteral("alapanyag kód")},
                                 {QStringLiteral("minkeszlet"), QStringLiteral("minimum készlet")}};
    // Returns the DbError message, or an empty string when the post succeeds.
    auto message = [&](const QVariantMap& v, bool insert, const FieldCaptions& c) {
        try {
            PostRow(f.db, gyujto, gyujto, v, insert, insert, 1, c);
        } catch (const DbError& e) {
            return e.message();
        }
        return QString();
    };
    const QString name = QStringLiteral("gyujto_nev");
    const QString code = QStringLiteral("gyujto_kod");
    // A column with a caption is named by that caption in „” quotes. Without a caption the raw
    // column name is used, unquoted.
    EXPECT_EQ(message({{code, QString()}, {name, QStringLiteral("Liszt")}}, true, captions),
              QStringLiteral("A(z) „alapanyag kód” mező nem lehet üres."));
    // A name of spaces only counts as empty. So does a name that is missing from the map on
    // insert, as the next call shows.
    EXPECT_EQ(message({{code, QStringLiteral("LI")}, {name, QStringLiteral("  ")}}, true, {}),
              QStringLiteral("A(z) gyujto_nev mező nem lehet üres."));
    EXPECT_EQ(message({{code, QStringLiteral("LI")}}, true, {}),
              QStringLiteral("A(z) gyujto_nev mező nem lehet üres."));
    // A non-numeric value for a number column is refused, and the message quotes the value.
    EXPECT_EQ(message({{code, QStringLiteral("LI")},
                       {name, QStringLiteral("Liszt")},
                       {QStringLiteral("minkeszlet"), QStringLiteral("sok")}},
                      true, captions),
              QStringLiteral("A(z) „minimum készlet” mező értéke nem szám: sok"));
    // None of the refused posts wrote a row.
    EXPECT_EQ(SqlInt(f.db, QStringLiteral("SELECT COUNT(*) FROM gyujto;"), -1), 0);
    EXPECT_EQ(message({{code, QStringLiteral("LI")}, {name, QStringLiteral("Liszt")}}, true, {}),
              QString());
    // An edit that leaves the name out keeps the stored one.
    EXPECT_EQ(message({{code, QStringLiteral("LISZT")}}, false, {}), QString());
}

// The delete is refused while rendelma has any line for the table, paid ones included, and no
// confirmation is asked for.
TEST(TablesDelete, RefusedWhileTheDayHasLinesEvenPaidOnes) {
    TestDataFolder f;
    ExecSql(f.db, QStringLiteral("INSERT INTO asztal (asztal, asztal_nev, torolve) "
                                 "VALUES (3, 'TERASZ', 'N');"));
    ExecSql(f.db, QStringLiteral("INSERT INTO rendelma (asztal, cikkazon, db, fizetve) "
                                 "VALUES (3, 1, 1, 'I');"));
    EXPECT_FALSE(DeleteGuestTable(f.app, 3));
    EXPECT_EQ(
        f.ui.texts(Kind::Error),
        QStringList{QStringLiteral("Ezen az asztalon van fogyasztás, csak zárás után törölhető.")});
    EXPECT_TRUE(f.ui.asked().empty());

    // After the day close the lines are history: the delete asks and marks the row.
    ExecSql(f.db, QStringLiteral("DELETE FROM rendelma;"));
    f.ui.confirm(false);
    EXPECT_FALSE(DeleteGuestTable(f.app, 3));
    f.ui.confirm(true);
    // Once the lines are gone, a declined confirmation returns false. An accepted one returns true
    // and sets torolve to 'I' instead of removing the row.
    EXPECT_TRUE(DeleteGuestTable(f.app, 3));
    EXPECT_EQ(SqlStr(f.db, QStringLiteral("SELECT torolve FROM asztal WHERE asztal = 3;"), {}),
              QStringLiteral("I"));
}

// A declined confirmation leaves the row, and an accepted one removes it. The first question asked
// carries the caption "Megerősítés".
TEST(PhysicalDelete, RemovesTheRowOnlyWhenConfirmed) {
    TestDataFolder f;
    ExecSql(f.db, QStringLiteral("INSERT INTO mert (mert, mert_nev) VALUES (1, 'db');"));
    f.ui.confirm(false);
    EXPECT_FALSE(DeleteRowPhysically(f.app, QStringLiteral("mert"), QStringLiteral("mert"), 1));
    f.ui.confirm(true);
    EXPECT_TRUE(DeleteRowPhysically(f.app, QStringLiteral("mert"), QStringLiteral("mert"), 1));
    EXPECT_EQ(SqlInt(f.db, QStringLiteral("SELECT COUNT(*) FROM mert;"), -1), 0);
    EXPECT_EQ(f.ui.asked().front().caption, QStringLiteral("Megerősítés"));
}

// Unit 1 is referenced by two cikkszam rows and one gyujto row, and RowUsageText reports both
// counts. The unused unit 2 gives an empty text.
TEST(PhysicalDelete, AUnitInUseIsDeletedOnlyAfterAWarningThatSaysByWhat) {
    TestDataFolder f;
    ExecSql(f.db, QStringLiteral("INSERT INTO mert (mert, mert_nev) VALUES (1, 'db'), (2, 'l');"));
    ExecSql(f.db, QStringLiteral("INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, mert) "
                                 "VALUES (1, 'A', 'a', 1), (2, 'B', 'b', 1);"));
    ExecSql(f.db, QStringLiteral("INSERT INTO gyujto (gyujto, gyujto_kod, gyujto_nev, mert) "
                                 "VALUES (1, 'G', 'g', 1);"));
    EXPECT_EQ(RowUsageText(f.db, QStringLiteral("mert"), 1),
              QStringLiteral("2 cikk és 1 raktári gyűjtő"));
    EXPECT_EQ(RowUsageText(f.db, QStringLiteral("mert"), 2), QString());

    f.ui.confirm(false);
    EXPECT_FALSE(DeleteRowPhysically(f.app, QStringLiteral("mert"), QStringLiteral("mert"), 1));
    // The confirmation prompt opens with the usage text. Declining it leaves both units in place.
    EXPECT_TRUE(f.ui.asked().back().prompt.startsWith(
        QStringLiteral("Ezt a sort 2 cikk és 1 raktári gyűjtő használja")));
    EXPECT_EQ(SqlInt(f.db, QStringLiteral("SELECT COUNT(*) FROM mert;"), -1), 2);
}

TEST(WaiterPin, StoredAsTheKeyedDigestOfTheCleanedPinAndKeptWhenLeftEmpty) {
    TestDataFolder f;
    // The key has kPinKeyBytes bytes and a second call returns the same key.
    const QByteArray key = StorePinKey(f.db);
    ASSERT_EQ(key.size(), kPinKeyBytes);
    EXPECT_EQ(StorePinKey(f.db), key) << "made once per store";
    // Cleaned as order entry cleans what the waiter types.
    const QVariantMap odon =
        WaiterValues(f.db, QStringLiteral("Ödön"), QStringLiteral("öt1"), true);
    // "öt1" is cleaned to "0T1" before the digest is taken.
    EXPECT_EQ(odon.value(QStringLiteral("pinlenyomat")).toString(),
              PinDigest(key, QStringLiteral("0T1")));
    EXPECT_TRUE(odon.value(QStringLiteral("pin")).isNull()) << "no slow hash any more";
    EXPECT_FALSE(
        odon.value(QStringLiteral("pinlenyomat")).toString().contains(QStringLiteral("0T1")));
    // Another store's key gives another digest.
    EXPECT_NE(PinDigest(QByteArray(kPinKeyBytes, 'x'), QStringLiteral("0T1")),
              PinDigest(key, QStringLiteral("0T1")));
    // An edit with an empty PIN leaves out both PIN columns, so the stored values are kept.
    const QVariantMap kept = WaiterValues(f.db, QStringLiteral("Kati"), QString(), false);
    EXPECT_FALSE(kept.contains(QStringLiteral("pin")));
    EXPECT_FALSE(kept.contains(QStringLiteral("pinlenyomat")));
}

TEST(WaiterPin, APinAnotherWaiterHasIsRefusedInEitherForm) {
    TestDataFolder f;
    // Waiter 1 still has the older slow hash, waiter 2 the digest.
    ExecSql(f.db,
            QStringLiteral("INSERT INTO pincer (pincer, pincer_nev, pin, pinlenyomat) VALUES "
                           "(1, 'Anna', ?, NULL), (2, 'Béla', NULL, ?), (3, 'Cili', NULL, NULL);"),
            {HashPin("1111"), PinDigest(StorePinKey(f.db), QStringLiteral("2580"))});
    // pin is the PIN being checked. waiter is the waiter who would get it, -1 for a new one. free
    // is the expected result of WaiterPinFree.
    const struct {
        const char* pin;
        int waiter;
        bool free;
    } cases[] = {
        {"1111", -1, false}, {"1111", 3, false}, {"1111", 1, true}, // own PIN kept
        {"2580", -1, false}, {"2580", 1, false}, {"2580", 2, true},
        {"2581", -1, true},  {"", 3, true},
    };
    int refusals = 0;
    // A PIN is free only if no other waiter holds it, in either stored form. A waiter's own PIN
    // counts as free for that waiter, and an empty PIN is always free in these cases.
    for (const auto& c : cases) {
        EXPECT_EQ(WaiterPinFree(f.app, QString::fromUtf8(c.pin), c.waiter), c.free)
            << c.pin << " for " << c.waiter;
        // Each refusal must record exactly one error, which is checked against this count below.
        refusals += c.free ? 0 : 1;
    }
    EXPECT_EQ(
        f.ui.texts(ScriptedDialogs::Kind::Error),
        QStringList(refusals, QStringLiteral("Ezt a PIN kódot már egy másik pincér használja.")));
    // The store itself keeps digests unique.
    EXPECT_THROW(ExecSql(f.db,
                         QStringLiteral("UPDATE pincer SET pinlenyomat = ? WHERE pincer = 3;"),
                         {PinDigest(StorePinKey(f.db), QStringLiteral("2580"))}),
                 DbError);
}

TEST(WaiterPin, TheKeyKeptByAConnectionIsNotCarriedToAnotherStore) {
    TestDataFolder first;
    TestDataFolder second;
    // Test stores are copies of one template: the second gets a key of its own.
    ExecSql(second.db, QStringLiteral("UPDATE rendszer SET ertek = ? WHERE nev = ?;"),
            {NewSecretKeyHex(kPinKeyBytes), QString::fromLatin1(kPinKeyName)});
    // After the update, the two stores hold different keys.
    ASSERT_NE(StorePinKey(first.db), StorePinKey(second.db));
    const auto giveSecondsWaiterPin = [&second](const char* pin) {
        ExecSql(second.db,
                QStringLiteral("INSERT INTO pincer (pincer, pincer_nev, pinlenyomat) VALUES "
                               "(7, 'Hetes', ?);"),
                {PinDigest(StorePinKey(second.db), QString::fromLatin1(pin))});
    };
    giveSecondsWaiterPin("4711");
    // The first store's connection has read its key; opened again on the
    // second store, it finds and refuses by the second store's key.
    EXPECT_EQ(FindWaiterByCleanPin(first.db, QStringLiteral("4711")), -1);
    first.db.close();
    // Once reopened on the second store, the connection uses that store's key. It finds waiter 7,
    // refuses the PIN for waiter 1 and reports the second store's key.
    OpenDataFolder(first.db, second.store());
    EXPECT_EQ(FindWaiterByCleanPin(first.db, QStringLiteral("4711")), 7);
    EXPECT_EQ(OtherWaiterWithPin(first.db, QStringLiteral("4711"), 1), 7);
    EXPECT_EQ(StorePinKey(first.db), StorePinKey(second.db));
}

// FoldForSearch uppercases and strips accents, including the double acute. Digits, commas, % and _
// are kept, and an empty string stays empty.
TEST(ListSearch, FoldIgnoresCaseAndHungarianAccents) {
    const std::pair<const char*, const char*> cases[] = {
        {"Túrós rétes", "TUROS RETES"},
        {"árvíztűrő tükörfúrógép", "ARVIZTURO TUKORFUROGEP"},
        {"ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP", "ARVIZTURO TUKORFUROGEP"},
        {"Sör 0,5", "SOR 0,5"},
        {"õszi û", "OSZI U"}, // stand-ins of other code pages
        {"50% _x_", "50% _X_"},
        {"", ""}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(FoldForSearch(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
    // ContainsPattern folds the text, escapes _ and % with a backslash and wraps the result in %
    // for a LIKE match.
    EXPECT_EQ(ContainsPattern(QStringLiteral("rét_%")), QStringLiteral("%RET\\_\\%%"));
}

// Digits, ASCII letters and the Hungarian accented letters start a type-to-search. Space,
// punctuation, tab and other accented letters do not.
TEST(ListSearch, TypeToSearchKeysAndPrefixLocate) {
    for (QChar c : QStringLiteral("09azAZáéíóöőúüűÁŐŰ"))
        EXPECT_TRUE(IsTypeToSearchKey(c)) << QString(c).toStdString();
    for (QChar c : QStringLiteral(" -*äñ\t"))
        EXPECT_FALSE(IsTypeToSearchKey(c)) << QString(c).toStdString();

    const QVector<QVariant> names = {QStringLiteral("adag"), QStringLiteral("Bögre"),
                                     QStringLiteral("ÖSSZES"), QStringLiteral("üveg")};
    // LocatePrefix returns the index of the first value whose folded text starts with the folded
    // prefix, or -1. "o" finds "ÖSSZES" and not "Bögre", because it matches the start only.
    EXPECT_EQ(LocatePrefix(names, QStringLiteral("b")), 1);
    EXPECT_EQ(LocatePrefix(names, QStringLiteral("bö")), 1);
    EXPECT_EQ(LocatePrefix(names, QStringLiteral("ö")), 2);
    EXPECT_EQ(LocatePrefix(names, QStringLiteral("ÜV")), 3);
    EXPECT_EQ(LocatePrefix(names, QStringLiteral("x")), -1);
    // Accents are ignored both ways.
    EXPECT_EQ(LocatePrefix(names, QStringLiteral("bog")), 1);
    EXPECT_EQ(LocatePrefix(names, QStringLiteral("o")), 2);
    EXPECT_EQ(LocatePrefix(names, QStringLiteral("uv")), 3);
    EXPECT_EQ(LocatePrefix(names, QStringLiteral("Ádag")), 0);

    const QVector<QVariant> prices = {QVariant(250.0), QVariant(1200.0), QVariant(1250.5)};
    // Numbers are compared in their text form with a decimal comma. "12" hits 1200 first, "1250,"
    // reaches 1250.5, and text that cannot begin a number finds nothing.
    EXPECT_EQ(LocatePrefix(prices, QStringLiteral("12")), 1);
    EXPECT_EQ(LocatePrefix(prices, QStringLiteral("1250,")), 2);
    EXPECT_EQ(LocatePrefix(prices, QStringLiteral("sör")), -1);
}
