// Profit and loss, trading and balance sheet: figures, stored results, printed pages and
// spreadsheets, on the financial books.
#include "FinancialBooks.h"

#include "FinancialExport.h"
#include "ReportCsv.h"
#include "TBshRF2.h"
#include "TProRF2.h"

#include "report/Xlsx.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace orbalt::accounts::reports;
using orbalt::db::Money;
using orbalt::report::Document;
using orbalt::report::Page;

namespace {

// Shorthand for building an expected Money from a plain number.
Money m(double v)
{
    return Money::fromDouble(v);
}

class FinancialTest : public orbalt::test::FinancialBooks {
protected:
    void SetUp() override
    {
        // The base SetUp opens the company year first, so financialBooks can write into it.
        FinancialBooks::SetUp();
        financialBooks();
    }
    TrialBalanceQuery february()
    {
        // The range stops at 9999999, leaving the suspense account 9999999999 outside it. Starting
        // in February, vouchers 1 and 2 fall into the opening balances.
        TrialBalanceQuery q;
        q.fromAcc = QStringLiteral("1");
        q.toAcc = QStringLiteral("9999999");
        q.fromDate = QDate(2004, 2, 1);
        q.toDate = QDate(2004, 12, 31);
        return q;
    }
    BalanceSheetQuery wholeYear(Money periodResult = {})
    {
        // Dates, accounts and cost range stay at their defaults; only the period result passed in
        // is set.
        BalanceSheetQuery q;
        q.periodResult = periodResult;
        return q;
    }
    static QStringList accounts(ProfitLoss const& pl)
    {
        QStringList out;
        for (auto const& r : pl.figures.rows)
            out << r.accNo;
        return out;
    }
    // Returns null when the account is absent, so callers that dereference it rely on the row
    // being there.
    static BalanceSheetRow const* row(BalanceSheet const& bs, QString const& no)
    {
        for (auto const& r : bs.rows)
            if (r.accNo == no)
                return &r;
        return nullptr;
    }
    LayoutOptions options(Language lang = Language::English)
    {
        // Page options: language, company "Alpha Trading", date 2 Apr 2004 and year "2004".
        return {lang, QStringLiteral("Alpha Trading"), QDate(2004, 4, 2), QStringLiteral("2004")};
    }
    void compare(QString const& name, QString const& actual)
    {
        QString path = QStringLiteral(ORBALT_GOLDEN_DIR "/") + name;
        QFile f(path);
        // With ORBALT_UPDATE_GOLDEN set, the actual text overwrites the golden file and nothing is
        // compared. Otherwise a missing file fails the test and reports its path.
        if (qEnvironmentVariableIsSet("ORBALT_UPDATE_GOLDEN")) {
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(actual.toUtf8());
            return;
        }
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        EXPECT_EQ(actual, QString::fromUtf8(f.readAll())) << name.toStdString();
    }
};

// The texts of one printed line: items centred on the line of `at`, left to right.
QStringList lineOf(Page const& page, QString const& at)
{
    // With no item of that text an empty list comes back, so the expectation fails on the compare
    // instead of crashing.
    auto const* anchor = page.findText(at);
    if (!anchor)
        return {};
    std::vector<std::pair<double, QString>> items;
    // Items within 0.01 of the anchor's vertical centre count as one line; the pairs sort by x,
    // then by text.
    for (auto const& t : page.textItems())
        if (qAbs(t.rect.center().y() - anchor->rect.center().y()) < 0.01)
            items.emplace_back(t.rect.x(), t.text);
    std::sort(items.begin(), items.end());
    QStringList out;
    for (auto const& [x, text] : items)
        out << text;
    return out;
}

} // namespace

