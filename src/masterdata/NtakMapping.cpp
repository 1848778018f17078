/*
 * Works out how items are classified for the NTAK data supply: an item's own four columns
 * (ntakfokat, ntakalkat, ntakegyseg, ntakmennyiseg) are merged with those of its category into the
 * effective mapping, which is then checked against the codes of core/NtakCodes.h. The category is
 * found by matching the item's kategoria to the category names, trimmed and upper-cased, and the
 * lookup is built once per load call. NtakMappingRefusal checks what an edit window would write,
 * and SetItemsNtakMapping runs the same check before its bulk update. ListUnmappedItemsOnce clears
 * a store flag in its own unit of work before it shows the list, so the list appears on one start
 * only.
 */
#include "masterdata/NtakMapping.h"

#include "core/AppContext.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "core/Dialogs.h"
#include "core/Format.h"
#include "core/NtakCodes.h"
#include "core/RowReader.h"
#include "core/StoreValues.h"
#include "core/UnitOfWork.h"

#include <QHash>

namespace {

// Column names, used as keys of the value maps that NtakMappingRefusal reads and
// SetItemsNtakMapping builds.
const QString kMain = QStringLiteral("ntakfokat");
const QString kSub = QStringLiteral("ntakalkat");
const QString kUnit = QStringLiteral("ntakegyseg");
const QString kAmount = QStringLiteral("ntakmennyiseg");

// Trimmed, so a value of blanks counts as empty everywhere in this file.
QString text(const QVariant& v) {
    return v.toString().trimmed();
}

// A NULL amount stays a null QVariant, so EffectiveNtakMapping can tell "not set" (counted as 1)
// from a stored number; any other value is turned into a double.
NtakMapping ReadMapping(const RowReader& field) {
    const QVariant amount = field["ntakmennyiseg"];
    return {text(field["ntakfokat"]), text(field["ntakalkat"]), text(field["ntakegyseg"]),
            amount.isNull() ? QVariant() : QVariant(amount.toDouble())};
}

QString CategoryKey(const QString& name) {
    return name.trimmed().toUpper();
}

// The categories' mappings by their upper-cased names; the first of two
// rows of the same name wins.
QHash<QString, NtakMapping> CategoryMappings(Database& db) {
    QHash<QString, NtakMapping> out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT kategoria_nev, ntakfokat, ntakalkat, ntakegyseg, "
                                         "ntakmennyiseg FROM kategoria ORDER BY kategoria;"));
    const RowReader field(q);
    while (q.next()) {
        const QString key = CategoryKey(field["kategoria_nev"].toString());
        // Rows with a blank name are skipped; because of ORDER BY kategoria, the row with the
        // lowest key wins among rows of the same name.
        if (!key.isEmpty() && !out.contains(key))
            out.insert(key, ReadMapping(field));
    }
    return out;
}

// An amount as the windows give it (text with a decimal comma) or stored;
// 0 when it is no number.
double AmountOf(const QVariant& amount) {
    bool ok = false;
    // Text uses a comma as the decimal separator: "0,04" becomes 0.04. Text that is not a number,
    // such as "abc", fails the conversion and gives 0, as does a null value.
    const double v =
        amount.typeId() == QMetaType::QString
            ? amount.toString().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok)
            : amount.toDouble(&ok);
    return ok ? v : 0;
}

// An amount that cannot be read yields 0 and so is never positive.
bool Positive(const QVariant& amount) {
    return AmountOf(amount) > 0;
}

} // namespace

// The pair comes whole from one side: an own mapping with only a main category still counts as
// having a pair, so the category's sub category is not borrowed and the result fails the pair
// check. Unit and amount also come together from the first side that has a unit, so an own amount
// without an own unit is ignored. Example: own empty and category with a unit but a null amount
// gives the category's pair and unit with amount 1.0.
NtakMapping EffectiveNtakMapping(const NtakMapping& own, const NtakMapping& category) {
    NtakMapping out;
    const NtakMapping& pair = own.hasPair() ? own : category;
    out.mainCategory = pair.mainCategory;
    out.subCategory = pair.subCategory;
    const NtakMapping* unit = !own.unit.isEmpty()        ? &own
                              : !category.unit.isEmpty() ? &category
                                                         : nullptr;
    if (unit) {
        out.unit = unit->unit;
        out.amount = unit->amount.isNull() ? QVariant(1.0) : unit->amount;
    } else {
        // Neither side sets a unit: the item is reported as one piece.
        out.unit = QString::fromLatin1(ntak::kPiece);
        out.amount = 1.0;
    }
    return out;
}

QString NtakMappingProblem(const NtakMapping& m, double vatRate) {
    // The mapping's own problems come first, so the VAT message is shown only for a mapping that
    // is otherwise complete.
    if (QString problem = NtakMappingProblem(m); !problem.isEmpty())
        return problem;
    if (!ntak::VatCode(vatRate, false))
        return QStringLiteral("a(z) %1%-os áfakulcsnak nincs NTAK-kódja")
            .arg(FormatGeneral(vatRate));
    return {};
}

