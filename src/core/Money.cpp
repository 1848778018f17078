/*
 * Converts stored amounts to whole forints once, rounding to the nearest forint, and rounds them
 * for cash or up to a step.
 */
#include "core/Money.h"

#include "core/Format.h"
#include "core/Values.h"

#include <cmath>

Forint Forint::Of(double amount) {
    // NaN or infinity becomes 0 forints.
    if (!std::isfinite(amount))
        return Forint();
    return Forint(std::llround(amount));
}

Forint Forint::OfVariant(const QVariant& v) {
    return IsNullValue(v) ? Forint() : Of(v.toDouble());
}

Forint Forint::cashRounded() const {
    const std::int64_t magnitude = v_ < 0 ? -v_ : v_;
    const std::int64_t rest = magnitude % 5;
    // For -13 the magnitude 13 has rest 3, which gives 15, and the sign is restored to give -15.
    const std::int64_t rounded = rest <= 2 ? magnitude - rest : magnitude - rest + 5;
    return Forint(v_ < 0 ? -rounded : rounded);
}

Forint Forint::roundedUpTo(std::int64_t step) const {
    if (step <= 0)
        return *this;
    std::int64_t rest = v_ % step;
    // C++ remainders keep the sign, so for -7 and step 5 the rest -2 becomes 3, giving -5.
    if (rest < 0)
        rest += step;
    return rest == 0 ? *this : Forint(v_ - rest + step);
}

QString Forint::text() const {
    return FormatNumber(toDouble(), QStringLiteral("### ### ##0")).trimmed();
}
