#include "db/Money.h"

#include <gtest/gtest.h>

using orbalt::db::Money;

TEST(Money, ParseAndFormat)
{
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
        ASSERT_EQ(m.has_value(), c.raw.has_value()) << QString::fromUtf16(c.in).toStdString();
        if (m) {
            EXPECT_EQ(m->raw(), *c.raw);
            EXPECT_EQ(m->toString().toStdString(), c.out);
        }
    }
}

TEST(Money, SumsAreExactWhereDoublesDrift)
{
    Money total;
    double d = 0;
    for (int i = 0; i < 1000; ++i) {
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
    EXPECT_EQ(Money::fromDouble(-2.5).roundedUnits(), -3);
    EXPECT_EQ(Money::fromRaw(-5).toString().toStdString(), "-0.001");
    EXPECT_EQ(Money::fromRaw(12345678900000).toString(true).toStdString(), "1,234,567,890.000");
    EXPECT_EQ(Money::fromRaw(-9999).toString(true).toStdString(), "-1.000");
}
