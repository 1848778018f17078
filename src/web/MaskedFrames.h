#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Follows the WebSocket frames a client sends, by their headers only, to
// see that every one is masked as the protocol requires of a client (Qt's
// WebSocket takes unmasked ones too). The payloads are skipped, not read.
class MaskedFrames {
public:
    // Takes the next bytes of the stream; false once a frame came unmasked
    // (and from then on).
    bool take(QByteArrayView bytes);

private:
    QByteArray header_;       // the frame header so far (at most 14 bytes)
    quint64 payloadLeft_ = 0; // of the frame whose header was taken
    bool unmasked_ = false;
};
