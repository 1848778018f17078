#include "tools/ItemImport.h"

#include "core/AppContext.h"
#include "core/Database.h"
#include "core/Dialogs.h"
#include "core/RowReader.h"
#include "core/Schema.h"
#include "core/SqlHelpers.h"
#include "core/TextUtil.h"
#include "core/UnitOfWork.h"
#include "tools/Progress.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>

namespace {

const QString kTable = QStringLiteral("cikkszam");
constexpr int kMaxHeaderFields = 50;

struct LineError {
    QString message;
};

QString Field(const QString& line, int n) {
    return FieldOf(QStringLiteral(";"), line, n);
}

// The value a column gets from a field, or an invalid value to leave it alone.
QVariant ColumnValue(const ColumnDef& c, const QString& field) {
    const QString text = field.trimmed();
    if (text.isEmpty())
        return {};
    switch (c.type) {
    case ColType::Char:
        return text.left(c.width);
    case ColType::Int:
        return ParseWhole(text);
    case ColType::Float:
        return ParseNumber(text);
    default:
        return {};
    }
}

struct Writer {
    Database& db;
    const TableDef& table;
    const std::vector<ImportColumn>& columns;

    // Column names and values of the ticked fields of a line.
    std::pair<QStringList, QVariantList> values(const QString& line) const {
        QStringList names;
        QVariantList params;
        for (const ImportColumn& ic : columns) {
            if (!ic.ticked)
                continue;
            const ColumnDef* c = table.column(ic.name);
            const QVariant v = c ? ColumnValue(*c, Field(line, ic.field)) : QVariant();
            if (!v.isValid())
                continue;
            names << c->name;
            params << v;
        }
        return {names, params};
    }

    void update(int key, const QString& line) const {
        auto [names, params] = values(line);
        if (names.isEmpty())
            return;
        QStringList sets;
        for (const QString& n : names)
            sets << n + QStringLiteral(" = ?");
        params << key;
        db.exec(QStringLiteral("UPDATE cikkszam SET %1 WHERE cikkazon = ?;").arg(sets.join(", ")),
                params);
    }

    int add(const QString& line) const {
        const int key = NextId(db, QStringLiteral("cikkazon"), kTable);
        db.exec(QStringLiteral("INSERT INTO cikkszam (cikkazon, ar, torolve, kellar, port1, port2, "
                               "port3, port4, vankedv, vanszerviz) "
                               "VALUES (?, 0, 'N', 'N', '0', '0', '0', '0', 'I', 'I');"),
                {key});
        update(key, line);
        return key;
    }
};

} // namespace

std::vector<ImportColumn> ImportColumnsOfHeader(const QString& headerLine) {
    std::vector<ImportColumn> out;
    for (int n = 1; n <= kMaxHeaderFields; ++n) {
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
        if (c.name == kTable)
            keyField = c.field;
    }
    if (keyField == 0) {
        app.ui.ErrorBox(QStringLiteral("Nem található cikkszám az állományban. [cikkszam]"));
        return std::nullopt;
    }

    ImportResult result;
    const Writer writer{app.db, table, columns};
    const int count = int(lines.size()) - 1;
    progress.start(std::max(count, 0));
    int lineNo = 1;
    try {
        UnitOfWork unit(app.db);
        for (lineNo = 2; lineNo <= lines.size(); ++lineNo) {
            const QString& line = lines[lineNo - 1];
            progress.step(lineNo - 1);
            if (line.trimmed().isEmpty())
                continue;
            const QString key = Field(line, keyField);
            if (key.trimmed().isEmpty())
                throw LineError{QStringLiteral("hiányzik a cikkszám.")};
            const QVariant found = app.db.value(
                QStringLiteral("SELECT MIN(cikkazon) FROM cikkszam WHERE cikkszam = ?;"), {key});
            if (!found.isNull()) {
                if (onlyNew)
                    continue;
                writer.update(found.toInt(), line);
                ++result.updated;
                continue;
            }
            const int added = writer.add(line);
            ++result.added;
            QSqlQuery q = app.db.exec(
                QStringLiteral("SELECT cikkszam, cikkszam_nev FROM cikkszam WHERE cikkazon = ?;"),
                {added});
            const RowReader field(q);
            if (q.next())
                result.newItems << field["cikkszam"].toString() + QLatin1Char(';') +
                                       field["cikkszam_nev"].toString();
            q.finish();
        }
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
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        app.ui.ErrorBox(QStringLiteral("A file linkje csak http:// vagy https:// cím lehet."));
        return false;
    }
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) {
        app.ui.ErrorBox(QStringLiteral("File létrehozási hiba"));
        return false;
    }
    QNetworkAccessManager net;
    QNetworkRequest request(url);
    request.setTransferTimeout(30000);
    QNetworkReply* reply = net.get(request);
    bool writeFailed = false;
    QObject::connect(reply, &QNetworkReply::readyRead, [&] {
        const QByteArray chunk = reply->readAll();
        if (out.write(chunk) != chunk.size())
            writeFailed = true;
    });
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    const QByteArray rest = reply->readAll();
    if (out.write(rest) != rest.size())
        writeFailed = true;
    const bool failed = reply->error() != QNetworkReply::NoError;
    const QString reason = reply->errorString();
    reply->deleteLater();
    if (failed) {
        out.cancelWriting();
        app.ui.ErrorBox(QStringLiteral("Hiba letöltés közben: Kiszolgáló nem elérhető, vagy\r\n"
                                       "speciális proxibeállítások szükségesek\r\n") +
                        reason);
        return false;
    }
    if (writeFailed || !out.commit()) {
        app.ui.ErrorBox(QStringLiteral("File létrehozási hiba"));
        return false;
    }
    return true;
}
