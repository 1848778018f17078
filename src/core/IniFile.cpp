/*
 * Keeps an INI file as its list of text lines, so each write changes or inserts one line and
 * leaves comments, blank lines, order and the file's spelling of keys as they were. setContent
 * decodes Windows-1250 bytes and splits them at any line ending. content joins the lines with CRLF
 * and encodes them back, and save writes that through a QSaveFile after making the folder. Section
 * and key names match without regard to case. The typed readers go through readString and fall
 * back to their default when the key is missing or its value cannot be read as that type.
 */
#include "core/IniFile.h"

#include "core/Format.h"
#include "core/LocalNumber.h"
#include "core/Win1250.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// "[name]" gives name; anything else gives a null string.
QString sectionName(const QString& line) {
    const QString t = line.trimmed();
    // Requires both brackets. The name inside is trimmed too, so "[ a ]" gives "a".
    if (t.size() >= 2 && t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']')))
        return t.mid(1, t.size() - 2).trimmed();
    return {};
}

bool isSection(const QString& line) {
    // Tests for null rather than empty, since only a non-section line yields a null name.
    return !sectionName(line).isNull();
}

// "key=value" gives key; lines without "=" and comments give a null string.
QString keyName(const QString& line) {
    const QString t = line.trimmed();
    // Comment lines start with ';' or '#' after trimming.
    if (t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#')))
        return {};
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    // No '=', or '=' as the first character, means the line holds no key, so "=x" is ignored.
    if (eq <= 0)
        return {};
    return t.left(eq).trimmed();
}

// True for a value in one pair of double or single quotes, which the reader drops.
bool isQuoted(const QString& v) {
    return v.size() >= 2 && ((v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"'))) ||
                             (v.startsWith(QLatin1Char('\'')) && v.endsWith(QLatin1Char('\''))));
}

QString valueOf(const QString& line) {
    // The value starts after the first '=', so it may contain '=' itself: "a=b=c" reads as "b=c".
    QString v = line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
    if (isQuoted(v))
        v = v.mid(1, v.size() - 2);
    return v;
}

bool same(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

// A missing or unreadable file leaves no lines, and the path is kept so that save can create the
// file.
IniFile::IniFile(const QString& path) : path_(path) {
    QFile f(path);
    if (f.open(QIODevice::ReadOnly))
        setContent(f.readAll());
}

IniFile IniFile::fromContent(const QByteArray& content) {
    // No path is set, so save on such an object returns false.
    IniFile ini;
    ini.setContent(content);
    return ini;
}

void IniFile::setContent(const QByteArray& content) {
    QString text = FromWin1250(content);
    // CRLF is replaced first, so "\r\n" does not turn into two line breaks when lone CRs are
    // handled.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    lines_ = text.split(QLatin1Char('\n'));
    // A final line ending leaves an empty last piece. Dropping it stops content() from adding a
    // blank line on every load-and-save round trip.
    if (!lines_.isEmpty() && lines_.last().isEmpty())
        lines_.removeLast();
}

QByteArray IniFile::content() const {
    QString text;
    for (const QString& line : lines_)
        text += line + QLatin1String("\r\n");
    return ToWin1250(text);
}

bool IniFile::save() const {
    if (path_.isEmpty())
        return false;
    const QFileInfo info(path_);
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    // QSaveFile replaces the file only on commit, so a failed write leaves the old file in place.
    QSaveFile f(path_);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(content());
    return f.commit();
}

int IniFile::findSection(const QString& section) const {
    for (int i = 0; i < lines_.size(); ++i)
        if (same(sectionName(lines_[i]), section) && isSection(lines_[i]))
            return i;
    return -1;
}

int IniFile::sectionEnd(int header) const {
    int i = header + 1;
    while (i < lines_.size() && !isSection(lines_[i]))
        ++i;
    // Returns the index of the next header, or lines_.size() when the section is the last one.
    return i;
}

int IniFile::findKey(const QString& section, const QString& key) const {
    // A section may appear more than once in a hand-edited file; the first
    // occurrence of the key wins.
    for (int h = 0; h < lines_.size(); ++h) {
        if (!isSection(lines_[h]) || !same(sectionName(lines_[h]), section))
            continue;
        const int end = sectionEnd(h);
        for (int i = h + 1; i < end; ++i)
            if (same(keyName(lines_[i]), key))
                return i;
        // Skips the lines already scanned. The loop's ++h then lands on the next header.
        h = end - 1;
    }
    return -1;
}

bool IniFile::hasKey(const QString& section, const QString& key) const {
    return findKey(section, key) >= 0;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const {
    const int i = findKey(section, key);
    return i < 0 ? def : valueOf(lines_[i]);
}

int IniFile::readInt(const QString& section, const QString& key, int def) const {
    const QString v = readString(section, key, QString());
    if (v.isEmpty())
        return def;
    bool ok = false;
    int n = v.toInt(&ok);
    // Hex is also accepted: "$1F" and "0x1f" both give 31. Any other unreadable text gives def.
    if (!ok && v.startsWith(QLatin1Char('$')))
        n = v.mid(1).toInt(&ok, 16);
    if (!ok && v.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        n = v.mid(2).toInt(&ok, 16);
    return ok ? n : def;
}

bool IniFile::readBool(const QString& section, const QString& key, bool def) const {
    // Any nonzero number reads as true. Text that is not a number gives the default.
    return readInt(section, key, def ? 1 : 0) != 0;
}

double IniFile::readFloat(const QString& section, const QString& key, double def) const {
    const auto v = StrictLocalNumber(readString(section, key, QString()));
    return v ? *v : def;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& text) {
    // The reader trims a value and drops one pair of surrounding quotes: such
    // a value goes in quotes, so it reads back as written.
    const bool quote = text != text.trimmed() || isQuoted(text);
    // Worked case: " a" is written as key=" a", and the value "x" already in quotes is written
    // with one more pair of quotes; the reader strips one pair, giving back the exact text.
    const QString value = quote ? QLatin1Char('"') + text + QLatin1Char('"') : text;
    const QString line = key + QLatin1Char('=') + value;
    const int k = findKey(section, key);
    if (k >= 0) {
        // Keep the key as the file spells it.
        lines_[k] = keyName(lines_[k]) + QLatin1Char('=') + value;
        return;
    }
    const int h = findSection(section);
    if (h < 0) {
        // A new section goes at the end of the file, after a blank line unless the file already
        // ends with one.
        if (!lines_.isEmpty() && !lines_.last().trimmed().isEmpty())
            lines_ << QString();
        lines_ << QLatin1Char('[') + section + QLatin1Char(']') << line;
        return;
    }
    // After the last non-blank line of the section.
    int at = sectionEnd(h);
    // Inserting before trailing blank lines keeps the gap before the next header. Only the
    // section's first occurrence receives the new key.
    while (at > h + 1 && lines_[at - 1].trimmed().isEmpty())
        --at;
    lines_.insert(at, line);
}

void IniFile::writeInt(const QString& section, const QString& key, int value) {
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value) {
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::writeFloat(const QString& section, const QString& key, double value) {
    // FormatGeneral writes the default locale's decimal separator.
    writeString(section, key, FormatGeneral(value));
}

QString IniValueProblem(const QString& value) {
    // Gives a reason, in Hungarian, why the value is refused, or a null string when none applies.
    // A line break would split the line, and surrounding blanks or quotes would be changed by the
    // reader's trimming and quote stripping. Letters that Windows-1250 cannot hold would not
    // survive the encoding round trip.
    if (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')))
        return QStringLiteral("sortörés van benne");
    if (value != value.trimmed())
        return QStringLiteral("szóközzel kezdődik vagy végződik");
    if (isQuoted(value))
        return QStringLiteral("idézőjelek között áll");
    if (FromWin1250(ToWin1250(value)) != value)
        return QStringLiteral("a Windows-1250 kódlapon nem szereplő betű van benne");
    return {};
}
