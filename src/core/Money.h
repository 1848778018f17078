#pragma once

#include <QString>
#include <QVariant>
#include <compare>
#include <cstdint>

// An amount of money in whole forints, exact: bills, tenders, tips, change
// and cash rounding are summed and split in this type, so that the parts of
// a bill always add up to its total. The store keeps its floating-point
// columns; a stored amount becomes a Forint through Of(), which rounds half
// away from zero once, at the edge.
class Forint {
public:
    constexpr Forint() = default;
    constexpr explicit Forint(std::int64_t whole) : v_(whole) {}

    // The nearest whole forint of a stored or computed amount.
    static Forint Of(double amount);
    // A stored value; null counts as 0.
    static Forint OfVariant(const QVariant& v);

    constexpr std::int64_t whole() const { return v_; }
    // For the store's floating-point columns and the formatters.
    constexpr double toDouble() const { return double(v_); }
    QVariant toVariant() const { return QVariant(toDouble()); }

    constexpr bool isZero() const { return v_ == 0; }
    constexpr bool isNegative() const { return v_ < 0; }

    constexpr Forint operator+(Forint o) const { return Forint(v_ + o.v_); }
    constexpr Forint operator-(Forint o) const { return Forint(v_ - o.v_); }
    constexpr Forint operator-() const { return Forint(-v_); }
    constexpr Forint& operator+=(Forint o) {
        v_ += o.v_;
        return *this;
    }
    constexpr Forint& operator-=(Forint o) {
        v_ -= o.v_;
        return *this;
    }
    constexpr auto operator<=>(const Forint&) const = default;

    // Paid in cash: to 0 or 5 (1 and 2 go down, 3 and 4 up to 5, 6 and 7
    // down to 5, 8 and 9 up to 10); negative amounts mirror it.
    Forint cashRounded() const;
    // Up to the next multiple of step (itself when it is one already).
    Forint roundedUpTo(std::int64_t step) const;

    // "12 345" (the amount format of bills and lists, no unit).
    QString text() const;

private:
    std::int64_t v_ = 0;
};

// The larger and the smaller of two amounts.
constexpr Forint Max(Forint a, Forint b) {
    return a < b ? b : a;
}
constexpr Forint Min(Forint a, Forint b) {
    return a < b ? a : b;
}