TEST_P(FinancialTest, EachStatementListsItsClassAndCountsItsBranches)
{
    struct Case {
        IncomeStatement kind;
        QStringList accounts;
        TrialBalanceTotals totals;
        double result, periodResult;
    };
    // Profit and loss: the opening debit 1500 is January rent on 41, and the period debit 1050 is
    // 800 salaries plus the 250 refund on 32. The period credit 100 is the commission, and the
    // ending debit is 1500 + 800 + 150 = 2450, with a period result of 100 − 800 − 250 = −950.
    // Trading: 4200 January sales open on the credit side, with 1200 purchases and 500 sales in
    // the period, so 4700 − 1200 = 3500 and 500 − 1200 = −700.
    Case const cases[] = {
        // 3 rolls up 31 (a trading account) and 32 but, a Master, counts nowhere.
        {IncomeStatement::ProfitAndLoss, {"3", "32", "4", "41", "42"}, {m(1500), m(0), m(1050), m(100), m(2450), m(0)}, -2450, -950},
        {IncomeStatement::Trading, {"31", "5", "51"}, {m(0), m(4200), m(1200), m(500), m(1200), m(4700)}, 3500, -700},
    };
    for (auto const& c : cases) {
        // result() spans opening and period lines, periodResult only the period, hence −2450
        // against −950.
        ProfitLoss pl = computeProfitLoss(year(), c.kind, february());
        EXPECT_EQ(accounts(pl), c.accounts);
        auto const& t = pl.figures.totals;
        EXPECT_EQ(std::tuple(t.openDebit, t.openCredit, t.periodDebit, t.periodCredit, t.endDebit, t.endCredit),
                  std::tuple(c.totals.openDebit, c.totals.openCredit, c.totals.periodDebit, c.totals.periodCredit,
                             c.totals.endDebit, c.totals.endCredit));
        EXPECT_EQ(pl.result(), m(c.result));
        EXPECT_EQ(pl.periodResult, m(c.periodResult));
    }
    ProfitLoss pl = computeProfitLoss(year(), IncomeStatement::ProfitAndLoss, february());
    // Row 0 is Master 3 with 31 and 32 rolled up: 4200 opening credit, 250 debit and 500 + 100
    // credit in the period, ending at 4200 + 600 − 250 = 4550.
    auto const& master = pl.figures.rows[0];
    EXPECT_EQ(std::tuple(master.openCredit, master.periodDebit, master.periodCredit, master.endCredit),
              std::tuple(m(4200), m(250), m(600), m(4550)));
    // A revenue account with more debits than credits ends on the debit side.
    auto const& income = pl.figures.rows[1];
    EXPECT_EQ(std::tuple(income.endDebit, income.endCredit), std::tuple(m(150), m(0)));
}

TEST_P(FinancialTest, StoredResultsFollowTheRunsOfTheSession)
{
    ProfitLoss pl = computeProfitLoss(year(), IncomeStatement::ProfitAndLoss, february());
    ProfitLoss trading = computeProfitLoss(year(), IncomeStatement::Trading, february());
    PeriodResults s;
    // Each run follows one session step: start, set the box, accept the dates, then record, which
    // returns the result it stores.
    auto run = [&s, this](ProfitLoss const& p, bool excludeTrading) {
        s.start(p.kind);
        s.ExcludeTrading = excludeTrading;
        s.accepted(p.kind, february().fromDate, february().toDate);
        return s.record(p);
    };
    // "Disable TAccounts" checked: the profit and loss accounts alone.
    EXPECT_EQ(run(pl, true), m(-2450));
    EXPECT_EQ(s.PeriodResult, m(-2450));
    EXPECT_EQ(s.ResultFromDate, QDate(2004, 2, 1));
    // A trading run clears PeriodResult, even if cancelled.
    s.start(IncomeStatement::Trading);
    EXPECT_EQ(s.PeriodResult, Money());
    EXPECT_EQ(run(trading, true), m(3500));
    EXPECT_EQ(std::tuple(s.PeriodResult, s.TradingResult, s.TradingMode), std::tuple(Money(), m(3500), true));
    // Then profit and loss with the box cleared: both results.
    EXPECT_EQ(run(pl, false), m(1050));
    // 1050 is the profit and loss −2450 plus the stored trading 3500, and clearing the box turns
    // TradingMode off.
    EXPECT_EQ(std::tuple(s.PeriodResult, s.TradingMode), std::tuple(m(1050), false));
    // A trading run with the box cleared leaves its own result in PeriodResult.
    EXPECT_EQ(run(trading, false), m(3500));
    EXPECT_EQ(s.PeriodResult, m(3500));
}

