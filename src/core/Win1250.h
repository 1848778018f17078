#pragma once

#include <QByteArray>
#include <QString>

// The Windows-1250 (Central European) code page, used by the settings file, the
// printers, the printer list file and the exports.
//
// Decoding: the five bytes the code page leaves undefined (0x81, 0x83, 0x88, 0x90,
// 0x98) become U+FFFD, the replacement character.
// Encoding: the text is first composed (an "o" followed by a combining double acute
// becomes one "ő"); a character the code page cannot hold becomes "?".
QString FromWin1250(const QByteArray& bytes);
QByteArray ToWin1250(const QString& text);
