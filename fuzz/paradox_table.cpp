// Tables of the old table engine: any bytes as a ".DB" file with its ".MB"
// memo file either read as rows or are refused with a message, in bounded
// time and memory. The input is the table file's length (4 bytes,
// little-endian), the table file, then the memo file; a length past the end
// makes the whole input the table file and leaves the memo file out.
#include "FuzzSupport.h"
#include "core/DbError.h"
#include "dbmaint/ParadoxTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartQt();
    static QTemporaryDir dir;
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    QByteArray table = input;
    QByteArray memo;
    bool withMemo = false;
    if (input.size() >= 4) {
        const quint32 length = quint32(quint8(input[0])) | quint32(quint8(input[1])) << 8 |
                               quint32(quint8(input[2])) << 16 | quint32(quint8(input[3])) << 24;
        if (qint64(length) <= input.size() - 4) {
            table = input.mid(4, qsizetype(length));
            memo = input.mid(4 + qsizetype(length));
            withMemo = true;
        }
    }
    const QString dbFile = dir.filePath(QStringLiteral("TABLA.DB"));
    const QString mbFile = dir.filePath(QStringLiteral("TABLA.MB"));
    FUZZ_CHECK(WriteFile(dbFile, table));
    QFile::remove(mbFile);
    if (withMemo)
        FUZZ_CHECK(WriteFile(mbFile, memo));

    try {
        ParadoxTable t(dbFile);
        // Every row the table claims lies in the file.
        FUZZ_CHECK(t.rowCount() >= 0 && qint64(t.rowCount()) <= qint64(table.size()));
        for (int r = 0; r < t.rowCount(); ++r) {
            const std::vector<QVariant> row = t.row(r);
            FUZZ_CHECK(row.size() == t.fields().size());
            for (const QVariant& v : row)
                if (v.typeId() == QMetaType::QString)
                    FUZZ_CHECK(v.toString().size() <= qsizetype(table.size() + memo.size()));
        }
    } catch (const DbError& e) {
        FUZZ_CHECK(!e.message().isEmpty());
    }
    return 0;
}