TEST_P(FinancialTest, BalanceSheetGroupsAndRetainedEarnings)
{
    retainedEarnings();
    // 1050 is the result a profit and loss run with the box cleared records after trading.
    BalanceSheetQuery q = wholeYear(m(1050));
    q.fromDate = QDate(2004, 1, 1);
    q.toDate = QDate(2004, 3, 31);
    BalanceSheet bs = computeBalanceSheet(year(), q);
    QStringList order;
    for (auto const& r : bs.rows)
        order << r.accNo;
    // Group and position order; 1201 (no position), 41 (not a balance-sheet account) and the
    // suspense account (after "99999" as text) are left out.
    EXPECT_EQ(order, QStringList({"1101", "1102", "100", "12", "22", "21", "23"}));
    EXPECT_EQ(row(bs, "12")->endDebit, m(500));          // a Master shows its roll-up
    EXPECT_EQ(row(bs, "22")->endDebit, m(2000));         // a credit account, debit-heavy
    // 1101 at 31 Mar: 15000 + 4200 − 3000 − 3000 − 100 − 50 − 1200 + 100 − 250 = 11700.
    EXPECT_EQ(row(bs, "1101")->endDebit, m(11700));
    // Groups 1 and 2 share a name, so one subtotal; the net is the larger side less the smaller.
    ASSERT_EQ(bs.groups.size(), 3u);
    // Current Assets: 1101's 11700, 1102's 46000 − 1500 + 3000 − 800 = 46700, 100's 100 and 12's
    // 500 make 59000. lastRow 3 is the index of 12, the group's fourth row.
    EXPECT_EQ(std::tuple(bs.groups[0].name, bs.groups[0].lastRow, bs.groups[0].debit, bs.groups[0].credit, bs.groups[0].net()),
              std::tuple(QStringLiteral("Current Assets"), 3, m(59000), Money(), m(59000)));
    EXPECT_EQ(std::tuple(bs.groups[1].name, bs.groups[1].debit), std::tuple(QStringLiteral("Liabilities"), m(2000)));
    // March's WorkP row: account 23 shows the period's result, on its credit side.
    EXPECT_EQ(bs.month, 3);
    EXPECT_EQ(bs.retainedAccount, QStringLiteral("23"));
    // 200 is the profit of March's WorkP row; month 3 follows the 31 Mar end date.
    EXPECT_EQ(bs.retainedEarnings, m(200));
    EXPECT_TRUE(row(bs, "23")->profitAndLoss);
    EXPECT_EQ(row(bs, "23")->endCredit, m(1050));
    // Equity is 21's 60000 plus the 1050 shown on 23.
    EXPECT_EQ(std::tuple(bs.groups[2].name, bs.groups[2].credit, bs.groups[2].net()),
              std::tuple(QStringLiteral("Equity"), m(61050), m(61050)));
    // Debit 59000 + 2000 = 61000 against credit 61050 leaves a net of 50.
    EXPECT_EQ(std::tuple(bs.totalDebit, bs.totalCredit, bs.net()), std::tuple(m(61000), m(61050), m(50)));

    struct Case {
        char const* what;
        QDate from, to;
        bool endOfYear;
        std::optional<int> month;
        double retained;
        bool replaced;
    };
    Case const cases[] = {
        {"February: Profit - Begin + Ending", {2004, 1, 1}, {2004, 2, 29}, false, 2, 75, true},
        {"no profit and loss run: the last row", {}, {2004, 3, 31}, false, std::nullopt, 999, true},
        {"dates in two years: the last row", {1988, 1, 1}, {2100, 1, 1}, false, std::nullopt, 999, true},
        {"end of year: its own balance", {2004, 1, 1}, {2004, 3, 31}, true, 3, 200, false},
        {"a month without a row", {2004, 1, 1}, {2004, 5, 31}, false, 5, 0, false},
    };
    for (auto const& c : cases) {
        q.fromDate = c.from;
        q.toDate = c.to;
        q.endOfYear = c.endOfYear;
        BalanceSheet b = computeBalanceSheet(year(), q);
        EXPECT_EQ(b.month, c.month) << c.what;
        EXPECT_EQ(b.retainedEarnings, m(c.retained)) << c.what;
        EXPECT_EQ(row(b, "23")->profitAndLoss, c.replaced) << c.what;
        // When replaced, 23 shows the 1050 result on its credit side; otherwise it shows its own
        // balance, which is zero.
        EXPECT_EQ(row(b, "23")->endCredit, c.replaced ? m(1050) : Money()) << c.what;
    }
}

