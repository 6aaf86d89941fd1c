#include "Books.h"

#include "YearFigures.h"

#include <gtest/gtest.h>

using namespace orbalt::accounts::reports;
using orbalt::db::Money;

namespace {

class YearFiguresTest : public orbalt::test::BooksTest {
protected:
    // The shared books with sales and expenses in the profit-and-loss class, 1101 the cash
    // account of a receipt voucher, and a line of the next year that no month may count.
    void books()
    {
        smallBooks();
        auto& db = year();
        db.exec(QStringLiteral("UPDATE %1 SET %2 = 'Profit and Loss' WHERE %3 IN ('3', '31', '4', '41', '42')")
                    .arg(db.quote(u"AccData"), db.quote(u"Acc_Bs"), db.quote(u"Acc_No")),
                {}, orbalt::db::Op::Update);
        db.exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (1, 'True', '1101')")
                    .arg(db.quote(u"RecData"), db.quote(u"Rec_No"), db.quote(u"IsRec"), db.quote(u"Rec_AccN")),
                {}, orbalt::db::Op::Insert);
        line({9, "1101", 999, 0, {2005, 1, 2}, "Next year"});
        line({9, "31", 0, 999, {2005, 1, 2}, "Next year"});
    }
    static Money m(double v) { return Money::fromDouble(v); }
};

} // namespace

TEST_P(YearFiguresTest, MonthsOfTheYear)
{
    books();
    YearFigures y = computeYearFigures(year(), QDate(2004, 1, 1));
    ASSERT_EQ(y.months.size(), 12u);
    EXPECT_EQ(y.cashAccounts, 1);
    EXPECT_EQ(y.openingCash, m(15000));
    struct Case { int month; double revenue, expenses, cash; };
    Case const cases[] = {
        {1, 4200, 1500, 19200},   // cash sales; rent paid from the bank
        {2, 500, 0, 16200},       // a sale on credit; cash deposited in the bank
        {3, 0, 800, 13050},       // salaries from the bank; cash out three times
        {4, 0, 0, 13050},
        {12, 0, 0, 13050},        // the next year's line is not counted
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.month);
        MonthFigures const& f = y.months[c.month - 1];
        EXPECT_EQ(f.month, QDate(2004, c.month, 1));
        EXPECT_EQ(f.revenue, m(c.revenue));
        EXPECT_EQ(f.expenses, m(c.expenses));
        EXPECT_EQ(f.result(), m(c.revenue - c.expenses));
        EXPECT_EQ(f.cash, m(c.cash));
    }
}

TEST_P(YearFiguresTest, AYearStartingMidwayCarriesEarlierLinesIntoTheOpeningCash)
{
    books();
    YearFigures y = computeYearFigures(year(), QDate(2004, 2, 17));
    EXPECT_EQ(y.months[0].month, QDate(2004, 2, 1));
    EXPECT_EQ(y.openingCash, m(19200));   // January's cash sale
    EXPECT_EQ(y.months[0].revenue, m(500));
    EXPECT_EQ(y.months[11].month, QDate(2005, 1, 1));
    EXPECT_EQ(y.months[11].revenue, m(999));
    EXPECT_EQ(y.months[11].cash, m(13050 + 999));
}

TEST_P(YearFiguresTest, BooksWithoutVouchersHaveNoCashLine)
{
    smallBooks();
    YearFigures y = computeYearFigures(year(), QDate(2004, 1, 1));
    EXPECT_EQ(y.cashAccounts, 0);
    EXPECT_EQ(y.months[5].cash, Money());
    EXPECT_EQ(y.months[0].revenue, Money());   // nothing is in the profit-and-loss class
}

INSTANTIATE_TEST_SUITE_P(Engines, YearFiguresTest, orbalt::test::engines(), orbalt::test::engineName);
