/*
 * Holds the item master-data operations. They build list queries, read rows, edit recipes, create
 * small portions and format the text lists. The query builders return SQL with bound parameters
 * for a list source, and only whitelisted or checked names are spliced into the text.
 * MakeSmallPortion does its read, inserts and recipe copy inside one UnitOfWork, committing only
 * at the end. The list bodies pad and align each field so that a wide line adds up to the layout's
 * width.
 */
#include "masterdata/Items.h"

#include "core/Dialogs.h"

#include "core/AppContext.h"
#include "core/Database.h"
#include "core/Format.h"
#include "core/InputLimits.h"
#include "core/ListSearch.h"
#include "core/RowPost.h"
#include "core/RowReader.h"
#include "core/Schema.h"
#include "core/Settings.h"
#include "core/SqlHelpers.h"
#include "core/TextUtil.h"
#include "core/UnitOfWork.h"

#include <cmath>

namespace {

QString amount(double v, const char* pattern) {
    return FormatNumber(v, QString::fromLatin1(pattern));
}

} // namespace

const QStringList& ItemSortFields() {
    static const QStringList fields = {QStringLiteral("cikkszam"),  QStringLiteral("cikkszam_nev"),
                                       QStringLiteral("afakulcs"),  QStringLiteral("ar"),
                                       QStringLiteral("kellar"),    QStringLiteral("vankedv"),
                                       QStringLiteral("vanszerviz")};
    return fields;
}

ListQuery PriceListQuery(const QString& searchText, const QString& sortField) {
    // A sort field outside ItemSortFields falls back to cikkszam, so only whitelisted names reach
    // ORDER BY.
    const QString sort =
        ItemSortFields().contains(sortField) ? sortField : QStringLiteral("cikkszam");
    QStringList lines = {QStringLiteral("SELECT * FROM cikkszam"), QStringLiteral("WHERE"),
                         QStringLiteral("ORDER")};
    ListQuery q;
    SetWhere(lines, QStringLiteral("(torolve='N')"));
    if (!searchText.isEmpty()) {
        AppendWhere(lines, QStringLiteral(" AND ((%1) OR (%2))")
                               .arg(FoldedContains(QStringLiteral("cikkszam")),
                                    FoldedContains(QStringLiteral("cikkszam_nev"))));
        const QString pattern = ContainsPattern(searchText);
        q.params = {pattern, pattern};
    }
    // Text columns, the Y/N flags included, are sorted by UPPER so that letter case does not split
    // the order. Price and VAT sort by raw value. For example, "ar" gives "ar, cikkazon", while
    // "cikkszam_nev" gives "UPPER(cikkszam_nev), cikkazon".
    const bool text = sort != QStringLiteral("ar") && sort != QStringLiteral("afakulcs");
    q.sql = SetOrderBy(lines, text ? QStringLiteral("UPPER(%1), cikkazon").arg(sort)
                                   : QStringLiteral("%1, cikkazon").arg(sort));
    return q;
}

QVariantMap NewItemValues(const TBeall& beall) {
    const QString zero = QStringLiteral("0");
    // The unit and the VAT key come from the settings. The printer columns start as the text "0".
    return {{QStringLiteral("mert"), beall.mert},
            {QStringLiteral("ar"), 0.0},
            {QStringLiteral("afakulcs"), beall.defafakulcs},
            {QStringLiteral("torolve"), QStringLiteral("N")},
            {QStringLiteral("kellar"), QStringLiteral("N")},
            {QStringLiteral("port1"), zero},
            {QStringLiteral("port2"), zero},
            {QStringLiteral("port3"), zero},
            {QStringLiteral("port4"), zero},
            {QStringLiteral("vankedv"), QStringLiteral("I")},
            {QStringLiteral("vanszerviz"), QStringLiteral("I")},
            {QStringLiteral("kategoria"), QString()},
            {QStringLiteral("pgepgyujto"), QString()}};
}

double RoundHalfEven(double v) {
    // Cut the binary noise first: a product meant to be x.5 rounds as a half.
    const double cleaned = std::round(v * 1e6) / 1e6;
    const double lower = std::floor(cleaned);
    const double diff = cleaned - lower;
    if (diff > 0.5)
        return lower + 1;
    if (diff < 0.5)
        return lower;
    // On an exact half, the even neighbour is chosen: 2.5 gives 2 and 3.5 gives 4. For -2.5, floor
    // gives -3, and fmod(-3, 2) is -1, so the result is -2.
    return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1;
}

QString SmallPortionText(const QString& text, const QString& suffix, int width) {
    // Room is left for the whole suffix. For example, "PIZZA12" with "K" and width 6 gives
    // "PIZZAK". If the suffix is longer than the width, the text is dropped entirely and only the
    // suffix remains.
    return text.left(qMax(0, width - int(suffix.size()))) + suffix;
}