TEST_P(FinancialTest, BalanceSheetWithoutWorkPAndAcrossTheWholeChart)
{
    // No WorkP rows: no retained-earnings account, every row its own balance, zero retained.
    BalanceSheetQuery q = wholeYear(m(1050));
    // Reaching 9999999999 brings in the suspense account and its 50 debit.
    q.toAcc = QStringLiteral("9999999999");
    BalanceSheet bs = computeBalanceSheet(year(), q);
    EXPECT_TRUE(bs.retainedAccount.isEmpty());
    EXPECT_EQ(bs.retainedEarnings, Money());
    EXPECT_FALSE(row(bs, "23")->profitAndLoss);
    // Group 5 is missing from the groups: an empty name, a subtotal of its own.
    EXPECT_EQ(bs.rows.back().accNo, QStringLiteral("9999999999"));
    EXPECT_EQ(bs.groups.back().name, QString());
    EXPECT_EQ(bs.groups.back().debit, m(50));

    // With the year's whole result on the retained-earnings account the sheet balances.
    retainedEarnings();
    BalanceSheet balanced = computeBalanceSheet(year(), q);
    // With WorkP rows present 23 carries 1050, so credits of 60000 + 1050 meet debits of 59000 +
    // 2000 + 50 = 61050.
    EXPECT_EQ(balanced.totalDebit, balanced.totalCredit);
    EXPECT_EQ(balanced.totalDebit, m(61050));

    // A cost-centre range keeps the accounts of those centres only (none here).
    q.costRange = CostRange{2, 2};
    // Only account 41 has cost centre 2, and it is not a balance-sheet account, so no row remains.
    EXPECT_TRUE(computeBalanceSheet(year(), q).rows.empty());
}

TEST_P(FinancialTest, GoldenRows)
{
    PeriodResults s;
    // Trading runs first, so the later profit and loss run with the box cleared records 1050,
    // including trading's 3500. That stored PeriodResult then feeds the balance sheet.
    for (auto kind : {IncomeStatement::Trading, IncomeStatement::ProfitAndLoss}) {
        ProfitLoss pl = computeProfitLoss(year(), kind, february());
        s.start(kind);
        s.accepted(kind, february().fromDate, february().toDate);   // "Disable TAccounts" cleared
        Money printed = s.record(pl);
        QString text;
        QTextStream out(&text);
        // The CSV gets both the figures and the recorded result, which here differs from
        // pl.result().
        writeProfitLossCsv(pl, printed, out);
        out.flush();
        compare(kind == IncomeStatement::Trading ? QStringLiteral("trading.csv") : QStringLiteral("profit_loss.csv"), text);
    }
    retainedEarnings();
    BalanceSheetQuery q = wholeYear(s.PeriodResult);
    q.fromDate = QDate(2004, 1, 1);
    q.toDate = QDate(2004, 3, 31);
    QString text;
    QTextStream out(&text);
    writeBalanceSheetCsv(computeBalanceSheet(year(), q), out);
    out.flush();
    compare(QStringLiteral("balance_sheet.csv"), text);
}

TEST_P(FinancialTest, ProfitLossPages)
{
    ProfitLoss pl = computeProfitLoss(year(), IncomeStatement::ProfitAndLoss, february());
    // Both pages print the result they are given, 1050 here, not the statement's own −2450.
    TProRF2 en(pl, m(1050), options()), ar(pl, m(1050), options(Language::Arabic));
    Document de, da;
    ASSERT_EQ(en.render(de), 1);
    ASSERT_EQ(ar.render(da), 1);
    Page const& pe = de.pages()[0];
    Page const& pa = da.pages()[0];
    // A landscape page.
    EXPECT_GT(pe.size.width(), pe.size.height());
    for (char const* s : {"Profit and Loss", "Current Year", "2004", "From Account No :", "9999999", "01/02/2004", "31/12/2004",
                          "Opening Bal", "Current Balance", "Ending Balance", "Monthly Profit&Loss"})
        EXPECT_TRUE(pe.texts().contains(QString::fromUtf8(s))) << s;
    // Zero amounts print as a bare "0"; other amounts print with thousands separators and three
    // decimals.
    EXPECT_EQ(lineOf(pe, QStringLiteral("Other Income")), QStringList({"32", "Other Income", "0", "0", "250.000", "100.000", "150.000", "0"}));
    EXPECT_EQ(lineOf(pe, QStringLiteral("Total")), QStringList({"Total", "1,500.000", "0", "1,050.000", "100.000", "2,450.000", "0"}));
    EXPECT_EQ(lineOf(pe, QStringLiteral("Monthly Profit&Loss")), QStringList({"Monthly Profit&Loss", "-950.000"}));
    // The result line prints what it was given (here the profit and loss with trading).
    EXPECT_EQ(pe.texts().count(QStringLiteral("Profit and Loss")), 2);   // title and result caption
    EXPECT_TRUE(pe.texts().contains(QStringLiteral("1,050.000")));

    for (char const* s : {"اللارباح و الخسائر", "السنة الحالية", "من حساب :", "الى :", "من تاريخ", "الى:", "رقم الحساب", "اسم الحساب",
                          "رصيد افتتاحي", "الرصيد الحالي", "رصيد ختامي", "مدين", "دائن", "الاجمالي", "أرباح وخسائر شهرية"})
        EXPECT_TRUE(pa.texts().contains(QString::fromUtf8(s))) << s;
    double width = pe.size.width();
    for (QString const& s : {QStringLiteral("32"), QStringLiteral("Other Income"), QStringLiteral("Alpha Trading")}) {
        auto const* a = pe.findText(s);
        auto const* b = pa.findText(s);
        ASSERT_TRUE(a && b) << s.toStdString();
        // The Arabic page mirrors the English one: each item's left edge sits as far from the left
        // as the English right edge is from the right.
        EXPECT_NEAR(b->rect.left(), width - a->rect.right(), 1e-9) << s.toStdString();
    }
    // Masters print on silver.
    ProfitLoss trading = computeProfitLoss(year(), IncomeStatement::Trading, february());
    // The trading page uses its own title and monthly caption.
    TProRF2 t(trading, m(3500), options());
    Document dt;
    t.render(dt);
    EXPECT_TRUE(dt.texts().contains(QStringLiteral("TAccounts")));
    EXPECT_TRUE(dt.texts().contains(QStringLiteral("Monthly Trade")));
}

