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

#include <QDir>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlRecord>
#include <stdexcept>

namespace {

struct ExportFailure : std::runtime_error {
    explicit ExportFailure(const QString& m) : std::runtime_error(m.toStdString()), message(m) {}
    QString message;
};

bool IsMemoValue(const QVariant& v) {
    if (v.typeId() != QMetaType::QString)
        return false;
    const QString s = v.toString();
    return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r'));
}

QString Statement(const QString& select) {
    QString s = select.trimmed();
    while (s.endsWith(QLatin1Char(';')))
        s.chop(1);
    return s;
}

int RowCount(Database& db, const QString& select) {
    return db
        .value(QStringLiteral("SELECT COUNT(*) FROM (%1\n) AS zo_export;").arg(Statement(select)))
        .toInt();
}

bool Ticked(const ExportOptions& o, int field) {
    return field < int(o.ticked.size()) && o.ticked[size_t(field)];
}

QString CellText(const QVariant& v, const ExportOptions& o) {
    if (IsBlobValue(v))
        return QStringLiteral("BLOB");
    if (IsMemoValue(v)) {
        if (!o.memoFields)
            return QStringLiteral("BLOB");
        QString joined = v.toString()
                             .split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))
                             .join(QLatin1Char('|'));
        return joined.replace(o.delimiter, QLatin1Char(','));
    }
    return StoreValueText(v);
}

void WriteLine(QSaveFile& out, const QString& line) {
    const QByteArray bytes = ToWin1250(line) + "\r\n";
    if (out.write(bytes) != bytes.size())
        throw ExportFailure(out.errorString());
}

void ExportText(RowStream& q, int fields, const QStringList& labels, const ExportOptions& o,
                int rows, Progress& progress) {
    QSaveFile out(o.fileName);
    if (!out.open(QIODevice::WriteOnly))
        throw ExportFailure(out.errorString());
    const QString& qual = o.qualifier;
    const QSqlRecord& rec = q.record();
    QString header;
    if (!o.noHeader) {
        for (int f = 0; f < fields; ++f) {
            if (Ticked(o, f)) {
                const QString title =
                    o.fieldNames || f >= labels.size() ? rec.fieldName(f) : labels[f];
                header += qual + title + qual + o.delimiter;
            }
        }
    }
    WriteLine(out, header);
    progress.start(rows);
    int done = 0;
    while (!progress.stopRequested() && q.next()) {
        QString line;
        for (int f = 0; f < fields; ++f) {
            if (Ticked(o, f))
                line += qual + CellText(q.value(f), o) + qual + o.delimiter;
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
    return list[index >= 0 && index < 4 ? index : 0];
}

QString ExportQualifier(int index) {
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
    if (!ConfirmOutputTarget(app, options.fileName))
        return false;
    const bool worksheet = IsWorksheetName(options.fileName);
    try {
        const int rows = RowCount(app.db, select);
        RowStream q(app.db, Statement(select));
        const int fields = q.record().count();
        if (worksheet)
            ExportWorksheet(q, fields, labels, options, rows, progress);
        else
            ExportText(q, fields, labels, options, rows, progress);
    } catch (const DbError& e) {
        progress.finish();
        app.ui.ErrorBox(QStringLiteral("Hiba: ") + e.message());
        return false;
    } catch (const ExportFailure& e) {
        progress.finish();
        app.ui.ErrorBox(QStringLiteral("Hiba: ") + e.message);
        return false;
    }
    progress.finish();
    if (!worksheet)
        app.ui.InfoBox(QDir::toNativeSeparators(options.fileName) + QStringLiteral(" file kész."));
    return true;
}
