#pragma once

#include "core/IniFile.h"

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

// The interface language files: INI files in Windows-1250 with one section
// per window (the window's name) and one key per text of the window. A
// character the code page cannot hold ("−", "✕", "→" …) is written as a
// character reference, "&#x2212;", and read back as the character; every
// other text is written and read as it always was.
using CaptionEntries = std::vector<std::pair<QString, QString>>; // key, text

// True when the program was started with "kiir" as its first parameter
// (arguments as QCoreApplication::arguments(), the program first).
bool CaptionExportRequested(const QStringList& arguments);

// "lang.ini" in the settings folder, and the folder "Lang" of the files to choose from.
QString LanguageTemplateFile(const QString& settingsFolder);
QString LanguageFolder(const QString& settingsFolder);
// The names of the "*.ini" files in the "Lang" folder, sorted.
QStringList LanguageFileNames(const QString& settingsFolder);

// A text as a language file holds it, and back. Reading turns only the
// references to characters outside Windows-1250 into characters.
QString EscapeLanguageText(const QString& text);
QString UnescapeLanguageText(const QString& text);

// Writes the texts of a window into a language file: keys that are missing or
// empty get the current text, keys that hold a text keep it. False when the
// file cannot be written.
bool MergeCaptions(const QString& file, const QString& section, const CaptionEntries& entries);

// A language file holds a few hundred short texts; anything larger is no
// language file (and a device such as /dev/zero never ends).
inline constexpr qint64 kMaxLanguageFileBytes = 4 * 1024 * 1024;
// Reads a language file, at most kMaxLanguageFileBytes of it. A missing file
// reads as empty; an unreadable or larger one reads as empty and `problem`
// (when given) receives the reason in Hungarian.
IniFile ReadLanguageFile(const QString& file, QString* problem = nullptr);
// The non-empty values of the given keys of a window's section.
CaptionEntries ReadCaptions(const IniFile& language, const QString& section,
                            const QStringList& keys);
CaptionEntries ReadCaptions(const QString& file, const QString& section, const QStringList& keys);
