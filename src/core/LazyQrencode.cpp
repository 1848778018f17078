// libqrencode, opened by the first pairing code shown (see LazyLibrary.h).
#include "core/LazyLibrary.h"

#include <qrencode.h>

namespace {
LazyLibrary qrencode("libqrencode.so.4");
} // namespace

extern "C" {

QRcode* QRcode_encodeString8bit(const char* string, int version, QRecLevel level) {
    return ZO_LAZY_FN(qrencode, QRcode_encodeString8bit)(string, version, level);
}
void QRcode_free(QRcode* qrcode) {
    ZO_LAZY_FN(qrencode, QRcode_free)(qrcode);
}

} // extern "C"
