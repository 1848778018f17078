/*
 * Range checks for typed numbers, each giving back a Hungarian refusal or an empty string; every
 * check first refuses NaN and infinity, because comparisons with NaN are all false and would let
 * it pass the range tests.
 */
#include "core/InputLimits.h"

#include "core/Format.h"

#include <cmath>

namespace {

QString Shown(double v) {
    return FormatNumber(v, QStringLiteral("### ### ##0"));
}

} // namespace

QString CheckOrderQuantity(double typed, int maxQuantity, int& whole) {
    // A maximum of zero or below falls back to kDefaultMaxOrderQuantity, so a setting of 0 gives
    // the range 1 to 999.
    const int limit = maxQuantity > 0 ? maxQuantity : kDefaultMaxOrderQuantity;
    // A fraction is refused, not rounded: "1,5" must not become 2.
    const bool wholeNumber = std::isfinite(typed) && std::trunc(typed) == typed;
    if (!wholeNumber || typed < 1 || typed > limit) {
        QString text =
            QStringLiteral("A mennyiség 1 és %1 közötti egész szám lehet.").arg(Shown(limit));
        // Only a negative value gets the storno hint; NaN, 1,5 or 1000 with the default limit get
        // the range text alone.
        if (typed < 0)
            text += QStringLiteral("\r\nTétel visszavétele csak sztornóval lehetséges.");
        return text;
    }
    // whole is written only here, so on refusal the caller's variable keeps its earlier value.
    whole = int(typed);
    return {};
}

QString CheckPrice(double value) {
    if (!std::isfinite(value) || value < 0 || value > kMaxPrice)
        return QStringLiteral("Az ár 0 és %1 között lehet.").arg(Shown(kMaxPrice));
    return {};
}

QString CheckCashAmount(double value) {
    if (!std::isfinite(value) || value < 0 || value > kMaxPrice)
        return QStringLiteral("Az összeg 0 és %1 között lehet.").arg(Shown(kMaxPrice));
    return {};
}

QString CheckStockQuantity(double value) {
    if (!std::isfinite(value) || value <= 0 || value > kMaxStockQuantity)
        return QStringLiteral("A mennyiség 0-nál nagyobb, legfeljebb %1 lehet.")
            .arg(Shown(kMaxStockQuantity));
    return {};
}

QString CheckCountedQuantity(double value) {
    if (!std::isfinite(value) || value < 0 || value > kMaxStockQuantity)
        return QStringLiteral("A számolt mennyiség 0 és %1 között lehet.")
            .arg(Shown(kMaxStockQuantity));
    return {};
}

QString CheckPercent(double value) {
    if (!std::isfinite(value) || value < 0 || value > 100)
        return QStringLiteral("A százalék 0 és 100 között lehet.");
    return {};
}
