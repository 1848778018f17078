/*
 * Checks the NTAK code tables and the item mapping layer against a fresh store. Rows go straight
 * into cikkszam and kategoria through ExecSql. LoadItemNtak, ItemNtakMapping, NtakMappingRefusal,
 * SetItemsNtakMapping and ListUnmappedItemsOnce are then read back, mostly through describe, so
 * each expectation is one "main/sub amount unit" string. Each test builds its own TestDataFolder,
 * so no rows or store values carry over from one test to the next.
 */
#include "TestDataFolder.h"
#include "core/DbError.h"
#include "core/NtakCodes.h"
#include "core/SqlHelpers.h"
#include "core/StoreValues.h"
#include "masterdata/NtakMapping.h"

#include <gtest/gtest.h>

using Kind = ScriptedDialogs::Kind;

namespace {

// Inserts one item at price 100. A default QVariant becomes NULL in its column, so leaving main,
// sub, unit or amount out means the item has none of its own. The name is the code plus " neve",
// which NtakProblemLines prints after the code, as in "ADO12 ADO12 neve: ...".
void addItem(Database& db, int key, const QString& code, const QString& category,
             const QVariant& main = {}, const QVariant& sub = {}, const QVariant& unit = {},
             const QVariant& amount = {}, double vat = 27, const char* deleted = "N") {
    ExecSql(db,
            QStringLiteral("INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, ar, afakulcs, "
                           "kategoria, ntakfokat, ntakalkat, ntakegyseg, ntakmennyiseg, torolve) "
                           "VALUES (?, ?, ?, 100, ?, ?, ?, ?, ?, ?, ?);"),
            {key, code, code + QStringLiteral(" neve"), vat, category, main, sub, unit, amount,
             QString::fromLatin1(deleted)});
}

// Inserts one category row; items refer to it by the kategoria_nev text, not by the integer key.
void addCategory(Database& db, int key, const QString& name, const QString& main,
                 const QString& sub, const QVariant& unit = {}, const QVariant& amount = {}) {
    ExecSql(db,
            QStringLiteral("INSERT INTO kategoria (kategoria, kategoria_nev, ntakfokat, ntakalkat, "
                           "ntakegyseg, ntakmennyiseg) VALUES (?, ?, ?, ?, ?, ?);"),
            {key, name, main, sub, unit, amount});
}

QString describe(const NtakMapping& m) {
    return QStringLiteral("%1/%2 %3 %4")
        .arg(m.mainCategory, m.subCategory, QString::number(m.amount.toDouble()), m.unit);
}

} // namespace

// Names are compared exactly: lower-case names and a subcategory under another main category are
// refused, and an empty subcategory never makes a pair.
TEST(NtakCodes, PairsUnitsVatAndPaymentMethodsAreTheInterfacesOwn) {
    struct Pair {
        const char* main;
        const char* sub;
        bool valid;
    } pairs[] = {{"ETEL", "FOETEL_KORETTEL", true},
                 {"ALKOHOLOSITAL", "PARLAT", true},
                 {"ALKMENTESITAL_HELYBEN", "KAVE", true},
                 {"ALKMENTESITAL_NEM_HELYBEN", "SZENSAVAS_UDITO", true},
                 {"EGYEB", "KEDVEZMENY", true},
                 // A subcategory of another main category, unknown or lower-case names.
                 {"ALKMENTESITAL_NEM_HELYBEN", "KAVE", false},
                 {"ETEL", "SOR", false},
                 {"ital", "SOR", false},
                 {"alkoholosital", "SOR", false},
                 {"ETEL", "", false},
                 {"", "", false}};
    for (const Pair& p : pairs)
        EXPECT_EQ(ntak::IsValidPair(p.main, p.sub), p.valid) << p.main << " " << p.sub;
    // The order of Units() is checked here as well as its members.
    EXPECT_EQ(ntak::Units(), (QStringList{"DARAB", "LITER", "KILOGRAMM", "EGYSEG"}));

    struct Vat {
        double rate;
        bool exempt;
        const char* code;
    } vats[] = {{5, false, "A_5"},           {18, false, "B_18"}, {27, false, "C_27"},
                {27.0000001, false, "C_27"}, {0, false, "E_0"},   {0, true, "D_AJT"},
                {12, false, nullptr},        {-5, false, nullptr}};
    // VatCode maps 27.0000001 to C_27, so rates match within a tolerance. A rate of 0 gives E_0,
    // or D_AJT when exempt, while 12 and -5 give no value. The text is compared only when both
    // sides have one, because the has_value check already catches a mismatch.
    for (const Vat& v : vats) {
        const std::optional<QString> code = ntak::VatCode(v.rate, v.exempt);
        EXPECT_EQ(code.has_value(), v.code != nullptr) << v.rate;
        if (code && v.code) {
            EXPECT_EQ(*code, v.code) << v.rate;
        }
    }

    struct Pay {
        PaymentKind kind;
        const char* code;
    } pays[] = {{PaymentKind::CashHuf, "KESZPENZHUF"}, {PaymentKind::CashEur, "KESZPENZEUR"},
                {PaymentKind::BankCard, "BANKKARTYA"}, {PaymentKind::SzepCard, "SZEPKARTYA"},
                {PaymentKind::Voucher, "VOUCHER"},     {PaymentKind::Transfer, "ATUTALAS"},
                {PaymentKind::Other, "EGYEB"},         {PaymentKind::Credit, "EGYEB"},
                {PaymentKind::Room, "SZOBAHITEL"},     {PaymentKind::Rounding, "KEREKITES"}};
    // Every kind's code must also be in PaymentMethodCodes(); Credit and Other both give EGYEB.
    for (const Pay& p : pays) {
        EXPECT_EQ(ntak::PaymentMethodCode(p.kind), p.code) << p.code;
        EXPECT_TRUE(ntak::PaymentMethodCodes().contains(ntak::PaymentMethodCode(p.kind)));
    }
    // A second argument overrides the default: Credit with "ATUTALAS" gives "ATUTALAS" instead of
    // EGYEB.
    EXPECT_EQ(ntak::PaymentMethodCode(PaymentKind::Credit, QStringLiteral("ATUTALAS")),
              QStringLiteral("ATUTALAS"));
}

