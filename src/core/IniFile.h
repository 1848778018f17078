#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The workstation's settings file: an INI file in Windows-1250. Sections and
// keys are matched without regard to case. Writing changes only the lines of
// the keys written; every other line (comments, unknown keys and sections)
// is kept as it was. A missing file reads as empty.
class IniFile {
public:
    IniFile() = default;
    // Reads the file at once; a missing or unreadable file gives an empty one.
    explicit IniFile(const QString& path);
    // A file's content without a file behind it (save() then fails).
    static IniFile fromContent(const QByteArray& content);
    // The bytes save() writes.
    QByteArray content() const;

    QString path() const { return path_; }
    // Writes the lines back, creating the folder when needed. False on failure.
    bool save() const;

    bool hasKey(const QString& section, const QString& key) const;
    QString readString(const QString& section, const QString& key, const QString& def) const;
    // Whole number; a missing or malformed value gives def.
    int readInt(const QString& section, const QString& key, int def) const;
    // On when the stored whole number is not zero.
    bool readBool(const QString& section, const QString& key, bool def) const;
    // Number in the workstation's format.
    double readFloat(const QString& section, const QString& key, double def) const;

    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInt(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value);
    void writeFloat(const QString& section, const QString& key, double value);

    const QStringList& lines() const { return lines_; }

private:
    void setContent(const QByteArray& content);

    // Line index of the section header, or -1.
    int findSection(const QString& section) const;
    // Line index of the key inside the section, or -1.
    int findKey(const QString& section, const QString& key) const;
    // One past the last line of the section that starts at header.
    int sectionEnd(int header) const;

    QString path_;
    QStringList lines_;
};

// Why a text value cannot be written to the settings file and read back
// unchanged, in Hungarian; empty when it can. Blanks at either end and a pair
// of surrounding quotes are lost on reading, a line break splits the line, and
// a letter outside Windows-1250 turns into "?".
QString IniValueProblem(const QString& value);
