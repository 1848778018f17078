/*
 * Reads the user's text files by trying UTF-8 first and falling back to Windows-1250 only when the
 * decoder reports an error. Writes UTF-8 through QSaveFile, so a failed write leaves the old file
 * intact.
 */
#include "tools/TextFiles.h"

#include "core/Win1250.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

bool ReadTextFile(const QString& file, QString& text, QString& error) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("A file nem nyitható meg: %1\r\n%2")
                    .arg(QDir::toNativeSeparators(file), f.errorString());
        return false;
    }
    const QByteArray bytes = f.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8.decode(bytes);
    text = utf8.hasError() ? FromWin1250(bytes) : decoded;
    // A leading byte order mark is dropped so it does not become the text's first character.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return true;
}

bool WriteTextFile(const QString& file, const QString& text, QString& error) {
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0 || !f.commit()) {
        error = QStringLiteral("A file nem írható: %1\r\n%2")
                    .arg(QDir::toNativeSeparators(file), f.errorString());
        return false;
    }
    return true;
}
