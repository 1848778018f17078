/*
 * Imports item master lines from a semicolon-separated file into the cikkszam table, and fetches
 * such files over HTTP. ImportColumnsOfHeader reads the first line into numbered columns.
 * ImportItems unticks the columns the table cannot take, then, for each later line, looks the item
 * up by its code and either updates the ticked columns or inserts a new item with defaults,
 * checking the ntak columns read back when any are imported. All lines run inside one UnitOfWork
 * that is committed only after the last; the first LineError or DbError stops the import and
 * reports the line number. ImportLogLines formats the counts and new items for a log, and
 * DownloadFile saves a URL through a network module looked up on first use.
 */
#include "tools/ItemImport.h"

#include "core/AppContext.h"
#include "core/Database.h"
#include "core/Dialogs.h"
#include "core/ModuleLoader.h"
#include "core/RowReader.h"
#include "core/Schema.h"
#include "core/SqlDialect.h"
#include "core/SqlHelpers.h"
#include "core/TextUtil.h"
#include "core/UnitOfWork.h"
#include "core/network/NetworkModule.h"
#include "masterdata/NtakMapping.h"
#include "tools/ImportNumber.h"
#include "tools/Progress.h"

#include <QCoreApplication>
#include <QSaveFile>

namespace {

const QString kTable = QStringLiteral("cikkszam");
// Header fields after the 50th are never read.
constexpr int kMaxHeaderFields = 50;
// Prices are whole forints in practice; this keeps every sum of a bill exact.
constexpr double kMaxPrice = 999999999.0;
constexpr double kMaxVatRate = 100.0;
// The largest 32-bit signed integer, so an Int column's value fits an int.
constexpr double kMaxWhole = 2147483647.0;

// A refused value, thrown inside one line and caught by ImportItems, which adds the line number to
// the message.
struct LineError {
    QString message;
};

QString Field(const QString& line, int n) {
    return FieldOf(QStringLiteral(";"), line, n);
}

// Spreadsheets write rows of empty cells ("; ;;") as well as empty lines.
bool IsEmptyLine(const QString& line) {
    // Example: "; ;;" splits into four fields that are all blank after trimming, so it is skipped
    // like an empty line.
    for (const QString& field : line.split(QLatin1Char(';')))
        if (!field.trimmed().isEmpty())
            return false;
    return true;
}

double MaximumOf(const ColumnDef& c) {
    // afakulcs is capped at 100, other Int columns at the 32-bit maximum, and every other column
    // at kMaxPrice.
    if (c.name == QLatin1String("afakulcs"))
        return kMaxVatRate;
    return c.type == ColType::Int ? kMaxWhole : kMaxPrice;
}

// The value a column gets from a field, or an invalid value to leave it
// alone. Throws LineError naming the field when the value is unusable.
QVariant ColumnValue(const ColumnDef& c, const ImportColumn& ic, const QString& field) {
    const QString text = field.trimmed();
    // A blank field gives an invalid QVariant: the column is then left out of the update and keeps
    // its default on insert.
    if (text.isEmpty())
        return {};
    auto refuse = [&ic](const QString& why) {
        // The message names the field by its number and column name before the reason.
        return LineError{QStringLiteral("%1. mező (%2): %3").arg(ic.field).arg(ic.name, why)};
    };
    switch (c.type) {
    case ColType::Char:
        if (c.name == QLatin1String("torolve")) {
            const QString flag = text.toUpper();
            // The flag is compared upper-cased and stored that way, so "i" is stored as "I".
            if (flag != QLatin1String("I") && flag != QLatin1String("N"))
                throw refuse(
                    QStringLiteral("\"%1\" nem érvényes, a törlés jele csak I vagy N lehet.")
                        .arg(text.left(30)));
            return flag;
        }
        // The NTAK codes are capitals; the line's mapping is checked whole
        // once it is written (CheckNtakMapping).
        if (c.name.startsWith(QLatin1String("ntak")))
            return text.toUpper().left(c.width);
        // A longer text is cut to the column width without an error.
        return text.left(c.width);
    case ColType::Int:
    case ColType::Float: {
        const ImportNumber n = ReadImportNumber(text, c.type == ColType::Int, MaximumOf(c));
        if (!n.value)
            throw refuse(n.problem);
        if (c.type == ColType::Int)
            return qlonglong(*n.value);
        return *n.value;
    }
    default:
        // Columns of other types take nothing from the file.
        return {};
    }
}

// Columns and values of one line, in the order of the tick list.
struct LineValues {
    QStringList names;
    QVariantList values;
    // An absent column gives an invalid QVariant, which toString turns into an empty text.
    QVariant of(const QString& name) const {
        const qsizetype i = names.indexOf(name);
        return i < 0 ? QVariant() : values[i];
    }
};

// Holds the database, table definition and header columns of one import; nextKey is the next key
// to hand out once the first insert has asked for one.
struct Writer {
    Database& db;
    const TableDef& table;
    const std::vector<ImportColumn>& columns;
    double defaultVatRate;
    int nextKey = 0;