QString NtakMappingProblem(const NtakMapping& m) {
    // Only when both are empty is the pair called missing; with one of them empty, the
    // invalid-pair message shows "(nincs)" in its place.
    if (m.mainCategory.isEmpty() && m.subCategory.isEmpty())
        return QStringLiteral("nincs NTAK fő- és alkategóriája");
    if (!ntak::IsValidPair(m.mainCategory, m.subCategory))
        return QStringLiteral("érvénytelen NTAK besorolás: %1 / %2")
            .arg(m.mainCategory.isEmpty() ? QStringLiteral("(nincs)") : m.mainCategory,
                 m.subCategory.isEmpty() ? QStringLiteral("(nincs)") : m.subCategory);
    if (!ntak::IsUnit(m.unit))
        return QStringLiteral("ismeretlen NTAK mértékegység: %1").arg(m.unit);
    // EffectiveNtakMapping never leaves the amount null when it sets a unit, so this fails only
    // for a stored or typed amount that is zero, negative or not a number.
    if (!Positive(m.amount))
        return QStringLiteral("a mennyiség (%1) nem pozitív").arg(m.amount.toString());
    return {};
}

QString NtakMappingRefusal(const QVariantMap& values) {
    const QString main = text(values.value(kMain));
    const QString sub = text(values.value(kSub));
    const QString unit = text(values.value(kUnit));
    const QVariant amount = values.value(kAmount);
    // The pair checks run only when at least one half is given; all four fields empty is accepted,
    // since the item then inherits from its category.
    if (!main.isEmpty() || !sub.isEmpty()) {
        if (main.isEmpty())
            return QStringLiteral("Adja meg az NTAK főkategóriát is.");
        if (!ntak::FindMainCategory(main))
            return QStringLiteral("Ismeretlen NTAK főkategória: %1").arg(main);
        if (sub.isEmpty())
            return QStringLiteral("Adja meg az NTAK alkategóriát is.");
        if (!ntak::IsValidPair(main, sub))
            return QStringLiteral("A(z) %1 alkategória nem tartozik a(z) %2 főkategóriához.")
                .arg(sub, main);
    }
    if (!unit.isEmpty() && !ntak::IsUnit(unit))
        return QStringLiteral("Ismeretlen NTAK mértékegység: %1").arg(unit);
    // A blank text typed into the amount field counts as not given, the same as NULL.
    const bool amountGiven = amount.isValid() && !amount.isNull() && !text(amount).isEmpty();
    if (amountGiven && !Positive(amount))
        return QStringLiteral("Az NTAK mennyiség csak pozitív szám lehet.");
    // An amount without a unit is refused because EffectiveNtakMapping takes the amount only from
    // the side that supplies the unit, so it would never be used.
    if (amountGiven && unit.isEmpty())
        return QStringLiteral("Az NTAK mennyiséghez adja meg a mértékegységét is.");
    return {};
}

std::vector<ItemNtak> LoadItemNtak(Database& db, bool onlyProblems) {
    // Read once for the whole list instead of once per item.
    const QHash<QString, NtakMapping> categories = CategoryMappings(db);
    std::vector<ItemNtak> out;
    // Only items with torolve = 'N'; rows sharing a code are ordered by cikkazon.
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT cikkazon, cikkszam, cikkszam_nev, kategoria, afakulcs, ntakfokat, "
                       "ntakalkat, ntakegyseg, ntakmennyiseg FROM cikkszam WHERE torolve = 'N' "
                       "ORDER BY cikkszam, cikkazon;"));
    const RowReader field(q);
    while (q.next()) {
        ItemNtak item;
        item.cikkazon = field["cikkazon"].toInt();
        item.code = field["cikkszam"].toString();
        item.name = field["cikkszam_nev"].toString();
        item.category = field["kategoria"].toString().trimmed();
        item.vatRate = field["afakulcs"].toDouble();
        item.own = ReadMapping(field);
        item.effective =
            EffectiveNtakMapping(item.own, categories.value(CategoryKey(item.category)));
        item.problem = NtakMappingProblem(item.effective, item.vatRate);
        // With onlyProblems, items whose effective mapping passes every check are dropped.
        if (!onlyProblems || !item.problem.isEmpty())
            out.push_back(std::move(item));
    }
    return out;
}

NtakMapping ItemNtakMapping(Database& db, int cikkazon) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT kategoria, ntakfokat, ntakalkat, ntakegyseg, "
                                         "ntakmennyiseg FROM cikkszam WHERE cikkazon = ?;"),
                          {cikkazon});
    // A missing item gives the mapping of two empty ones: no pair, one piece, which
    // NtakMappingProblem then reports as having no categories.
    if (!q.next())
        return EffectiveNtakMapping({}, {});
    const RowReader field(q);
    const NtakMapping own = ReadMapping(field);
    const QString category = CategoryKey(field["kategoria"].toString());
    // The whole category table is read for this single item; ItemNtakMappings reads it once for a
    // whole list.
    return EffectiveNtakMapping(own, CategoryMappings(db).value(category));
}