int MakeSmallPortion(AppContext& app, int cikkazon) {
    Database& db = app.db;
    UnitOfWork uow(db);
    QSqlQuery old = db.exec(QStringLiteral("SELECT cikkszam, cikkszam_nev, mert, ar, afakulcs, "
                                           "port1, port2, port3, port4 FROM cikkszam "
                                           "WHERE cikkazon = ?;"),
                            {cikkazon});
    const RowReader oldField(old);
    if (!old.next())
        throw DbError(QStringLiteral("A tétel nem található: %1").arg(cikkazon));
    const int key = NextId(db, QStringLiteral("cikkazon"), QStringLiteral("cikkszam"));
    // The price is the old price times the small-portion ratio. For example, 450 with a ratio of
    // 0.7 gives 315.
    const double price = RoundHalfEven(oldField["ar"].toDouble() * app.beall.KisAdagAr);
    const QString code =
        SmallPortionText(oldField["cikkszam"].toString(), QStringLiteral("K"),
                         ColumnWidth(QStringLiteral("cikkszam"), QStringLiteral("cikkszam")));
    const QString name =
        SmallPortionText(oldField["cikkszam_nev"].toString(), QStringLiteral(" kis adag"),
                         ColumnWidth(QStringLiteral("cikkszam"), QStringLiteral("cikkszam_nev")));
    // The cut code can coincide with an existing item's code, which is why it is checked before
    // anything is inserted.
    CheckUniqueValues(db, QStringLiteral("cikkszam"), QStringLiteral("cikkazon"),
                      {{QStringLiteral("cikkszam"), code}}, key,
                      {{QStringLiteral("cikkszam"), QStringLiteral("Azonosító")}});
    db.exec(QStringLiteral("INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, mert, ar, "
                           "afakulcs, port1, port2, port3, port4, torolve) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'N');"),
            {key, code, name, oldField["mert"], price, oldField["afakulcs"], oldField["port1"],
             oldField["port2"], oldField["port3"], oldField["port4"]});
    // INSERT ... SELECT copies every recipe row under the new key, with its quantities unchanged.
    db.exec(QStringLiteral("INSERT INTO cikkgyujto (cikkazon, gyujto, db) "
                           "SELECT ?, gyujto, db FROM cikkgyujto WHERE cikkazon = ?;"),
            {key, cikkazon});
    // The commit comes after both inserts, so the item and its recipe are written together or not
    // at all.
    uow.commit();
    return key;
}

bool RecipeHasCollector(Database& db, int cikkazon, int gyujto) {
    return SqlInt(db,
                  QStringLiteral("SELECT COUNT(*) FROM cikkgyujto WHERE cikkazon=? AND gyujto=?;"),
                  0, {cikkazon, gyujto}) > 0;
}

QString RecipeDuplicateText() {
    return QStringLiteral("Ez az alapanyag már szerepel a cikk receptúrájában.");
}

void AddRecipeRow(Database& db, int cikkazon, int gyujto, double quantity) {
    if (RecipeHasCollector(db, cikkazon, gyujto))
        throw DbError(RecipeDuplicateText());
    // The duplicate check and the insert are separate statements, and a duplicate throws before
    // the insert is reached.
    ExecSql(db, QStringLiteral("INSERT INTO cikkgyujto (cikkazon,gyujto,db) VALUES (?,?,?);"),
            {cikkazon, gyujto, quantity});
}

void RemoveRecipeRow(Database& db, int cikkazon, int gyujto) {
    ExecSql(db, QStringLiteral("DELETE FROM cikkgyujto WHERE (cikkazon=?) AND (gyujto=?);"),
            {cikkazon, gyujto});
}

RecipeTotals ItemRecipeTotals(Database& db, int cikkazon) {
    QSqlQuery q =
        db.exec(QStringLiteral("SELECT COUNT(cikkgyujto.gyujto) AS tetel, "
                               "SUM(cikkgyujto.db*gyujto.ar) AS ar FROM cikkgyujto INNER JOIN "
                               "gyujto ON (cikkgyujto.gyujto=gyujto.gyujto) "
                               "WHERE cikkgyujto.cikkazon=?;"),
                {cikkazon});
    const RowReader field(q);
    RecipeTotals t;
    // An aggregate without GROUP BY yields one row even for an empty recipe. In that case COUNT is
    // 0 and SUM is null, so cost stays a null QVariant.
    if (q.next()) {
        t.count = field["tetel"].toInt();
        t.cost = field["ar"];
    }
    return t;
}

void SoftDeleteItem(Database& db, int cikkazon) {
    ExecSql(db, QStringLiteral("UPDATE cikkszam SET torolve = 'I' WHERE cikkazon = ?;"),
            {cikkazon});
}