    // The ticked fields of a line. The item code is written exactly as it
    // was looked up, so a second import of the same file finds it again.
    LineValues values(const QString& line, const QString& key) const {
        LineValues out;
        // Only ticked columns known to the table definition are taken; when two fields name the
        // same column, the first with a usable value wins.
        for (const ImportColumn& ic : columns) {
            if (!ic.ticked)
                continue;
            const ColumnDef* c = table.column(ic.name);
            if (!c)
                continue;
            const QVariant v =
                c->name == kTable ? QVariant(key) : ColumnValue(*c, ic, Field(line, ic.field));
            if (!v.isValid() || out.names.contains(c->name))
                continue;
            out.names << c->name;
            out.values << v;
        }
        return out;
    }

    void update(int key, const LineValues& v) const {
        if (v.names.isEmpty())
            return;
        QStringList sets;
        for (const QString& n : v.names)
            sets << n + QStringLiteral(" = ?");
        QVariantList params = v.values;
        params << key;
        // Example: names ar and torolve give "SET ar = ?, torolve = ?" bound with the price, the
        // flag and then the key.
        db.run(QStringLiteral("UPDATE cikkszam SET %1 WHERE cikkazon = ?;").arg(sets.join(", ")),
               params);
    }

    // A new item: the defaults of a new price-list item, then the line's values.
    int add(const LineValues& v) {
        // NextId is asked only once per Writer; later new items count on from there, for example
        // 120, then 121.
        if (nextKey == 0)
            nextKey = NextId(db, QStringLiteral("cikkazon"), kTable);
        const int key = nextKey++;
        const QString zero = QStringLiteral("0");
        LineValues row;
        row.names = {
            QStringLiteral("cikkazon"),   QStringLiteral("ar"),      QStringLiteral("torolve"),
            QStringLiteral("kellar"),     QStringLiteral("port1"),   QStringLiteral("port2"),
            QStringLiteral("port3"),      QStringLiteral("port4"),   QStringLiteral("vankedv"),
            QStringLiteral("vanszerviz"), QStringLiteral("afakulcs")};
        row.values = {key,  0.0,  QStringLiteral("N"), QStringLiteral("N"), zero,          zero,
                      zero, zero, QStringLiteral("I"), QStringLiteral("I"), defaultVatRate};
        // A line value replaces the default of the same column; any other column is appended after
        // the defaults.
        for (qsizetype i = 0; i < v.names.size(); ++i) {
            const qsizetype at = row.names.indexOf(v.names[i]);
            if (at >= 0) {
                row.values[at] = v.values[i];
            } else {
                row.names << v.names[i];
                row.values << v.values[i];
            }
        }
        // Every column is bound through a placeholder, one ? per name.
        db.run(
            QStringLiteral("INSERT INTO cikkszam (%1) VALUES (%2);")
                .arg(row.names.join(QStringLiteral(", ")),
                     QStringList(row.names.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
            row.values);
        return key;
    }
};

bool ImportsNtakMapping(const std::vector<ImportColumn>& columns) {
    for (const ImportColumn& c : columns)
        if (c.ticked && c.name.startsWith(QLatin1String("ntak")))
            return true;
    return false;
}

// The item's NTAK mapping as the line left it (with what the item had
// before): an invalid pair, unit or amount fails the line and names it.
void CheckNtakMapping(Database& db, int key) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT ntakfokat, ntakalkat, ntakegyseg, ntakmennyiseg "
                                         "FROM cikkszam WHERE cikkazon = ?;"),
                          {key});
    // A missing row leaves nothing to check.
    if (!q.next())
        return;
    const RowReader field(q);
    QVariantMap row;
    for (const char* name : {"ntakfokat", "ntakalkat", "ntakegyseg", "ntakmennyiseg"})
        row.insert(QString::fromLatin1(name), field[QString::fromLatin1(name)]);
    // Reading the row back after the write lets columns the line left blank take part in the check
    // with the item's earlier values.
    const QString refusal = NtakMappingRefusal(row);
    if (!refusal.isEmpty())
        throw LineError{QStringLiteral("NTAK besorolás: ") + refusal};
}

} // namespace