// Items take the pair and the unit of the category named by their category
// code unless they have their own; what cannot be reported is named.
TEST(NtakMapping, ItemsInheritFromTheirCategoryAndTheProblemsAreNamed) {
    TestDataFolder f;
    // The spaces and the lower case are deliberate: items with "ITAL" and "Ital" still find this
    // category, so the lookup trims and ignores case.
    addCategory(f.db, 1, QStringLiteral(" ital "), QStringLiteral("ALKOHOLOSITAL"),
                QStringLiteral("SOR"), QStringLiteral("LITER"), 0.5);
    addCategory(f.db, 2, QStringLiteral("ETEL"), QStringLiteral("ETEL"), QStringLiteral("FOETEL"));
    // A category whose own pair is invalid; HIBAS inherits it and is reported.
    addCategory(f.db, 3, QStringLiteral("ROSSZ"), QStringLiteral("ETEL"), QStringLiteral("SOR"));

    addItem(f.db, 1, "SOR", "ITAL");
    addItem(f.db, 2, "PALI", "Ital", "ALKOHOLOSITAL", "PARLAT", "LITER", 0.04);
    addItem(f.db, 3, "GULYAS", "etel");
    addItem(f.db, 4, "TORTA", "ETEL", "ETEL", "DESSZERT", "DARAB");
    // No category and no pair of its own, so nothing can be inherited.
    addItem(f.db, 5, "SEMMI", "");
    addItem(f.db, 6, "KEVERT", "ETEL", "ETEL", "KAVE");
    addItem(f.db, 7, "HIBAS", "ROSSZ");
    addItem(f.db, 8, "FEL", "", "ETEL");
    // A 12% rate has no VAT code, so the item is reported although its mapping is valid.
    addItem(f.db, 9, "ADO12", "ETEL", {}, {}, {}, {}, 12);
    // An amount of its own of 0 stays 0 and is not replaced by the default 1.
    addItem(f.db, 10, "NULLA", "", "ETEL", "SNACK", "KILOGRAMM", 0);
    // Deleted ('I'), so it is absent from LoadItemNtak: 12 items give 11 cases.
    addItem(f.db, 11, "TOROLT", "", {}, {}, {}, {}, 27, "I");
    // A rate of 0 has the code E_0, so this item has no problem.
    addItem(f.db, 12, "ADO0", "ETEL", {}, {}, {}, {}, 0);

    struct Case {
        const char* code;
        const char* mapping;
        const char* problem;
    } cases[] = {
        {"ADO0", "ETEL/FOETEL 1 DARAB", ""},
        {"ADO12", "ETEL/FOETEL 1 DARAB", "a(z) 12%-os áfakulcsnak nincs NTAK-kódja"},
        {"FEL", "ETEL/ 1 DARAB", "érvénytelen NTAK besorolás: ETEL / (nincs)"},
        {"GULYAS", "ETEL/FOETEL 1 DARAB", ""},
        {"HIBAS", "ETEL/SOR 1 DARAB", "érvénytelen NTAK besorolás: ETEL / SOR"},
        // An own pair is never mixed with the category's.
        {"KEVERT", "ETEL/KAVE 1 DARAB", "érvénytelen NTAK besorolás: ETEL / KAVE"},
        {"NULLA", "ETEL/SNACK 0 KILOGRAMM", "a mennyiség (0) nem pozitív"},
        {"PALI", "ALKOHOLOSITAL/PARLAT 0.04 LITER", ""},
        {"SEMMI", "/ 1 DARAB", "nincs NTAK fő- és alkategóriája"},
        {"SOR", "ALKOHOLOSITAL/SOR 0.5 LITER", ""},
        // A unit of its own without an amount is one of that unit.
        {"TORTA", "ETEL/DESSZERT 1 DARAB", ""},
    };
    // With false every undeleted item comes back in code order, which the cases follow. Each item
    // carries its effective mapping and an empty problem when it can be reported.
    const std::vector<ItemNtak> all = LoadItemNtak(f.db, false);
    ASSERT_EQ(all.size(), std::size(cases));
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].code, cases[i].code);
        EXPECT_EQ(describe(all[i].effective), cases[i].mapping) << cases[i].code;
        EXPECT_EQ(all[i].problem, cases[i].problem) << cases[i].code;
        // Loading one item by key must give the same effective mapping as the list load.
        EXPECT_EQ(describe(ItemNtakMapping(f.db, all[i].cikkazon)), cases[i].mapping)
            << cases[i].code;
    }
    QStringList problems;
    // With true only the items with a problem come back, still in code order.
    for (const ItemNtak& i : LoadItemNtak(f.db, true))
        problems << i.code;
    EXPECT_EQ(problems, (QStringList{"ADO12", "FEL", "HIBAS", "KEVERT", "NULLA", "SEMMI"}));
    // The limit 2 keeps the first two lines and folds the other 4 of the 6 into one "... és még 4
    // tétel" line.
    EXPECT_EQ(NtakProblemLines(LoadItemNtak(f.db, true), 2),
              (QStringList{"ADO12 ADO12 neve: a(z) 12%-os áfakulcsnak nincs NTAK-kódja",
                           "FEL FEL neve: érvénytelen NTAK besorolás: ETEL / (nincs)",
                           "... és még 4 tétel"}));
    // A deleted item is still mapped for its old bills.
    EXPECT_EQ(describe(ItemNtakMapping(f.db, 11)), "/ 1 DARAB");
}

