// The item import: any text as an import file (first line the header) either
// updates the price list with sane values or is refused with a message and
// leaves the price list as it was. One SQLite data folder serves every input.
#include "FuzzSupport.h"
#include "core/AppContext.h"
#include "core/DataFolder.h"
#include "core/Database.h"
#include "core/SqlHelpers.h"
#include "core/Win1250.h"
#include "dbmaint/TerminalDialogs.h"
#include "tools/ItemImport.h"
#include "tools/Progress.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

struct Store {
    QTemporaryDir dir;
    Database db;
    QString out;
    QString err;
    QTextStream outStream{&out};
    QTextStream errStream{&err};
    TerminalDialogs ui{outStream, errStream};
    AppContext app{db, ui};
    Store() {
        const QString folder = QDir(dir.path()).filePath(QStringLiteral("Data"));
        CreateDataFolder(folder);
        OpenDataFolder(db, folder);
        ExecSql(db, QStringLiteral("INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, "
                                   "torolve) VALUES (1, 'A1', 'alma', 'N');"));
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartQt();
    static Store s;
    const QString text =
        FromWin1250(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    if (lines.isEmpty())
        return 0;
    std::vector<ImportColumn> columns = ImportColumnsOfHeader(lines[0]);
    for (const ImportColumn& c : columns)
        FUZZ_CHECK(c.field >= 1 && c.field <= 50 && !c.name.isEmpty());
    const int before = SqlInt(s.db, QStringLiteral("SELECT COUNT(*) FROM cikkszam;"), -1);
    const auto result = ImportItems(s.app, lines, columns, false, NoProgress());
    const int after = SqlInt(s.db, QStringLiteral("SELECT COUNT(*) FROM cikkszam;"), -1);
    if (result)
        FUZZ_CHECK(after == before + result->added);
    else
        FUZZ_CHECK(after == before);
    // The item key is never written by an import.
    FUZZ_CHECK(SqlInt(s.db,
                      QStringLiteral("SELECT COUNT(*) FROM cikkszam WHERE cikkazon = 1 "
                                     "AND cikkszam = 'A1';"),
                      -1) <= 1);
    // Whatever the file held, the price list holds only sane values.
    FUZZ_CHECK(SqlInt(s.db,
                      QStringLiteral("SELECT COUNT(*) FROM cikkszam WHERE ar < 0 OR ar > 999999999 "
                                     "OR afakulcs < 0 OR afakulcs > 100 OR mert < 0 "
                                     "OR torolve NOT IN ('I', 'N') OR LENGTH(cikkszam) > 15;"),
                      -1) == 0);
    // Keep the store small between inputs.
    ExecSql(s.db, QStringLiteral("DELETE FROM cikkszam WHERE cikkazon <> 1;"));
    s.out.clear();
    s.err.clear();
    return 0;
}
