// The interface language files: any bytes as a language file give captions
// without trouble, and a text merged into a file reads back as merged.
#include "FuzzSupport.h"
#include "app/LanguageFiles.h"
#include "core/IniFile.h"
#include "core/Win1250.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartQt();
    static QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("nyelv.ini"));
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        QFile f(file);
        FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    const QStringList keys = {QStringLiteral("Caption"), QStringLiteral("lbNev.Caption"),
                              QStringLiteral("btOk.Hint")};
    const CaptionEntries read = ReadCaptions(file, QStringLiteral("Tfrm_Main"), keys);
    for (const auto& [key, text] : read)
        FUZZ_CHECK(keys.contains(key) && !text.isEmpty());

    // The first line of the input as a window's text, merged into the file.
    const QString text = FromWin1250(bytes.left(200))
                             .section(QLatin1Char('\n'), 0, 0)
                             .section(QLatin1Char('\r'), 0, 0);
    if (text.trimmed().isEmpty() || HasUndefinedWin1250(bytes.left(200)))
        return 0;
    QFile::remove(file);
    FUZZ_CHECK(
        MergeCaptions(file, QStringLiteral("Tfrm_Teszt"), {{QStringLiteral("lbA.Caption"), text}}));
    const CaptionEntries back =
        ReadCaptions(file, QStringLiteral("Tfrm_Teszt"), {QStringLiteral("lbA.Caption")});
    FUZZ_CHECK(back.size() == 1 && back[0].second == text);
    return 0;
}