QHash<int, NtakMapping> ItemNtakMappings(Database& db, const QList<int>& items) {
    QHash<int, NtakMapping> out;
    if (items.isEmpty())
        return out;
    const QHash<QString, NtakMapping> categories = CategoryMappings(db);
    for (int item : items) {
        // A key listed twice is read only once.
        if (out.contains(item))
            continue;
        QSqlQuery q = db.exec(QStringLiteral("SELECT kategoria, ntakfokat, ntakalkat, "
                                             "ntakegyseg, ntakmennyiseg FROM cikkszam WHERE "
                                             "cikkazon = ?;"),
                              {item});
        // A key with no item row is left out of the result instead of getting a default mapping.
        if (!q.next())
            continue;
        const RowReader field(q);
        out.insert(item, EffectiveNtakMapping(
                             ReadMapping(field),
                             categories.value(CategoryKey(field["kategoria"].toString()))));
    }
    return out;
}

void SetItemsNtakMapping(Database& db, const std::vector<int>& items, const NtakMapping& m) {
    const QVariantMap values = {
        {kMain, m.mainCategory}, {kSub, m.subCategory}, {kUnit, m.unit}, {kAmount, m.amount}};
    QString refusal = NtakMappingRefusal(values);
    // The refusal accepts an all-empty pair, since an edit window may leave it to the category;
    // the bulk setter needs one, so that case is refused here.
    if (refusal.isEmpty() && !m.hasPair())
        refusal = QStringLiteral("Adja meg az NTAK fő- és alkategóriát.");
    if (!refusal.isEmpty())
        throw DbError(refusal);
    UnitOfWork uow(db);
    for (int item : items) {
        // Without a unit, the items keep their own unit and amount columns untouched.
        if (m.unit.isEmpty())
            db.exec(QStringLiteral(
                        "UPDATE cikkszam SET ntakfokat = ?, ntakalkat = ? WHERE cikkazon = ?;"),
                    {m.mainCategory, m.subCategory, item});
        else
            db.exec(QStringLiteral("UPDATE cikkszam SET ntakfokat = ?, ntakalkat = ?, "
                                   "ntakegyseg = ?, ntakmennyiseg = ? WHERE cikkazon = ?;"),
                    {m.mainCategory, m.subCategory, m.unit,
                     m.amount.isNull() ? QVariant(1.0) : QVariant(AmountOf(m.amount)), item});
    }
    uow.commit();
}

QStringList NtakProblemLines(const std::vector<ItemNtak>& items, int limit) {
    QStringList out;
    for (const ItemNtak& item : items) {
        if (item.problem.isEmpty())
            continue;
        // Once `limit` lines are listed, every item with a problem is counted and the tail gives
        // the rest. Example: 23 such items and a limit of 20 give 20 lines and "... és még 3
        // tétel"; exactly 20 give no tail, because the loop ends before a 21st is reached.
        if (out.size() == limit) {
            int rest = 0;
            for (const ItemNtak& i : items)
                rest += i.problem.isEmpty() ? 0 : 1;
            out << QStringLiteral("... és még %1 tétel").arg(rest - limit);
            break;
        }
        out << QStringLiteral("%1 %2: %3").arg(item.code, item.name, item.problem);
    }
    return out;
}

bool ListUnmappedItemsOnce(AppContext& app) {
    const QString flag = QString::fromLatin1(kNtakListPendingName);
    // Only the value "I" shows the list; any other value, an empty one included, says nothing.
    if (StoreValue(app.db, flag) != QLatin1String("I"))
        return false;
    {
        // The flag is committed before the list is built, so even a start with nothing to list, or
        // one that fails while showing it, does not list again.
        UnitOfWork uow(app.db);
        SetStoreValue(app.db, flag, QStringLiteral("N"));
        uow.commit();
    }
    return ListUnmappedItems(app);
}

bool ListUnmappedItems(AppContext& app) {
    constexpr int kShown = 20;
    const QStringList lines = NtakProblemLines(LoadItemNtak(app.db, true), kShown);
    // No problem lines: no box, and false.
    if (lines.isEmpty())
        return false;
    app.ui.InfoBox(QStringLiteral("Az NTAK adatszolgáltatáshoz minden tételnek kell NTAK fő- és "
                                  "alkategória. Ezeknél hiányzik vagy hibás:\r\n\r\n") +
                   lines.join(QStringLiteral("\r\n")) +
                   QStringLiteral("\r\n\r\nA Törzsadatok / NTAK besorolás ablakban egyszerre "
                                  "többet is beállíthat."));
    return true;
}
