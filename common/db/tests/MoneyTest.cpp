/*
 * Checks Money, a signed 64-bit count of ten-thousandths of a unit: parsing text, formatting with
 * three rounded decimals, exact sums, rounding to whole units, and the two limits it keeps.
 * Arithmetic and conversions throw EngineError with AmountOutOfRange when a result leaves the
 * 64-bit range. The smaller limit of a stored amount is checked only by withinLimit and
 * requireWithinLimit. Each test runs a table of cases in a loop, so a new case is one more row.
 */
#include "db/Money.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

using orbalt::db::Money;

TEST(Money, ParseAndFormat)
{
    // A case with no raw value must be refused by parse; its out is then never read.
    struct Case { const char16_t* in; std::optional<std::int64_t> raw; const char* out; };
    const Case cases[] = {
        {u"0", 0, "0.000"},
        {u"1234.5", 12345000, "1234.500"},
        {u"-12.3456", -123456, "-12.346"},
        {u"1,234,567.0001", 12345670001, "1234567.000"},
        {u"\u0661\u0662\u066B\u0665", 125000, "12.500"},   // Arabic-Indic digits and separator
        {u"0.00005", std::nullopt, nullptr},                  // more than four decimals
        {u"12a", std::nullopt, nullptr},
        {u"", std::nullopt, nullptr},
        {u"-", std::nullopt, nullptr},
    };
    for (auto const& c : cases) {
        auto m = Money::parse(QStringView(c.in));
        // ASSERT stops at the first mismatch, so the dereference of c.raw below only happens when
        // both sides agree.
        ASSERT_EQ(m.has_value(), c.raw.has_value()) << QString::fromUtf16(c.in).toStdString();
        if (m) {
            EXPECT_EQ(m->raw(), *c.raw);
            // toString keeps three decimals and rounds the fourth half away from zero: raw -123456
            // is -12.3456 and prints -12.346.
            EXPECT_EQ(m->toString().toStdString(), c.out);
        }
    }
}

TEST(Money, SumsAreExactWhereDoublesDrift)
{
    Money total;
    double d = 0;
    for (int i = 0; i < 1000; ++i) {
        // 0.1 is raw 1000, so a thousand of them make raw 1000000, exactly fromUnits(100), while
        // the double sum of 0.1 misses 100.
        total += *Money::parse(u"0.1");
        d += 0.1;
    }
    EXPECT_EQ(total, Money::fromUnits(100));
    EXPECT_NE(d, 100.0);
}

TEST(Money, RoundingAndGrouping)
{
    EXPECT_EQ(Money::fromDouble(0.4).roundedUnits(), 0);
    EXPECT_EQ(Money::fromDouble(0.5).roundedUnits(), 1);
    // Halves round away from zero on both sides: 0.5 gives 1 and -2.5 gives -3.
    EXPECT_EQ(Money::fromDouble(-2.5).roundedUnits(), -3);
    // Raw -5 is -0.0005, which rounds away from zero to -0.001 and keeps its sign.
    EXPECT_EQ(Money::fromRaw(-5).toString().toStdString(), "-0.001");
    EXPECT_EQ(Money::fromRaw(12345678900000).toString(true).toStdString(), "1,234,567,890.000");
    // Raw -9999 is -0.9999, which rounds to three decimals as -1.000 even with grouping on.
    EXPECT_EQ(Money::fromRaw(-9999).toString(true).toStdString(), "-1.000");
}

