#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

// The interface language files: INI files in Windows-1250 with one section
// per window (the window's name) and one key per text of the window.
using CaptionEntries = std::vector<std::pair<QString, QString>>; // key, text

// True when the program was started with "kiir" as its first parameter
// (arguments as QCoreApplication::arguments(), the program first).
bool CaptionExportRequested(const QStringList& arguments);

// "lang.ini" in the settings folder, and the folder "Lang" of the files to choose from.
QString LanguageTemplateFile(const QString& settingsFolder);
QString LanguageFolder(const QString& settingsFolder);
// The names of the "*.ini" files in the "Lang" folder, sorted.
QStringList LanguageFileNames(const QString& settingsFolder);

// Writes the texts of a window into a language file: keys that are missing or
// empty get the current text, keys that hold a text keep it. False when the
// file cannot be written.
bool MergeCaptions(const QString& file, const QString& section, const CaptionEntries& entries);
// The non-empty values of the given keys of a window's section.
CaptionEntries ReadCaptions(const QString& file, const QString& section, const QStringList& keys);
