#pragma once

#include <QImage>
#include <QString>

// The text as a QR code (error correction M) drawn black on white with a
// quiet zone of four modules, each module `scale` pixels wide. A null image
// when the text does not fit a QR code.
QImage QrCodeImage(const QString& text, int scale = 8);
