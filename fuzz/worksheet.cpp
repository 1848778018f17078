// The worksheet writers: any rows (lines of ";"-separated fields, numbers
// where a field reads as one) make a complete .xls and .xlsx file.
#include "FuzzSupport.h"
#include "core/Win1250.h"
#include "tools/WorksheetWriter.h"

#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartQt();
    static QTemporaryDir dir;
    const QString text =
        FromWin1250(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    // Splitting on '\n' alone leaves a '\r' at the end of a line's last field. Empty input still
    // yields one empty line, so takeFirst always has a line to take.
    QStringList lines = text.split(QLatin1Char('\n'));
    const QStringList header = lines.takeFirst().split(QLatin1Char(';'));
    for (const char* name : {"munka.xls", "munka.xlsx"}) {
        const QString file = dir.filePath(QString::fromLatin1(name));
        // The file is removed first so that a file left by an earlier input cannot satisfy the
        // size check below.
        QFile::remove(file);
        auto writer = MakeWorksheetWriter(file);
        FUZZ_CHECK(writer);
        writer->setHeader(header);
        for (const QString& line : lines) {
            QVariantList row;
            for (const QString& field : line.split(QLatin1Char(';'))) {
                bool ok = false;
                const double d = field.toDouble(&ok);
                row << (ok ? QVariant(d) : QVariant(field));
            }
            FUZZ_CHECK(writer->addRow(row));
        }
        FUZZ_CHECK(writer->finish());
        FUZZ_CHECK(QFile(file).size() > 0);
    }
    return 0;
}
