#pragma once
// Exact money: a 64-bit count of 1/10000 units. Sums never drift; display has three decimals.

#include <QMetaType>
#include <QString>
#include <compare>
#include <cstdint>
#include <optional>

namespace orbalt::db {

class Money {
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Money() = default;
    static constexpr Money fromRaw(std::int64_t raw) { Money m; m.m_raw = raw; return m; }
    static constexpr Money fromUnits(std::int64_t units) { return fromRaw(units * Scale); }
    // Rounds half away from zero to the nearest 1/10000.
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

    constexpr Money operator-() const { return fromRaw(-m_raw); }
    constexpr Money& operator+=(Money o) { m_raw += o.m_raw; return *this; }
    constexpr Money& operator-=(Money o) { m_raw -= o.m_raw; return *this; }
    friend constexpr Money operator+(Money a, Money b) { return a += b; }
    friend constexpr Money operator-(Money a, Money b) { return a -= b; }
    friend constexpr auto operator<=>(Money, Money) = default;

private:
    std::int64_t m_raw = 0;
};

} // namespace orbalt::db

Q_DECLARE_METATYPE(orbalt::db::Money)
