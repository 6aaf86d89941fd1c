#pragma once
// Exact money: a 64-bit count of 1/10000 units. Sums never drift; display has three decimals.
// Arithmetic is checked: a result beyond the 64-bit range throws EngineError(AmountOutOfRange),
// never wraps. A stored amount is further limited to max().

#include "EngineError.h"

#include <QMetaType>
#include <QString>
#include <compare>
#include <cstdint>
#include <optional>

namespace orbalt::db {

class Money {
public:
    static constexpr std::int64_t Scale = 10000;

    // The largest amount a field stores, either sign: 999,999,999,999.9999. Totals of many
    // such amounts still fit the 64-bit range.
    static constexpr std::int64_t MaxRaw = 9'999'999'999'999'999;

    constexpr Money() = default;
    static constexpr Money fromRaw(std::int64_t raw) { Money m; m.m_raw = raw; return m; }
    static constexpr Money max() { return fromRaw(MaxRaw); }
    static constexpr Money fromUnits(std::int64_t units) { return fromRaw(units) * Scale; }
    // Rounds half away from zero to the nearest 1/10000; NaN and values beyond the range throw.
    static Money fromDouble(double value);
    // Accepts "1234", "-12.5", "1,234.5678" (group commas allowed) and Arabic-Indic digits;
    // nullopt for anything else or more than four decimals.
    static std::optional<Money> parse(QStringView text);

    constexpr std::int64_t raw() const { return m_raw; }
    double toDouble() const { return double(m_raw) / Scale; }
    constexpr bool isZero() const { return m_raw == 0; }
    // Nearest whole unit, halves away from zero.
    std::int64_t roundedUnits() const;

    // Three decimals: "1234.500"; with grouping "1,234.500".
    QString toString(bool grouping = false) const;

    // Whether a field may store this amount.
    constexpr bool withinLimit() const { return m_raw >= -MaxRaw && m_raw <= MaxRaw; }
    // This amount, or EngineError(AmountOutOfRange) when a field may not store it.
    Money const& requireWithinLimit() const;

    constexpr Money operator-() const { return Money() - *this; }
    constexpr Money& operator+=(Money o)
    {
        if (__builtin_add_overflow(m_raw, o.m_raw, &m_raw))
            throw outOfRange();
        return *this;
    }
    constexpr Money& operator-=(Money o)
    {
        if (__builtin_sub_overflow(m_raw, o.m_raw, &m_raw))
            throw outOfRange();
        return *this;
    }
    friend constexpr Money operator+(Money a, Money b) { return a += b; }
    friend constexpr Money operator-(Money a, Money b) { return a -= b; }
    // Times a whole quantity.
    friend constexpr Money operator*(Money a, std::int64_t n)
    {
        if (__builtin_mul_overflow(a.m_raw, n, &a.m_raw))
            throw outOfRange();
        return a;
    }
    friend constexpr Money operator*(std::int64_t n, Money a) { return a * n; }
    // Times a fractional quantity or a rate (a percentage p is p / 100), rounded half away
    // from zero to the nearest 1/10000.
    Money scaled(double factor) const;
    Money percent(double p) const { return scaled(p / 100); }
    friend constexpr auto operator<=>(Money, Money) = default;

    // The error of every amount beyond its range.
    static EngineError outOfRange();

private:
    std::int64_t m_raw = 0;
};

} // namespace orbalt::db

Q_DECLARE_METATYPE(orbalt::db::Money)
