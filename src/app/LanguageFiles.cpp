#include "app/LanguageFiles.h"

#include "core/IniFile.h"

#include <QDir>
#include <QFile>

bool CaptionExportRequested(const QStringList& arguments) {
    return arguments.size() > 1 && arguments.at(1) == QLatin1String("kiir");
}

QString LanguageTemplateFile(const QString& settingsFolder) {
    return QDir(settingsFolder).filePath(QStringLiteral("lang.ini"));
}

QString LanguageFolder(const QString& settingsFolder) {
    return QDir(settingsFolder).filePath(QStringLiteral("Lang"));
}

QStringList LanguageFileNames(const QString& settingsFolder) {
    return QDir(LanguageFolder(settingsFolder))
        .entryList({QStringLiteral("*.ini")}, QDir::Files, QDir::Name);
}

bool MergeCaptions(const QString& file, const QString& section, const CaptionEntries& entries) {
    IniFile ini(file);
    bool changed = false;
    for (const auto& [key, text] : entries) {
        const bool empty = ini.readString(section, key, QString()).isEmpty();
        if (!ini.hasKey(section, key) || (empty && !text.isEmpty())) {
            ini.writeString(section, key, text);
            changed = true;
        }
    }
    return !changed || ini.save();
}

IniFile ReadLanguageFile(const QString& file, QString* problem) {
    QFile f(file);
    if (!f.exists())
        return {};
    const QString shown = QDir::toNativeSeparators(file);
    if (!f.open(QIODevice::ReadOnly)) {
        if (problem)
            *problem = QStringLiteral("A nyelvi file nem olvasható:\r\n%1\r\n%2")
                           .arg(shown, f.errorString());
        return {};
    }
    QByteArray content;
    while (content.size() <= kMaxLanguageFileBytes) {
        const QByteArray chunk = f.read(kMaxLanguageFileBytes + 1 - content.size());
        if (chunk.isEmpty())
            break;
        content += chunk;
    }
    if (content.size() > kMaxLanguageFileBytes) {
        if (problem)
            *problem = QStringLiteral("A nyelvi file túl nagy (legfeljebb %1 MB lehet), a program "
                                      "nélküle indul:\r\n%2\r\nVálasszon másikat a \"Nyelv "
                                      "beállítása\" menüponttal.")
                           .arg(kMaxLanguageFileBytes / (1024 * 1024))
                           .arg(shown);
        return {};
    }
    return IniFile::fromContent(content);
}

CaptionEntries ReadCaptions(const QString& file, const QString& section, const QStringList& keys) {
    return ReadCaptions(ReadLanguageFile(file), section, keys);
}

CaptionEntries ReadCaptions(const IniFile& ini, const QString& section, const QStringList& keys) {
    CaptionEntries out;
    for (const QString& key : keys) {
        const QString v = ini.readString(section, key, QString());
        if (!v.isEmpty())
            out.emplace_back(key, v);
    }
    return out;
}
