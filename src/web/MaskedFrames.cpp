/*
 * Tracks a client's WebSocket stream frame by frame. Header bytes gather in header_ until the mask
 * bit and the length are known, the payload length goes to payloadLeft_, and that many following
 * bytes are skipped. The state persists between calls, so a header split across two chunks still
 * decodes.
 */
#include "web/MaskedFrames.h"

#include <QtEndian>
#include <algorithm>

namespace {

constexpr unsigned char kMaskBit = 0x80;
constexpr unsigned char kLengthBits = 0x7f;
constexpr int kMaskKeyBytes = 4;

} // namespace

bool MaskedFrames::take(QByteArrayView bytes) {
    qsizetype at = 0;
    while (!unmasked_ && at < bytes.size()) {
        if (payloadLeft_ > 0) {
            const auto n = qsizetype(std::min<quint64>(payloadLeft_, quint64(bytes.size() - at)));
            payloadLeft_ -= quint64(n);
            at += n;
            continue;
        }
        header_.append(bytes[at++]);
        if (header_.size() < 2)
            continue;
        const auto second = static_cast<unsigned char>(header_[1]);
        if (!(second & kMaskBit)) {
            unmasked_ = true;
            break;
        }
        // The length in 7 bits, or 126 / 127 and the length in the next 2 / 8 bytes.
        const int shortLength = second & kLengthBits;
        const int extended = shortLength == 126 ? 2 : shortLength == 127 ? 8 : 0;
        // Example: a second byte of 0xFE is masked with length code 126, so the header is complete
        // at 2 + 2 + 4 = 8 bytes.
        if (header_.size() < 2 + extended + kMaskKeyBytes)
            continue;
        const auto* ext = reinterpret_cast<const uchar*>(header_.constData() + 2);
        payloadLeft_ = extended == 2   ? qFromBigEndian<quint16>(ext)
                       : extended == 8 ? qFromBigEndian<quint64>(ext)
                                       : quint64(shortLength);
        header_.clear();
    }
    return !unmasked_;
}