// Every operation at the edges of the 64-bit range: a result that does not fit is an error,
// never a wrapped value.
TEST(Money, ArithmeticBeyondTheRangeThrows)
{
    using orbalt::db::EngineError;
    constexpr std::int64_t Top = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t Bottom = std::numeric_limits<std::int64_t>::min();
    Money const top = Money::fromRaw(Top), bottom = Money::fromRaw(Bottom), one = Money::fromRaw(1);
    struct Case {
        const char* name;
        std::function<Money()> op;
        std::optional<std::int64_t> raw;   // nullopt: out of range
    };
    // MaxRaw is the raw value of 999,999,999,999.9999. 922 of them, about 9.22e18, still fit below
    // the 64-bit maximum of about 9.223e18, and 923 do not. Other rows: 12345 × 2.5 = 30862.5
    // rounds to 30863, 15 percent of 200 units is raw 300000, and 1e15 as a double would be raw
    // 1e19.
    const Case cases[] = {
        {"top + 1", [&] { return top + one; }, std::nullopt},
        {"top + 0", [&] { return top + Money(); }, Top},
        {"bottom - 1", [&] { return bottom - one; }, std::nullopt},
        {"bottom + 1", [&] { return bottom + one; }, Bottom + 1},
        {"top - (-1)", [&] { return top - (-one); }, std::nullopt},
        {"-bottom", [&] { return -bottom; }, std::nullopt},
        {"-top", [&] { return -top; }, -Top},
        {"top += 1", [&] { Money m = top; m += one; return m; }, std::nullopt},
        {"bottom -= 1", [&] { Money m = bottom; m -= one; return m; }, std::nullopt},
        {"sum of two maxima", [&] { return Money::max() + Money::max(); }, 2 * Money::MaxRaw},
        {"923 maxima", [&] { Money m; for (int i = 0; i < 923; ++i) m += Money::max(); return m; }, std::nullopt},
        {"922 maxima", [&] { Money m; for (int i = 0; i < 922; ++i) m += Money::max(); return m; }, 922 * Money::MaxRaw},
        {"times a quantity", [&] { return Money::fromUnits(3) * 4; }, 120000},
        {"times a huge quantity", [&] { return Money::max() * 1000; }, std::nullopt},
        {"quantity times", [&] { return -2 * Money::fromUnits(5); }, -100000},
        {"times minus one at the bottom", [&] { return bottom * -1; }, std::nullopt},
        {"scaled by a fraction", [&] { return Money::fromRaw(12345).scaled(2.5); }, 30863},   // 30862.5 rounds away
        {"scaled beyond", [&] { return Money::max().scaled(1e3); }, std::nullopt},
        {"percent", [&] { return Money::fromUnits(200).percent(15); }, 300000},
        {"percent beyond", [&] { return top.percent(200); }, std::nullopt},
        {"units beyond", [&] { return Money::fromUnits(Top / 1000); }, std::nullopt},
        {"double beyond", [&] { return Money::fromDouble(1e15); }, std::nullopt},
        {"double NaN", [&] { return Money::fromDouble(std::nan("")); }, std::nullopt},
        {"double infinite", [&] { return Money::fromDouble(-HUGE_VAL); }, std::nullopt},
        {"double within", [&] { return Money::fromDouble(-123456789.5); }, -1234567895000},
    };
    for (auto const& c : cases) {
        if (c.raw) {
            // A row with a raw value must not throw; an exception here escapes the loop and fails
            // the test.
            EXPECT_EQ(c.op().raw(), *c.raw) << c.name;
            continue;
        }
        try {
            Money m = c.op();
            // Reached only when the operation returned instead of throwing; the value it gave is
            // shown.
            ADD_FAILURE() << c.name << " gave " << m.raw();
        } catch (EngineError const& e) {
            EXPECT_EQ(e.code(), orbalt::db::ErrorCode::AmountOutOfRange) << c.name;
            EXPECT_EQ(e.message().toStdString(), "Amount out of range") << c.name;
        }
    }
}

TEST(Money, TheLimitOfAStoredAmount)
{
    // parse accepts thousands separators, and the largest storable amount is that text exactly.
    EXPECT_EQ(Money::max(), *Money::parse(u"999,999,999,999.9999"));
    for (auto text : {u"999999999999.9999", u"-999999999999.9999", u"0"})
        EXPECT_TRUE(Money::parse(text)->withinLimit()) << QString::fromUtf16(text).toStdString();
    // These amounts fit in 64 bits but exceed the stored limit: parse succeeds, so the stored
    // limit is separate from the 64-bit range.
    for (auto text : {u"1000000000000", u"-1000000000000", u"900000000000000"}) {
        auto m = Money::parse(text);
        ASSERT_TRUE(m);
        EXPECT_FALSE(m->withinLimit()) << QString::fromUtf16(text).toStdString();
        EXPECT_THROW(m->requireWithinLimit(), orbalt::db::EngineError);
    }
}