std::vector<ImportColumn> ImportColumnsOfHeader(const QString& headerLine) {
    std::vector<ImportColumn> out;
    for (int n = 1; n <= kMaxHeaderFields; ++n) {
        // Names are trimmed and lowercased; a blank header cell is left out, but the other columns
        // keep their own numbers, so field n still matches the n-th field of each data line.
        const QString name = Field(headerLine, n).trimmed().toLower();
        if (!name.isEmpty())
            out.push_back({name, n, true});
    }
    return out;
}

std::optional<ImportResult> ImportItems(AppContext& app, const QStringList& lines,
                                        std::vector<ImportColumn>& columns, bool onlyNew,
                                        Progress& progress) {
    const TableDef& table = *FindTable(kTable);
    const QStringList stored = app.db.columns(kTable);
    for (ImportColumn& c : columns) {
        // Re-keying items would break recipes and order lines: the key stays.
        if (!stored.contains(c.name, Qt::CaseInsensitive) || !table.column(c.name) ||
            c.name == QLatin1String("cikkazon"))
            c.ticked = false;
    }
    int keyField = 0;
    for (const ImportColumn& c : columns) {
        // The first field named cikkszam holds the code; a later field of that name is not used
        // for the lookup.
        if (c.name == kTable && keyField == 0)
            keyField = c.field;
    }
    if (keyField == 0) {
        app.ui.ErrorBox(QStringLiteral("Nem található cikkszám az állományban. [cikkszam]"));
        return std::nullopt;
    }
    const int maxCode = table.column(kTable)->width;
    // The dialect's exact text match is bound with the code twice; MIN picks the lowest key when
    // several items share the code.
    const QString lookup = QStringLiteral("SELECT MIN(cikkazon) FROM cikkszam WHERE %1;")
                               .arg(app.db.dialect().exactTextMatch(kTable));

    const bool checkNtak = ImportsNtakMapping(columns);
    ImportResult result;
    Writer writer{app.db, table, columns, app.beall.defafakulcs};
    // The first line is the header, so n lines hold n - 1 data lines; an empty list gives 0.
    const int count = int(lines.size()) - 1;
    progress.start(std::max(count, 0));
    int lineNo = 1;
    try {
        UnitOfWork unit(app.db);
        // lineNo is the 1-based line of the file and is what the error box reports; it is declared
        // before the try so the catch blocks can read it.
        for (lineNo = 2; lineNo <= lines.size(); ++lineNo) {
            const QString& line = lines[lineNo - 1];
            progress.step(lineNo - 1);
            if (IsEmptyLine(line))
                continue;
            const QString key = Field(line, keyField);
            // The code must not be blank; its length is then checked untrimmed against the column
            // width.
            if (key.trimmed().isEmpty())
                throw LineError{QStringLiteral("hiányzik a cikkszám.")};
            if (key.size() > maxCode)
                throw LineError{
                    QStringLiteral("%1. mező (cikkszam): a cikkszám legfeljebb %2 karakter lehet, "
                                   "ez %3 karakteres.")
                        .arg(keyField)
                        .arg(maxCode)
                        .arg(key.size())};
            // The values are read before the lookup, so an unusable field fails the line even when
            // onlyNew would skip the item.
            const LineValues values = writer.values(line, key);
            const QVariant found = app.db.value(lookup, {key, key});
            if (!found.isNull()) {
                // With onlyNew, an existing item is skipped and counted nowhere.
                if (onlyNew)
                    continue;
                writer.update(found.toInt(), values);
                if (checkNtak)
                    CheckNtakMapping(app.db, found.toInt());
                ++result.updated;
                continue;
            }
            const int added = writer.add(values);
            if (checkNtak)
                CheckNtakMapping(app.db, added);
            ++result.added;
            // Each new item is logged as code;name, with an empty name when the line had none.
            result.newItems << values.of(kTable).toString() + QLatin1Char(';') +
                                   values.of(QStringLiteral("cikkszam_nev")).toString();
        }
        // The commit is reached only after every line has passed; any throw leaves the loop before
        // it.
        unit.commit();
    } catch (const DbError& e) {
        progress.finish();
        app.ui.ErrorBox(
            QStringLiteral("Hiba az import %1. sorában, a cikktörzs nem változott:\r\n%2")
                .arg(lineNo)
                .arg(e.message()));
        return std::nullopt;
    } catch (const LineError& e) {
        progress.finish();
        app.ui.ErrorBox(
            QStringLiteral("Hiba az import %1. sorában, a cikktörzs nem változott:\r\n%2")
                .arg(lineNo)
                .arg(e.message));
        return std::nullopt;
    }
    progress.finish();
    return result;
}

