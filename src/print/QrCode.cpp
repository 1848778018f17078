/*
 * Renders text as a QR code image using libqrencode. The UTF-8 bytes are encoded in 8-bit mode at
 * error correction M, and each dark module is painted as a black square of scale by scale pixels
 * inside a white quiet zone.
 */
#include "print/QrCode.h"

#include <QPainter>
#include <memory>
#include <qrencode.h>

QImage QrCodeImage(const QString& text, int scale) {
    const QByteArray bytes = text.toUtf8();
    // The unique_ptr frees the encoder's result on every return path; a null result (the text does
    // not fit) gives a null QImage.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString8bit(bytes.constData(), 0, QR_ECLEVEL_M), &QRcode_free);
    if (!code)
        return {};
    constexpr int quiet = 4;
    const int width = code->width;
    // Example: a 21-module code at scale 8 gives (21 + 8) * 8 = 232 pixels per side.
    const int side = (width + 2 * quiet) * scale;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < width; ++y)
        for (int x = 0; x < width; ++x)
            if (code->data[y * width + x] & 1)
                painter.fillRect((x + quiet) * scale, (y + quiet) * scale, scale, scale, Qt::black);
    return image;
}
