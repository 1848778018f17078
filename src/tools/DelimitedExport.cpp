/*
 * Exports the rows of a SELECT either as a worksheet or as a delimited text file. ExportResult
 * confirms the target and counts the rows with a wrapped COUNT(*) query. It then opens a RowStream
 * on the same statement and passes it to ExportText or ExportWorksheet, chosen by the file name.
 * ExportText works out each column's FieldKind once from the schema, turns each value into text
 * through CellText and Qualified, and writes Windows-1250 lines into a QSaveFile that replaces the
 * target only on commit. Both writers throw ExportFailure, which ExportResult, like DbError, turns
 * into an error box after finishing the progress.
 */
#include "tools/DelimitedExport.h"

#include "core/AppContext.h"
#include "core/Database.h"
#include "core/Dialogs.h"
#include "core/OutputTarget.h"
#include "core/RowStream.h"
#include "core/Win1250.h"
#include "tools/Progress.h"
#include "tools/ValueText.h"
#include "tools/WorksheetWriter.h"

#include "core/Schema.h"

#include <QDir>
#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlField>
#include <QSqlRecord>
#include <optional>
#include <stdexcept>

namespace {

// Keeps the error-box text as a QString, so it need not be rebuilt from the narrow what() string.
struct ExportFailure : std::runtime_error {
    explicit ExportFailure(const QString& m) : std::runtime_error(m.toStdString()), message(m) {}
    QString message;
};

// What a result column holds, from the store's column type.
enum class FieldKind { Plain, Memo, Date, Unknown };

// Blob columns count as memos and Date columns as dates; every other column type is written as
// plain text.
FieldKind KindOfType(ColType t) {
    switch (t) {
    case ColType::Blob:
        return FieldKind::Memo;
    case ColType::Date:
        return FieldKind::Date;
    default:
        return FieldKind::Plain;
    }
}

// The kind of a result column: its table's column when the engine names the
// table; otherwise the column of that name, when every table that has one
// gives it the same type. A column the store does not know (an expression)
// is Unknown.
FieldKind KindOfField(const QSqlField& f) {
    // Table and column names are lowercased before the lookup, so the schema is matched in lower
    // case only.
    if (!f.tableName().isEmpty()) {
        if (const TableDef* t = FindTable(f.tableName().toLower()))
            if (const ColumnDef* c = t->column(f.name().toLower()))
                return KindOfType(c->type);
    }
    // Fallback example: a column that is Date in both tables that have it gives Date; Date in one
    // and Char in the other gives Unknown; a name no table has gives Unknown.
    std::optional<ColType> type;
    for (const TableDef& t : SchemaTables()) {
        const ColumnDef* c = t.column(f.name().toLower());
        if (!c)
            continue;
        if (type && *type != c->type)
            return FieldKind::Unknown;
        type = c->type;
    }
    return type ? KindOfType(*type) : FieldKind::Unknown;
}

bool HasLineBreak(const QString& s) {
    return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r'));
}

// A null value in a memo column is not a memo, so it falls through to the plain text of a null.
bool IsMemo(FieldKind kind, const QVariant& v) {
    if (kind == FieldKind::Memo)
        return !v.isNull();
    // A text of unknown origin is taken for a memo only by its line breaks.
    return kind == FieldKind::Unknown && v.typeId() == QMetaType::QString &&
           HasLineBreak(v.toString());
}

// A stored date ("yyyy-mm-dd") in the workstation's short date format.
QString DateText(const QVariant& v) {
    // Only the first ten characters are parsed, so a stored date with a time part after it still
    // converts; a value that does not parse keeps its stored text.
    const QDate d = v.typeId() == QMetaType::QDate
                        ? v.toDate()
                        : QDate::fromString(v.toString().left(10), Qt::ISODate);
    return d.isValid() ? QLocale().toString(d, QLocale::ShortFormat) : StoreValueText(v);
}

// A value between qualifiers, a qualifier inside it doubled. Without a
// qualifier, a value holding the delimiter, a quote or a line break is put
// between double quotes all the same, so it never adds a column.
QString Qualified(const QString& text, const ExportOptions& o) {
    // Example with the qualifier "'": it's becomes 'it''s'. With no qualifier and ';' as
    // delimiter, a;b becomes "a;b", and any " inside is doubled the same way.
    QString q = o.qualifier;
    if (q.isEmpty()) {
        if (!text.contains(o.delimiter) && !text.contains(QLatin1Char('"')) && !HasLineBreak(text))
            return text;
        q = QStringLiteral("\"");
    }
    QString inner = text;
    inner.replace(q, q + q);
    return q + inner + q;
}

QString Statement(const QString& select) {
    // Trailing semicolons are cut because the statement is both wrapped as a subquery and run on
    // its own; "SELECT * FROM t;;" becomes "SELECT * FROM t".
    QString s = select.trimmed();
    while (s.endsWith(QLatin1Char(';')))
        s.chop(1);
    return s;
}

int RowCount(Database& db, const QString& select) {
    // The newline before the closing parenthesis keeps a trailing -- comment in the select from
    // hiding it.
    return db
        .value(QStringLiteral("SELECT COUNT(*) FROM (%1\n) AS zo_export;").arg(Statement(select)))
        .toInt();
}

bool Ticked(const ExportOptions& o, int field) {
    // Fields past the end of the tick list count as unticked.
    return field < int(o.ticked.size()) && o.ticked[size_t(field)];
}

QString CellText(const QVariant& v, FieldKind kind, const ExportOptions& o) {
    // A blob outside a memo column is never written out, only the word BLOB.
    if (IsBlobValue(v) && kind != FieldKind::Memo)
        return QStringLiteral("BLOB");
    if (IsMemo(kind, v)) {
        if (!o.memoFields)
            return QStringLiteral("BLOB");
        // Example with ';' as delimiter: "a\r\nb;c" becomes "a|b,c", so a memo neither breaks the
        // line nor adds a column.
        QString joined = v.toString()
                             .split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))
                             .join(QLatin1Char('|'));
        return joined.replace(o.delimiter, QLatin1Char(','));
    }
    if (kind == FieldKind::Date && !v.isNull())
        return DateText(v);
    return StoreValueText(v);
}