QStringList ImportLogLines(const ImportResult& result, const QDate& today) {
    // Example: one updated and two added items give the date, a blank line, the two counts, a
    // blank line, the heading, a blank line, then the two code;name lines.
    QStringList out = {today.toString(QStringLiteral("yyyy.MM.dd")),
                       QString(),
                       QStringLiteral("Frissített cikkek száma: %1").arg(result.updated),
                       QStringLiteral("Új cikkek száma: %1").arg(result.added),
                       QString(),
                       QStringLiteral("Új cikkek:"),
                       QString()};
    out << result.newItems;
    return out;
}

bool DownloadFile(AppContext& app, const QUrl& url, const QString& file) {
    const QString scheme = url.scheme().toLower();
    // Only http and https are accepted, in any letter case; an invalid URL is refused before any
    // file is created.
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        app.ui.ErrorBox(QStringLiteral("A file linkje csak http:// vagy https:// cím lehet."));
        return false;
    }
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) {
        app.ui.ErrorBox(QStringLiteral("File létrehozási hiba"));
        return false;
    }
    // Qt Network is opened here, by the first download (see NetworkModule.h).
    static const auto httpGet =
        reinterpret_cast<HttpGetFn>(ModuleFunction(kNetworkModule, kHttpGet));
    if (!httpGet) {
        // cancelWriting leaves any existing file at that path as it was.
        out.cancelWriting();
        app.ui.ErrorBox(QStringLiteral("A program hálózati modulja (%1) nem tölthető be, a "
                                       "program telepítése hiányos.")
                            .arg(QString::fromLatin1(kNetworkModule)));
        return false;
    }
    bool writeFailed = false;
    QString reason;
    const bool failed = !httpGet(url, 30000, out, writeFailed, reason);
    if (failed) {
        out.cancelWriting();
        app.ui.ErrorBox(QStringLiteral("Hiba letöltés közben: Kiszolgáló nem elérhető, vagy\r\n"
                                       "speciális proxibeállítások szükségesek\r\n") +
                        reason);
        return false;
    }
    // A write error reported by httpGet and a failed commit give the same file-creation box; the
    // commit is what replaces the target.
    if (writeFailed || !out.commit()) {
        app.ui.ErrorBox(QStringLiteral("File létrehozási hiba"));
        return false;
    }
    return true;
}
