// The item import of a large price list (200,000 lines at full scale): every
// line a new item, then the same file again with new prices (every line an
// update). Its time must grow with the file, not with its square: the bare
// side runs the statements the import needs per line (the code lookup and the
// insert or update) in one unit of work, so the ratio stays flat as the file
// grows.
#include "BenchStore.h"
#include "SideBySide.h"
#include "core/SqlDialect.h"
#include "core/UnitOfWork.h"
#include "tools/ItemImport.h"
#include "tools/Progress.h"

#include <algorithm>

namespace {

// 200,000 lines at full scale, fewer on a smaller one; ZO_BENCH_IMPORT_ROWS
// sets the number alone (a quick run at full size needs no full history).
int ImportRows() {
    bool ok = false;
    const int rows = qEnvironmentVariableIntValue("ZO_BENCH_IMPORT_ROWS", &ok);
    if (ok && rows > 0)
        return rows;
    const double scale = BenchSizeFromEnvironment().scale;
    return std::max(1000, int(200000 * std::min(scale, 1.0)));
}

QString Code(int i) {
    return QStringLiteral("K%1").arg(i, 7, 10, QLatin1Char('0'));
}

// The import file: a header and one item per line, prices in the
// workstation's format with a group separator.
QStringList ImportFile(int rows, int priceBase) {
    QStringList lines = {QStringLiteral("cikkszam;cikkszam_nev;ar;afakulcs")};
    lines.reserve(rows + 1);
    for (int i = 1; i <= rows; ++i)
        lines << QStringLiteral("%1;Tétel %2;%3 %4,5;27")
                     .arg(Code(i))
                     .arg(i)
                     .arg(priceBase + i % 9)
                     .arg(i % 1000, 3, 10, QLatin1Char('0'));
    return lines;
}

int MaxKey(Database& db) {
    const QVariant v = db.value(QStringLiteral("SELECT MAX(cikkazon) FROM cikkszam;"));
    return v.isNull() ? 0 : v.toInt();
}

void DropImported(Database& db, int keep) {
    UnitOfWork uow(db);
    db.run(QStringLiteral("DELETE FROM cikkszam WHERE cikkazon > ?;"), {keep});
    uow.commit();
}

QString LookupSql(Database& db) {
    return QStringLiteral("SELECT MIN(cikkazon) FROM cikkszam WHERE %1;")
        .arg(db.dialect().exactTextMatch(QStringLiteral("cikkszam")));
}

double ProgramImport(BenchStore& store, const QStringList& file, int expectedAdded,
                     int expectedUpdated) {
    std::vector<ImportColumn> columns = ImportColumnsOfHeader(file.first());
    std::optional<ImportResult> result;
    const double ms =
        timed([&] { result = ImportItems(store.app, file, columns, false, NoProgress()); });
    const bool ok = result && result->added == expectedAdded &&
                    result->updated == expectedUpdated && store.ui.errors() == 0;
    return ok ? ms : -1;
}

void ImportNewItems(benchmark::State& state, const BenchSetup& s) {
    const int rows = ImportRows();
    const QStringList file = ImportFile(rows, 1);
    BenchStore programStore(s.engine, s.waiterFolder, QStringLiteral("import-new-program"));
    BenchStore bareStore(s.engine, s.waiterFolder, QStringLiteral("import-new-bare"));
    const int programKeep = MaxKey(programStore.db);
    const int bareKeep = MaxKey(bareStore.db);
    Database& db = bareStore.db;
    Bare lookup(db, LookupSql(db));
    Bare insert(db, QStringLiteral("INSERT INTO cikkszam (cikkazon, ar, torolve, kellar, port1, "
                                   "port2, port3, port4, vankedv, vanszerviz, afakulcs, cikkszam, "
                                   "cikkszam_nev) VALUES (?, ?, 'N', 'N', '0', '0', '0', '0', "
                                   "'I', 'I', ?, ?, ?);"));
    const Side program = [&] {
        const double ms = ProgramImport(programStore, file, rows, 0);
        DropImported(programStore.db, programKeep);
        return ms;
    };
    const Side bare = [&] {
        const double ms = timed([&] {
            UnitOfWork uow(db);
            int key = bareKeep + 1;
            for (int i = 1; i <= rows; ++i) {
                const QString code = Code(i);
                benchmark::DoNotOptimize(lookup.first({code, code}));
                insert.run({key++, 1250.5, 27.0, code, QStringLiteral("Tétel %1").arg(i)});
            }
            uow.commit();
        });
        DropImported(db, bareKeep);
        return ms;
    };
    sideBySide(state, program, bare);
}

void ImportUpdates(benchmark::State& state, const BenchSetup& s) {
    const int rows = ImportRows();
    BenchStore programStore(s.engine, s.waiterFolder, QStringLiteral("import-update-program"));
    BenchStore bareStore(s.engine, s.waiterFolder, QStringLiteral("import-update-bare"));
    // Both stores hold the items first.
    const QStringList first = ImportFile(rows, 1);
    for (BenchStore* store : {&programStore, &bareStore}) {
        std::vector<ImportColumn> columns = ImportColumnsOfHeader(first.first());
        if (!ImportItems(store->app, first, columns, false, NoProgress())) {
            state.SkipWithError("the first import failed");
            return;
        }
    }
    const QStringList again = ImportFile(rows, 2);
    Database& db = bareStore.db;
    Bare lookup(db, LookupSql(db));
    Bare update(db, QStringLiteral("UPDATE cikkszam SET cikkszam = ?, cikkszam_nev = ?, ar = ?, "
                                   "afakulcs = ? WHERE cikkazon = ?;"));
    const Side program = [&] { return ProgramImport(programStore, again, 0, rows); };
    const Side bare = [&] {
        return timed([&] {
            UnitOfWork uow(db);
            for (int i = 1; i <= rows; ++i) {
                const QString code = Code(i);
                const QVariant key = lookup.first({code, code});
                update.run({code, QStringLiteral("Tétel %1").arg(i), 2250.5, 27.0, key});
            }
            uow.commit();
        });
    };
    sideBySide(state, program, bare);
}

} // namespace

void RegisterImportFlows(const BenchSetup& s) {
    AddFlow(s, "item_import_new", ImportNewItems, 1);
    AddFlow(s, "item_import_update", ImportUpdates, 1);
}