TEST_P(FinancialTest, BalanceSheetPages)
{
    retainedEarnings();
    BalanceSheetQuery q = wholeYear(m(1050));
    q.fromDate = QDate(2004, 1, 1);
    q.toDate = QDate(2004, 3, 31);
    BalanceSheet bs = computeBalanceSheet(year(), q);
    TBshRF2 en(bs, options()), ar(bs, options(Language::Arabic));
    Document de, da;
    ASSERT_EQ(en.render(de), 1);
    ASSERT_EQ(ar.render(da), 1);
    Page const& pe = de.pages()[0];
    Page const& pa = da.pages()[0];
    EXPECT_LT(pe.size.width(), pe.size.height());   // portrait
    // 1101's 11700 prints on the debit side with a zero credit.
    EXPECT_EQ(lineOf(pe, QStringLiteral("Main Cash Box")), QStringList({"1101", "Main Cash Box", "11,700.000", "0"}));
    // The retained-earnings account prints the period's result under "Profit & Loss".
    EXPECT_EQ(lineOf(pe, QStringLiteral("Profit & Loss")), QStringList({"Profit & Loss", "0", "1,050.000"}));
    // The account number 23 is not printed on that line.
    EXPECT_FALSE(pe.texts().contains(QStringLiteral("23")));
    EXPECT_EQ(lineOf(pe, QStringLiteral("Current Assets")), QStringList({"Current Assets", "SubTotal =", "59,000.000", "0.000", "59,000.000"}));
    // Three subtotals: the shared "Current Assets", then "Liabilities" and "Equity".
    EXPECT_EQ(pe.texts().count(QStringLiteral("SubTotal =")), 3);
    // 61,000 debit and 61,050 credit give a net of 50.
    EXPECT_EQ(lineOf(pe, QStringLiteral("Total")), QStringList({"Total", "61,000.000", "61,050.000", "50.000"}));
    EXPECT_EQ(lineOf(pe, QStringLiteral("Retained Earnings")), QStringList({"Retained Earnings", "200.000"}));

    for (char const* s : {"الميزانية عمومية", "من حساب:", "الى:", "السنة الحالية", "رقم الحساب", "اسم الحساب", "الرصيد الختامي",
                          "مدين", "دائن", "الارباح و الخسائر", "الاجمالي=", "الأرباح المدورة"})
        EXPECT_TRUE(pa.texts().contains(QString::fromUtf8(s))) << s;
    double width = pe.size.width();
    for (QString const& s : {QStringLiteral("1101"), QStringLiteral("Main Cash Box"), QStringLiteral("Current Assets")}) {
        auto const* a = pe.findText(s);
        auto const* b = pa.findText(s);
        ASSERT_TRUE(a && b) << s.toStdString();
        EXPECT_NEAR(b->rect.left(), width - a->rect.right(), 1e-9) << s.toStdString();
    }
}

