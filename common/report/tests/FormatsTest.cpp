/*
 * Tests the text formatting helpers: money with three decimals and thousand groups, picture
 * strings over Money, and dates, each as a table of inputs and the exact text expected.
 */
#include "report/Formats.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

using namespace orbalt::report;
using orbalt::db::Money;

namespace {

// Parses a literal into Money; every literal the tests pass is a valid amount.
Money m(char const* text)
{
    return *Money::parse(QString::fromLatin1(text));
}

} // namespace

TEST(Formats, MoneyHasThreeDecimalsAndGroups)
{
    EXPECT_EQ(moneyText(m("1234.5")), QStringLiteral("1,234.500"));
    EXPECT_EQ(moneyText(m("-0.25")), QStringLiteral("-0.250"));
    EXPECT_EQ(moneyText(m("0")), QStringLiteral("0.000"));
    // moneyOrZero prints a bare "0" for zero and the full money form otherwise.
    EXPECT_EQ(moneyOrZero(m("0")), QStringLiteral("0"));
    EXPECT_EQ(moneyOrZero(m("1000000")), QStringLiteral("1,000,000.000"));
}

TEST(Formats, Pictures)
{
    struct Case {
        char const* amount;
        char const* picture;
        char const* expected;
    };
    // '#' slots drop leading zeros, so a zero integer part vanishes (".000"), while '0' slots
    // always print. Halves round up (0.0005 gives 0.001). The minus sign goes before a literal
    // prefix ("-KD 5.000"), a result that rounds to zero has no sign, and "0.#" style slots after
    // a '0' are optional decimals (12 gives "12.0").
    Case const cases[] = {
        {"1234.5", "#########.000", "1234.500"},
        {"0", "#########.000", ".000"},
        {"0.5", "#########.000", ".500"},
        {"-12.3456", "#########.000", "-12.346"},
        {"12.3455", "#########.000", "12.346"},
        {"1234567.891", "###,###,###.000", "1,234,567.891"},
        {"1234.5", "KD ###,###,###.000", "KD 1,234.500"},
        {"-5", "KD ###,###,###.000", "-KD 5.000"},
        {"0", "KD ###,###,###.000", "KD .000"},
        {"0.0004", "#,##0.00", "0.00"},
        {"0.0005", "0.000", "0.001"},
        {"-0.0004", "0.000", "0.000"},
        {"12", "0.0#", "12.0"},
        {"12.25", "0.0#", "12.25"},
        {"1000", "#", "1000"},
    };
    for (auto const& c : cases)
        EXPECT_EQ(formatPicture(m(c.amount), QString::fromLatin1(c.picture)), QString::fromLatin1(c.expected))
            << c.amount << " with " << c.picture;
}

TEST(Formats, Dates)
{
    EXPECT_EQ(dateText(QDate(2004, 1, 31)), QStringLiteral("31/01/2004"));
    // An invalid date gives empty text.
    EXPECT_EQ(dateText(QDate()), QString());
}