// NtakMappingRefusal takes a row keyed by column name and returns the refusal text, or an empty
// string when the values may be saved.
TEST(NtakMapping, EditWindowsRefuseHalfOrInvalidMappings) {
    // Builds an edit-window row; amount is a QVariant so that null, empty text, comma text and
    // double can all be tried.
    auto row = [](const char* main, const char* sub, const char* unit, QVariant amount) {
        return QVariantMap{{"ntakfokat", QString::fromLatin1(main)},
                           {"ntakalkat", QString::fromLatin1(sub)},
                           {"ntakegyseg", QString::fromLatin1(unit)},
                           {"ntakmennyiseg", amount}};
    };
    struct Case {
        QVariantMap values;
        QString refusal;
    } cases[] = {
        {row("", "", "", {}), ""},
        {row("", "", "", QString()), ""},
        {row("ETEL", "LEVES", "", {}), ""},
        {row("ALKOHOLOSITAL", "PARLAT", "LITER", QStringLiteral("0,04")), ""},
        {row("ALKOHOLOSITAL", "PARLAT", "LITER", 0.04), ""},
        {row("", "LEVES", "", {}), "Adja meg az NTAK főkategóriát is."},
        {row("ETEL", "", "", {}), "Adja meg az NTAK alkategóriát is."},
        {row("ITAL", "SOR", "", {}), "Ismeretlen NTAK főkategória: ITAL"},
        {row("ETEL", "SOR", "", {}), "A(z) SOR alkategória nem tartozik a(z) ETEL főkategóriához."},
        {row("", "", "DECI", {}), "Ismeretlen NTAK mértékegység: DECI"},
        {row("", "", "LITER", QStringLiteral("-1")), "Az NTAK mennyiség csak pozitív szám lehet."},
        {row("", "", "LITER", QStringLiteral("x")), "Az NTAK mennyiség csak pozitív szám lehet."},
        {row("", "", "", 2), "Az NTAK mennyiséghez adja meg a mértékegységét is."},
    };
    // The expected texts show which check speaks for each case, for example the unit check before
    // the amount check for "DECI".
    for (const Case& c : cases)
        EXPECT_EQ(NtakMappingRefusal(c.values), c.refusal)
            << c.values.value("ntakfokat").toString().toStdString() << " "
            << c.values.value("ntakalkat").toString().toStdString();
}