QStringList PriceListBody(const std::vector<PriceListRow>& rows, const TextListLayout& layout) {
    QStringList out;
    const int w = layout.width;
    if (!layout.narrow)
        out << QStringLiteral("kód  név       ") + layout.gap +
                   QStringLiteral("                      ár");
    for (const PriceListRow& r : rows) {
        if (layout.narrow)
            out << PadText(r.name, 19) + RightAlign(amount(r.price, "######0"), 5);
        else
            out << PadText(r.code, 5) + PadText(r.name, qMax(0, w - 12)) +
                       RightAlign(amount(r.price, "######0.0"), 7);
    }
    return out;
}

QStringList CostListBody(Database& db, const TextListLayout& layout) {
    QSqlQuery q = db.exec(QStringLiteral(
        "SELECT cikkszam.cikkszam, cikkszam.cikkszam_nev, cikkszam.ar AS eladas, "
        "SUM(cikkgyujto.db * gyujto.ar) AS bekerules FROM cikkszam LEFT OUTER JOIN cikkgyujto "
        "ON (cikkszam.cikkazon = cikkgyujto.cikkazon) LEFT OUTER JOIN gyujto ON "
        "(cikkgyujto.gyujto = gyujto.gyujto) GROUP BY cikkszam.cikkszam, "
        "cikkszam.cikkszam_nev, cikkszam.ar;"));
    const RowReader field(q);
    QStringList out;
    const int w = layout.width;
    if (!layout.narrow)
        out << QStringLiteral("kód  név       ") + layout.gap +
                   QStringLiteral("        bekerülés eladás");
    while (q.next()) {
        const QString code = field["cikkszam"].toString();
        const QString name = field["cikkszam_nev"].toString();
        const double sale = field["eladas"].toDouble();
        const double cost = field["bekerules"].toDouble();
        if (layout.narrow) {
            // In narrow mode each item takes two lines: the name, then cost and sale prices in 17
            // + 7 characters.
            out << PadText(name, 24);
            out << RightAlign(amount(cost, "######0.0"), 17) +
                       RightAlign(amount(sale, "######0.0"), 7);
        } else {
            // A wide line adds up to the layout width. For width 40 this is 5 + 21 + 7 + 7.
            out << PadText(code, 5) + PadText(name, qMax(0, w - 19)) +
                       RightAlign(amount(cost, "######0.0"), 7) +
                       RightAlign(amount(sale, "######0.0"), 7);
        }
    }
    return out;
}

int AskAndAddRecipeRow(AppContext& app, int cikkazon) {
    const int collector = app.ui.PickCollector(-1);
    // A negative pick means the chooser was cancelled.
    if (collector < 0)
        return -1;
    // The duplicate is refused before the quantity is asked, so the user does not type a quantity
    // in vain.
    if (RecipeHasCollector(app.db, cikkazon, collector)) {
        app.ui.ErrorBox(RecipeDuplicateText());
        return -1;
    }
    double quantity = 0;
    // The prompt repeats until CheckStockQuantity returns an empty refusal. The last typed value
    // is passed back in as the next prompt's start value.
    for (;;) {
        if (!app.ui.AskNumber(QStringLiteral("Mennyiség megadás"),
                              QStringLiteral("Adja meg a mennyiséget"), quantity))
            return -1;
        const QString refusal = CheckStockQuantity(quantity);
        if (refusal.isEmpty())
            break;
        app.ui.ErrorBox(refusal);
    }
    // AddRecipeRow checks for the duplicate again and can throw DbError.
    AddRecipeRow(app.db, cikkazon, collector, quantity);
    return collector;
}

ListQuery RecipeQuery(int cikkazon) {
    return {QStringLiteral(
                "SELECT cikkgyujto.cikkazon, cikkgyujto.gyujto, cikkgyujto.db, gyujto.gyujto_kod, "
                "gyujto.gyujto_nev FROM cikkgyujto INNER JOIN gyujto ON "
                "(cikkgyujto.gyujto=gyujto.gyujto) WHERE cikkgyujto.cikkazon=? ORDER BY 4;"),
            {cikkazon}};
}

QStringList ItemColumnValues(Database& db, const QString& column) {
    // A column name cannot be bound as a parameter, so it is checked as an identifier before it is
    // spliced into the statement.
    RequireIdentifier(column);
    return ReadColumnValues(
        db, {QStringLiteral("SELECT DISTINCT %1 FROM cikkszam ORDER BY 1;").arg(column), {}});
}

QVariantMap ReadItemRow(Database& db, int cikkazon) {
    const ListRows r = ReadList(
        db, {QStringLiteral("SELECT * FROM cikkszam WHERE cikkazon = ? AND torolve = 'N';"),
             {cikkazon}});
    QVariantMap row;
    // A missing or deleted item returns an empty map.
    if (r.rows.isEmpty())
        return row;
    // The map pairs each field name with the value in the same position of the first row.
    for (int i = 0; i < r.fields.size(); ++i)
        row.insert(r.fields[i], r.rows.first()[i]);
    return row;
}
