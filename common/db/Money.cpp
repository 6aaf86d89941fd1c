/*
 * Keeps fixed-point amounts as a signed 64-bit count of 1/10000 units. parse reads typed text,
 * while fromDouble and scaled round doubles into that count. toString and roundedUnits round it
 * back for display and whole units. A rounding conversion that would leave the 64-bit range throws
 * the AmountOutOfRange error from outOfRange.
 */
#include "Money.h"

#include <cmath>

namespace orbalt::db {

namespace {

// A double count of 1/10000 units to the nearest whole one, halves away from zero; NaN and
// values from 2^63 on either side are out of range.
std::int64_t rounded(double raw)
{
    raw = std::round(raw);
    // The negated test also catches NaN, which fails every comparison.
    if (!(raw >= -0x1p63 && raw < 0x1p63))
        throw Money::outOfRange();
    return static_cast<std::int64_t>(raw);
}

} // namespace

EngineError Money::outOfRange()
{
    return EngineError(ErrorCode::AmountOutOfRange, QStringLiteral("Amount out of range"));
}

Money const& Money::requireWithinLimit() const
{
    if (!withinLimit())
        throw outOfRange();
    return *this;
}

Money Money::fromDouble(double value)
{
    return fromRaw(rounded(value * Scale));
}

Money Money::scaled(double factor) const
{
    return fromRaw(rounded(double(m_raw) * factor));
}

std::optional<Money> Money::parse(QStringView text)
{
    QString t = text.trimmed().toString();
    if (t.isEmpty())
        return std::nullopt;
    bool negative = false;
    // One leading sign is allowed; grouping commas are skipped only before the decimal point.
    if (t.startsWith(u'-') || t.startsWith(u'+')) {
        negative = t.startsWith(u'-');
        t.remove(0, 1);
    }
    std::int64_t whole = 0, frac = 0;
    int fracDigits = 0;
    bool inFrac = false, anyDigit = false;
    for (QChar c : t) {
        int d = -1;
        if (c >= u'0' && c <= u'9')
            d = c.unicode() - u'0';
        else if (c.unicode() >= 0x0660 && c.unicode() <= 0x0669) // Arabic-Indic digits
            d = c.unicode() - 0x0660;
        else if ((c == u'.' || c == QChar(0x066B)) && !inFrac) {
            inFrac = true;
            continue;
        } else if ((c == u',' || c == QChar(0x066C)) && !inFrac)
            continue;
        else
            return std::nullopt;
        anyDigit = true;
        if (inFrac) {
            if (++fracDigits > 4)
                return std::nullopt;
            frac = frac * 10 + d;
        } else {
            // Stops before whole * Scale plus four decimals can overflow; too large an amount
            // yields nullopt, not an error.
            if (whole > (INT64_MAX / Scale - 9) / 10)
                return std::nullopt;
            whole = whole * 10 + d;
        }
    }
    if (!anyDigit)
        return std::nullopt;
    // Example: 12.5 gives whole 12 and frac 5, padded to 5000, so raw is 12 * Scale + 5000.
    for (int i = fracDigits; i < 4; ++i)
        frac *= 10;
    std::int64_t raw = whole * Scale + frac;
    return fromRaw(negative ? -raw : raw);
}

std::int64_t Money::roundedUnits() const
{
    std::int64_t q = m_raw / Scale, r = m_raw % Scale;
    // Rounds half away from zero: -1.5 units truncate to -1 with a remainder of minus half a unit,
    // so the result is -2.
    if (2 * std::abs(r) >= Scale)
        q += (m_raw < 0 ? -1 : 1);
    return q;
}

QString Money::toString(bool grouping) const
{
    // Three decimals, the fourth rounded half away from zero.
    std::int64_t thousandths = m_raw / 10;
    std::int64_t rest = m_raw % 10;
    // Example: raw 12345 gives thousandths 1234 with rest 5, rounded to 1235 and printed 1.235.
    if (std::abs(rest) >= 5)
        thousandths += (m_raw < 0 ? -1 : 1);
    bool negative = thousandths < 0;
    // Going through thousandths + 1 forms the magnitude without signed overflow.
    std::uint64_t a = negative ? std::uint64_t(-(thousandths + 1)) + 1 : std::uint64_t(thousandths);
    QString whole = QString::number(a / 1000);
    if (grouping)
        for (int i = whole.size() - 3; i > 0; i -= 3)
            whole.insert(i, u',');
    QString s = whole + u'.' + QStringLiteral("%1").arg(a % 1000, 3, 10, QChar(u'0'));
    return negative ? u'-' + s : s;
}

} // namespace orbalt::db