TEST_P(FinancialTest, Spreadsheets)
{
    using orbalt::report::XlsxCell;
    ProfitLoss pl = computeProfitLoss(year(), IncomeStatement::ProfitAndLoss, february());
    QString file = root().tempPath(QStringLiteral("pl"));
    // Only a base path is given; the file read back carries ".xlsx".
    exportProfitLoss(pl, {file});
    auto sheets = orbalt::report::readXlsx(file + QStringLiteral(".xlsx"));
    ASSERT_EQ(sheets.size(), 1u);
    auto const& s = sheets[0];
    EXPECT_EQ(s.cell(1, 0)->text, QStringLiteral("Profit & Loss"));
    EXPECT_EQ(s.cell(2, 0)->text, QStringLiteral("From Date 01/02/2004"));
    QStringList titles;
    for (int c = 0; c < 8; ++c)
        titles << s.cell(4, c)->text;
    EXPECT_EQ(titles, QStringList({"* acc_no *", "* Acc_Aname *", "Opening Bal(D)", "Opening Bal(C)", "Current Bal(D)",
                                   "Current Bal(C)", "Ending Balance(D)", "Ending Balance(C)"}));
    // 32 (credit): opening on the credit side, ending debit; the other sides blank.
    EXPECT_EQ(s.cell(8, 0)->text, QStringLiteral("32"));
    EXPECT_FALSE(s.cell(8, 2));
    EXPECT_DOUBLE_EQ(s.cell(8, 3)->number, 0);
    EXPECT_DOUBLE_EQ(s.cell(8, 4)->number, 250);
    EXPECT_DOUBLE_EQ(s.cell(8, 6)->number, 150);
    EXPECT_FALSE(s.cell(8, 7));
    // With five rows from row 7, row 12 is the first past the data and holds the MAX formulas.
    EXPECT_EQ(s.cell(12, 2)->kind, XlsxCell::Kind::Formula);   // the largest values under the rows

    retainedEarnings();
    BalanceSheetQuery q = wholeYear(m(1050));
    q.fromDate = QDate(2004, 1, 1);
    q.toDate = QDate(2004, 3, 31);
    QString book = root().tempPath(QStringLiteral("bs.xlsx"));
    exportBalanceSheet(computeBalanceSheet(year(), q), {book});
    sheets = orbalt::report::readXlsx(book);
    ASSERT_EQ(sheets.size(), 1u);
    auto const& b = sheets[0];
    // Without a sheet name, the export uses "Sheet1".
    EXPECT_EQ(b.name, QStringLiteral("Sheet1"));
    EXPECT_EQ(b.cell(2, 0)->text, QStringLiteral("To Date 31/03/2004"));
    EXPECT_EQ(b.cell(4, 3)->text, QStringLiteral("Ending Bal(C)"));
    // Each data row carries its group name in column 0, the account in column 1 and the debit in
    // column 2.
    EXPECT_EQ(std::tuple(b.cell(7, 0)->text, b.cell(7, 1)->text, b.cell(7, 2)->number), std::tuple(QStringLiteral("Current Assets"), QStringLiteral("1101"), 11700.0));
    // After the fourth account, the group's sum line.
    EXPECT_EQ(b.cell(11, 0)->text, QStringLiteral("Current Assets"));
    EXPECT_FALSE(b.cell(11, 1) && !b.cell(11, 1)->text.isEmpty());
    // The sum line carries the group name and no account, with 59000 = 11700 + 46700 + 100 + 500.
    EXPECT_DOUBLE_EQ(b.cell(11, 2)->number, 59000);
    // The retained-earnings account with its own balance (zero, on the credit side).
    int last = b.rowCount() - 1;
    EXPECT_EQ(b.cell(last, 0)->text, QStringLiteral("Equity"));
    EXPECT_EQ(b.cell(last - 1, 1)->text, QStringLiteral("23"));
    EXPECT_DOUBLE_EQ(b.cell(last - 1, 3)->number, 0);
    // Equity sums to 60000 here, 21's 60000 plus 23's own zero, not the 61050 the computed sheet
    // holds.
    EXPECT_DOUBLE_EQ(b.cell(last, 3)->number, 60000);
}

INSTANTIATE_TEST_SUITE_P(Engines, FinancialTest, orbalt::test::engines(), orbalt::test::engineName);
