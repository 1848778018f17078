#include "app/LanguageFiles.h"

#include "core/IniFile.h"

#include <QDir>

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

CaptionEntries ReadCaptions(const QString& file, const QString& section, const QStringList& keys) {
    const IniFile ini(file);
    CaptionEntries out;
    for (const QString& key : keys) {
        const QString v = ini.readString(section, key, QString());
        if (!v.isEmpty())
            out.emplace_back(key, v);
    }
    return out;
}