// SetItemsNtakMapping writes one mapping to every listed key or throws.
TEST(NtakMapping, BulkSettingWritesManyItemsAtOnceOrNone) {
    TestDataFolder f;
    // Item 1 has a unit and amount of its own but no pair.
    addItem(f.db, 1, "A", "", {}, {}, "LITER", 0.33);
    addItem(f.db, 2, "B", "");
    addItem(f.db, 3, "C", "");

    // The mapping fields are main, sub, unit and amount in that order. Item 3 is outside the key
    // list and stays unmapped.
    SetItemsNtakMapping(f.db, {1, 2},
                        {QStringLiteral("ALKMENTESITAL_NEM_HELYBEN"),
                         QStringLiteral("SZENSAVAS_UDITO"), QString(), QVariant()});
    // Without a unit the items keep theirs.
    EXPECT_EQ(describe(ItemNtakMapping(f.db, 1)),
              "ALKMENTESITAL_NEM_HELYBEN/SZENSAVAS_UDITO 0.33 LITER");
    EXPECT_EQ(describe(ItemNtakMapping(f.db, 2)),
              "ALKMENTESITAL_NEM_HELYBEN/SZENSAVAS_UDITO 1 DARAB");
    EXPECT_EQ(describe(ItemNtakMapping(f.db, 3)), "/ 1 DARAB");

    // The text "0,1" with a decimal comma is stored as 0.1 on both items, replacing item 2's
    // default unit.
    SetItemsNtakMapping(f.db, {2, 3},
                        {QStringLiteral("ALKOHOLOSITAL"), QStringLiteral("BOR"),
                         QStringLiteral("LITER"), QStringLiteral("0,1")});
    EXPECT_EQ(describe(ItemNtakMapping(f.db, 2)), "ALKOHOLOSITAL/BOR 0.1 LITER");
    EXPECT_EQ(describe(ItemNtakMapping(f.db, 3)), "ALKOHOLOSITAL/BOR 0.1 LITER");

    // In order: a unit and amount without a pair, a pair outside its main category, and an amount
    // of 0.
    const NtakMapping refused[] = {
        {QString(), QString(), QStringLiteral("LITER"), 1.0},
        {QStringLiteral("ETEL"), QStringLiteral("BOR"), QString(), QVariant()},
        {QStringLiteral("ETEL"), QStringLiteral("LEVES"), QStringLiteral("LITER"), 0.0},
    };
    // Each refusal throws DbError and leaves item 1, the first key, with its earlier mapping, so
    // no part of the batch is written.
    for (const NtakMapping& m : refused) {
        EXPECT_THROW(SetItemsNtakMapping(f.db, {1, 2, 3}, m), DbError) << describe(m).toStdString();
        EXPECT_EQ(describe(ItemNtakMapping(f.db, 1)),
                  "ALKMENTESITAL_NEM_HELYBEN/SZENSAVAS_UDITO 0.33 LITER");
    }
}

// ListUnmappedItemsOnce lists items only while the store value named kNtakListPendingName is "I",
// and it resets that value.
TEST(NtakMapping, TheFirstStartAfterTheUpgradeListsTheUnmappedItemsOnce) {
    TestDataFolder f;
    addItem(f.db, 1, "KV", "", "ALKMENTESITAL_HELYBEN", "KAVE");
    addItem(f.db, 2, "LEVES", "");
    // A new store was never upgraded: nothing to list.
    EXPECT_FALSE(ListUnmappedItemsOnce(f.app));

    // Setting "I" stands for the state after an upgrade; KV has a valid pair, LEVES has none.
    SetStoreValue(f.db, QString::fromLatin1(kNtakListPendingName), QStringLiteral("I"));
    EXPECT_TRUE(ListUnmappedItemsOnce(f.app));
    // Exactly one Info message names LEVES with its problem, leaves out the mapped KV and points
    // to the "NTAK besorolás" window.
    const QStringList infos = f.ui.texts(Kind::Info);
    ASSERT_EQ(infos.size(), 1);
    EXPECT_TRUE(infos[0].contains("LEVES LEVES neve: nincs NTAK fő- és alkategóriája"));
    EXPECT_FALSE(infos[0].contains("KV"));
    EXPECT_TRUE(infos[0].contains("NTAK besorolás"));
    // The first call already reset the flag, so the second returns false and adds no message.
    EXPECT_FALSE(ListUnmappedItemsOnce(f.app));
    EXPECT_EQ(f.ui.texts(Kind::Info).size(), 1);

    // Every item mapped: the flag goes without a word.
    SetStoreValue(f.db, QString::fromLatin1(kNtakListPendingName), QStringLiteral("I"));
    // Mapping LEVES leaves no item to list.
    ExecSql(f.db,
            "UPDATE cikkszam SET ntakfokat = 'ETEL', ntakalkat = 'LEVES' WHERE cikkazon = 2;");
    EXPECT_FALSE(ListUnmappedItemsOnce(f.app));
    // The flag is set to "N" even though nothing was shown, so later calls find nothing pending.
    EXPECT_EQ(StoreValue(f.db, QString::fromLatin1(kNtakListPendingName)), "N");
}