void WriteLine(QSaveFile& out, const QString& line) {
    // Any short write aborts the export; the uncommitted QSaveFile is then discarded and an
    // existing target stays as it was.
    const QByteArray bytes = ToWin1250(line) + "\r\n";
    if (out.write(bytes) != bytes.size())
        throw ExportFailure(out.errorString());
}

void ExportText(RowStream& q, int fields, const QStringList& labels, const ExportOptions& o,
                int rows, Progress& progress) {
    QSaveFile out(o.fileName);
    if (!out.open(QIODevice::WriteOnly))
        throw ExportFailure(out.errorString());
    const QSqlRecord& rec = q.record();
    std::vector<FieldKind> kinds;
    // Kinds are decided once from the result's record, not row by row.
    for (int f = 0; f < fields; ++f)
        kinds.push_back(KindOfField(rec.field(f)));
    QString header;
    if (!o.noHeader) {
        for (int f = 0; f < fields; ++f) {
            if (Ticked(o, f)) {
                // Display labels are taken by position; with fieldNames set, or for a field past
                // the end of labels, the engine's field name is used.
                const QString title =
                    o.fieldNames || f >= labels.size() ? rec.fieldName(f) : labels[f];
                // Every ticked title, the last one too, is followed by the delimiter; data lines
                // follow the same pattern.
                header += Qualified(title, o) + o.delimiter;
            }
        }
    }
    // The header line is written even when empty, so with noHeader the data always starts on the
    // second line.
    WriteLine(out, header);
    progress.start(rows);
    int done = 0;
    // A stop request ends the loop between rows; the commit below still runs, so the rows already
    // written are kept.
    while (!progress.stopRequested() && q.next()) {
        QString line;
        for (int f = 0; f < fields; ++f) {
            if (Ticked(o, f))
                line += Qualified(CellText(q.value(f), kinds[size_t(f)], o), o) + o.delimiter;
        }
        WriteLine(out, line);
        progress.step(++done);
    }
    q.close();
    if (!out.commit())
        throw ExportFailure(out.errorString());
}

void ExportWorksheet(RowStream& q, int fields, const QStringList& labels, const ExportOptions& o,
                     int rows, Progress& progress) {
    // Values reach the worksheet writer as they are: no CellText conversion, memo joining or date
    // formatting happens on this path.
    const std::unique_ptr<WorksheetWriter> sheet = MakeWorksheetWriter(o.fileName);
    WorksheetWriter& xls = *sheet;
    const QSqlRecord& rec = q.record();
    QStringList titles;
    for (int f = 0; f < fields; ++f) {
        if (Ticked(o, f))
            titles << (o.fieldNames || f >= labels.size() ? rec.fieldName(f) : labels[f]);
    }
    xls.setHeader(titles);
    progress.start(rows);
    int done = 0;
    while (!progress.stopRequested() && q.next()) {
        QVariantList values;
        for (int f = 0; f < fields; ++f) {
            if (Ticked(o, f))
                values << q.value(f);
        }
        // The writer supplies its own failure text through error(), which becomes the error box's
        // message.
        if (!xls.addRow(values))
            throw ExportFailure(xls.error());
        progress.step(++done);
    }
    q.close();
    if (!xls.finish())
        throw ExportFailure(xls.error());
}

} // namespace

QChar ExportDelimiter(int index) {
    static const QChar list[] = {QLatin1Char(';'), QLatin1Char('\t'), QLatin1Char(','),
                                 QLatin1Char('|')};
    // An index outside 0..3 falls back to the semicolon.
    return list[index >= 0 && index < 4 ? index : 0];
}

QString ExportQualifier(int index) {
    // Index 2 and any other value give no qualifier, so Qualified adds double quotes only where a
    // value needs them.
    switch (index) {
    case 0:
        return QStringLiteral("\"");
    case 1:
        return QStringLiteral("'");
    default:
        return {};
    }
}

QString DefaultExportFileName(const QString& documentsFolder) {
    return QDir(documentsFolder).filePath(QStringLiteral("File001.csv"));
}

bool ExportResult(AppContext& app, const QString& select, const QStringList& labels,
                  const ExportOptions& options, Progress& progress) {
    // Nothing is counted or run when ConfirmOutputTarget refuses the file name.
    if (!ConfirmOutputTarget(app, options.fileName))
        return false;
    const bool worksheet = IsWorksheetName(options.fileName);
    try {
        // The count runs first so the progress has its total before the first row is streamed.
        const int rows = RowCount(app.db, select);
        RowStream q(app.db, Statement(select));
        const int fields = q.record().count();
        if (worksheet)
            ExportWorksheet(q, fields, labels, options, rows, progress);
        else
            ExportText(q, fields, labels, options, rows, progress);
    } catch (const DbError& e) {
        // The progress is finished on every path, error or success, before any box is shown.
        progress.finish();
        app.ui.ErrorBox(QStringLiteral("Hiba: ") + e.message());
        return false;
    } catch (const ExportFailure& e) {
        progress.finish();
        app.ui.ErrorBox(QStringLiteral("Hiba: ") + e.message);
        return false;
    }
    progress.finish();
    app.ui.InfoBox(QDir::toNativeSeparators(options.fileName) + QStringLiteral(" file kész."));
    return true;
}
