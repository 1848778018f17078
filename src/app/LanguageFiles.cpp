/*
 * Locates the interface language files in the settings folder, writes texts into them and reads
 * captions back out. Characters the Windows-1250 code page cannot hold are escaped as "&#x…;"
 * references and unescaped on reading. Writing goes through EscapeLanguageText into an IniFile.
 * Reading goes from ReadLanguageFile into an IniFile and then through UnescapeLanguageText, so the
 * two text functions must stay each other's inverse for a merged text to read back unchanged.
 * Reading a file is capped at kMaxLanguageFileBytes.
 */
#include "app/LanguageFiles.h"

#include "core/IniFile.h"
#include "core/Win1250.h"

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

namespace {

// A character counts as held when converting it to Windows-1250 and back returns it unchanged; "−"
// fails this test and becomes a reference.
bool InWin1250(char32_t c) {
    const QString one = QString::fromUcs4(&c, 1);
    return FromWin1250(ToWin1250(one)) == one;
}

} // namespace

QString EscapeLanguageText(const QString& text) {
    // Composing first keeps a letter written with a combining accent as one character when the
    // code page holds the precomposed form, for example "o" plus U+0308 becomes "ö", instead of
    // escaping the accent.
    const QString composed = text.normalized(QString::NormalizationForm_C);
    QString out;
    out.reserve(composed.size());
    for (char32_t c : composed.toUcs4()) {
        if (InWin1250(c))
            out += QString::fromUcs4(&c, 1);
        else
            out += QStringLiteral("&#x") + QString::number(quint32(c), 16).toUpper() +
                   QLatin1Char(';');
    }
    return out;
}

QString UnescapeLanguageText(const QString& text) {
    if (!text.contains(QLatin1String("&#")))
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype end = text.indexOf(QLatin1Char(';'), i);
        // A reference is taken only when a ';' follows within 12 characters of "&#" with something
        // between them; "&#x2212;" gives end−i = 7. Otherwise the '&' is copied as text and the
        // scan moves one character on.
        if (text.mid(i, 2) == QLatin1String("&#") && end > i + 2 && end - i <= 12) {
            QString number = text.mid(i + 2, end - i - 2);
            const bool hex =
                number.startsWith(QLatin1Char('x')) || number.startsWith(QLatin1Char('X'));
            bool ok = false;
            const uint code = hex ? number.mid(1).toUInt(&ok, 16) : number.toUInt(&ok, 10);
            // Only what the code page cannot hold was written as a reference;
            // anything else is text as typed, as older files hold it.
            if (ok && code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF) &&
                !InWin1250(char32_t(code))) {
                // Only valid, non-surrogate code points outside the code page are decoded. "&#65;"
                // therefore stays literal text, matching EscapeLanguageText, which never writes a
                // reference for such a character.
                const char32_t c = char32_t(code);
                out += QString::fromUcs4(&c, 1);
                i = end + 1;
                continue;
            }
        }
        out += text.at(i);
        ++i;
    }
    return out;
}

bool MergeCaptions(const QString& file, const QString& section, const CaptionEntries& entries) {
    IniFile ini(file);
    bool changed = false;
    for (const auto& [key, text] : entries) {
        // The empty default makes an absent key and a key with an empty value both count as empty.
        const bool empty = ini.readString(section, key, QString()).isEmpty();
        // A key is written when it is missing, or when it is empty and there is a text. A
        // non-empty existing translation is never overwritten, and an empty text over an existing
        // empty key writes nothing.
        if (!ini.hasKey(section, key) || (empty && !text.isEmpty())) {
            ini.writeString(section, key, EscapeLanguageText(text));
            changed = true;
        }
    }
    // The file is saved only when something changed; with nothing to write this returns true
    // without touching the file.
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
    // Reading stops one byte past the limit, so a larger file or an endless device is detected
    // after at most kMaxLanguageFileBytes + 1 bytes.
    while (content.size() <= kMaxLanguageFileBytes) {
        const QByteArray chunk = f.read(kMaxLanguageFileBytes + 1 - content.size());
        if (chunk.isEmpty())
            break;
        content += chunk;
    }
    // A file of exactly kMaxLanguageFileBytes is still accepted. The message gives the limit in
    // whole MB: 4.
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
        const QString v = UnescapeLanguageText(ini.readString(section, key, QString()));
        // Keys whose value is empty after unescaping are left out, so the caller keeps its own
        // text for them; the rest keep the order of keys.
        if (!v.isEmpty())
            out.emplace_back(key, v);
    }
    return out;
}
