/*
 * Reports are rendered into a report Document and checked through page texts and item rectangles:
 * the trial balance by TBalRF1, the ledger by TAccTrQRF and the statement of account by
 * TStatementRF. rowOf rebuilds one printed row by matching vertical centres and sorting by x, and
 * pagesWith counts the pages that carry a text. The tests check captions, column order, totals,
 * framed master rows, Arabic captions and mirroring, page breaks per account, and what each
 * statement variant prints.
 */
#include "Books.h"

#include "TAccTrQRF.h"
#include "TBalRF1.h"
#include "TStatementRF.h"

#include <gtest/gtest.h>

using namespace orbalt::accounts::reports;
using orbalt::report::Document;
using orbalt::report::Page;
using orbalt::report::PageItem;

namespace {

class LayoutTest : public orbalt::test::BooksTest {
protected:
    LayoutOptions options(Language lang = Language::English)
    {
        // The print date of 2 April 2004 appears on the pages as "02/04/2004".
        return {lang, QStringLiteral("Alpha Trading"), QDate(2004, 4, 2)};
    }
    LedgerQuery february()
    {
        LedgerQuery q;
        q.fromDate = QDate(2004, 2, 1);
        q.toDate = QDate(2004, 12, 31);
        return q;
    }
};

// The texts of one line of the page: items whose vertical centre is that of the item `at`.
QStringList rowOf(Page const& page, QString const& at)
{
    // Returns an empty list when the anchor text is absent, so a missing row fails its comparison
    // instead of crashing.
    PageItem const* anchor = page.findText(at);
    if (!anchor)
        return {};
    std::vector<std::pair<double, QString>> row;
    for (auto const& t : page.textItems())
        if (qAbs(t.rect.center().y() - anchor->rect.center().y()) < 0.01)
            row.emplace_back(t.rect.x(), t.text);
    // Pairs sort by x first, so texts come out left to right on the page; on a mirrored Arabic
    // page that reverses the reading order.
    std::sort(row.begin(), row.end());
    QStringList out;
    for (auto const& [x, text] : row)
        out << text;
    return out;
}

// Counts pages, not occurrences, and matches whole texts only.
int pagesWith(Document const& doc, QString const& text)
{
    int n = 0;
    for (auto const& p : doc.pages())
        n += p.texts().contains(text) ? 1 : 0;
    return n;
}

} // namespace

TEST_P(LayoutTest, TrialBalancePrintsRowsMastersAndTotals)
{
    smallBooks();
    TrialBalanceQuery q;
    q.fromDate = QDate(2004, 2, 1);
    q.toDate = QDate(2004, 12, 31);
    TrialBalance tb = computeTrialBalance(year(), q);
    TBalRF1 report(tb, options());
    Document doc;
    // render returns the number of pages it added: one here.
    ASSERT_EQ(report.render(doc), 1);
    Page const& p = doc.pages()[0];
    EXPECT_GT(p.size.width(), p.size.height());   // landscape
    QStringList t = p.texts();
    for (char const* s : {"Alpha Trading", "General Trial Balance", "02/04/2004", "Page 1", "From Account No :", "1", "99999",
                          "01/02/2004", "31/12/2004", "Opening Bal", "Current Balance", "Ending Balance", "Date", "Total"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s;
    // Columns in order; the zero side prints "0"; the hidden branch 1201 is absent.
    EXPECT_EQ(rowOf(p, QStringLiteral("Main Cash Box")),
              QStringList({"1101", "Main Cash Box", "19,200.000", "0", "0", "6,150.000", "13,050.000", "0", "15/03/2004"}));
    EXPECT_EQ(rowOf(p, QStringLiteral("Bank Loan")),
              QStringList({"22", "Bank Loan", "0", "1,000.000", "3,000.000", "0", "2,000.000", "0", "01/03/2004"}));
    EXPECT_FALSE(t.contains(QStringLiteral("Customer Alpha")));
    // Each sum is paired with its neighbour: opening 65,200 against 65,200, current 7,400 against
    // 7,450, ending 64,650 against 64,700.
    EXPECT_EQ(rowOf(p, QStringLiteral("Total")),
              QStringList({"Total", "65,200.000", "65,200.000", "7,400.000", "7,450.000", "64,650.000", "64,700.000"}));
    // Master lines on silver with a black frame, others on white.
    int silver = 0;
    for (auto const& it : p.items)
        if (it.kind == PageItem::Kind::Box && it.fill == Silver && it.frame == Black)
            ++silver;
    // Six rows are drawn as master rows.
    EXPECT_EQ(silver, 6);

    // Rendering again counts from zero again.
    Document again;
    // Rendering the same report object a second time must give identical texts, so render starts
    // its counts afresh on every call.
    report.render(again);
    EXPECT_EQ(again.texts(), doc.texts());

    // Nothing to print, no page.
    TrialBalanceQuery none;
    // Account bounds "5" to "6" select no account: render returns 0 and adds no page.
    none.fromAcc = QStringLiteral("5");
    none.toAcc = QStringLiteral("6");
    TrialBalance empty = computeTrialBalance(year(), none);
    TBalRF1 emptyReport(empty, options());
    Document nothing;
    EXPECT_EQ(emptyReport.render(nothing), 0);
}

TEST_P(LayoutTest, TrialBalanceInArabicIsMirrored)
{
    smallBooks();
    // An empty query takes every account and every date.
    TrialBalance tb = computeTrialBalance(year(), {});
    TBalRF1 en(tb, options()), ar(tb, options(Language::Arabic));
    Document de, da;
    en.render(de);
    ar.render(da);
    Page const& pe = de.pages()[0];
    Page const& pa = da.pages()[0];
    for (char const* s : {"ميزان المراجعة العام", "من حساب:", "الى:", "من تاريخ:", "الى :", "رقم الحساب", "اسم الحساب", "رصيد افتتاحي",
                          "الرصيد الحالي", "رصيد ختامي", "مدين", "دائن", "التاريخ", "الاجمالي=", "صفحة 1"})
        EXPECT_TRUE(pa.texts().contains(QString::fromUtf8(s))) << s;
    // Same texts in the same order but for the captions; positions mirrored inside the page.
    double width = pe.size.width();
    for (QString const& s : {QStringLiteral("1101"), QStringLiteral("Main Cash Box"), QStringLiteral("15,000.000"), QStringLiteral("Alpha Trading")}) {
        auto const* a = pe.findText(s);
        auto const* b = pa.findText(s);
        ASSERT_TRUE(a && b) << s.toStdString();
        // Mirrored across the page width: with a width of 800, an English item spanning 40 to 90
        // must span 710 to 760 in Arabic, at the same height.
        EXPECT_NEAR(b->rect.left(), width - a->rect.right(), 1e-9) << s.toStdString();
        EXPECT_DOUBLE_EQ(b->rect.top(), a->rect.top());
    }
    // The account number moves to the right half of the Arabic page.
    EXPECT_GT(pa.findText(QStringLiteral("1101"))->rect.x(), width / 2);
}

TEST_P(LayoutTest, LedgerPutsEachAccountOnItsOwnPages)
{
    smallBooks();
    // A long account: 150 more lines for "42" in March, so that it runs over three pages.
    for (int i = 0; i < 150; ++i)
        line({100 + i, QStringLiteral("42"), 10, 0, QDate(2004, 3, 20), QStringLiteral("Overtime %1").arg(i, 3, 10, QChar(u'0'))});
    TAccTrQRF report(year(), february(), options());
    Document doc;
    int pages = report.render(doc);
    // Seven accounts with at least one page each, and 42 takes three.
    ASSERT_GT(pages, 7);
    EXPECT_EQ(pagesWith(doc, QStringLiteral("General Ledger")), pages);
    // Each account's header opens a page, and its footer closes its last page only.
    QStringList order;
    for (auto const& p : doc.pages()) {
        QStringList row = rowOf(p, QStringLiteral("Account No"));
        if (!row.isEmpty()) {
            // On a page that opens an account, "Account No" follows "General Ledger" directly in
            // text order, so the account header comes first.
            EXPECT_EQ(p.texts().indexOf(QStringLiteral("Account No")), p.texts().indexOf(QStringLiteral("General Ledger")) + 1);
            // row[1] is the text printed right of the caption: the account number.
            order << row[1];
        }
    }
    EXPECT_EQ(order, QStringList({"100", "1101", "1102", "1201", "22", "31", "42"}));
    // One footer per account: seven in all.
    EXPECT_EQ(pagesWith(doc, QStringLiteral("Total=")), 7);
    // 42 is the last account, so its pages are the last three; only the final one carries the
    // footer.
    Page const& first42 = doc.pages()[pages - 3];
    EXPECT_TRUE(rowOf(first42, QStringLiteral("Account No")).contains(QStringLiteral("42")));
    EXPECT_FALSE(first42.texts().contains(QStringLiteral("Total=")));
    EXPECT_FALSE(doc.pages()[pages - 2].texts().contains(QStringLiteral("Total=")));
    Page const& last = doc.pages().back();
    // 150 lines of 10 plus the 800 March salaries line give 2,300. A zero total prints as "KD
    // .000".
    EXPECT_EQ(rowOf(last, QStringLiteral("Total=")), QStringList({"Total=", "KD 2,300.000", "KD .000"}));
    EXPECT_EQ(rowOf(last, QStringLiteral("Ending Balance")), QStringList({"Balance", "2,300.000", "Ending Balance", "2,300.000"}));

    // The cash account: header, lines with running balance, footer.
    Page const* cash = nullptr;
    // The loop keeps the last page whose header is 1101.
    for (auto const& p : doc.pages())
        if (rowOf(p, QStringLiteral("Account No")).contains(QStringLiteral("1101")))
            cash = &p;
    ASSERT_TRUE(cash);
    // The opening prints without separators ("19200.000") and names its side.
    EXPECT_EQ(rowOf(*cash, QStringLiteral("Opening Balance")), QStringList({"Opening Balance", "19200.000", "Debit"}));
    EXPECT_EQ(rowOf(*cash, QStringLiteral("Loan repayment")),
              QStringList({"5", "01/03/2004", "3,000.000", "13,100.000", "Loan repayment", "3", "Payment", "False"}));
    EXPECT_EQ(rowOf(*cash, QStringLiteral("Deposit")), QStringList({"3", "03/02/2004", "3,000.000", "16,200.000", "Deposit", "General", "True"}));
    EXPECT_EQ(rowOf(*cash, QStringLiteral("Total=")), QStringList({"Total=", "KD .000", "KD 6,150.000"}));
    EXPECT_EQ(rowOf(*cash, QStringLiteral("Ending Balance")), QStringList({"Balance", "-6,150.000", "Ending Balance", "13,050.000"}));
    // An account without earlier lines opens with Acc_FBal; zero prints "0.000".
    EXPECT_EQ(rowOf(doc.pages()[0], QStringLiteral("Opening Balance")), QStringList({"Opening Balance", "0.000", "Debit"}));
}

TEST_P(LayoutTest, LedgerTextsInArabic)
{
    smallBooks();
    TAccTrQRF report(year(), february(), options(Language::Arabic));
    Document doc;
    report.render(doc);
    QStringList t = doc.pages()[0].texts();
    for (char const* s : {"حساب الاستاذ", "من حساب:", "الى حساب:", "من تاريخ:", "الى:", "رقم الحساب", "اسم الحساب", "رصيد افتتاحي",
                          "رقم", "تاريخ", "مدين", "دائن", "رصيد آخر المدة", "ملاحظات", "سند", "النوع", "مرحل", "الاجمالي=", "الموازنة"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s;
}

TEST_P(LayoutTest, StatementAddressesSignaturesAndVariants)
{
    smallBooks();
    CompanyInfo company{1, QStringLiteral("Alpha Trading"), QStringLiteral("Fahad Al-Salem Street"), 22400100, 22400101};
    LedgerQuery q = february();
    q.fromAcc = QStringLiteral("1201");
    // Text bounds "1201" to "22" take exactly 1201 and 22; "31" sorts above "22".
    q.toAcc = QStringLiteral("22");
    struct Case {
        StatementVariant variant;
        Language lang;
    };
    for (Case c : {Case{StatementVariant::First, Language::English}, Case{StatementVariant::Second, Language::English},
                   Case{StatementVariant::Second, Language::Arabic}}) {
        bool arabic = c.lang == Language::Arabic;
        TStatementRF report(year(), q, options(c.lang), company, c.variant);
        Document doc;
        ASSERT_EQ(report.render(doc), 2);   // 1201 and 22, a page each
        for (auto const& p : doc.pages()) {
            QStringList t = p.texts();
            EXPECT_TRUE(t.contains(arabic ? QStringLiteral("كشف حساب") : QStringLiteral("Statement of Account")));
            EXPECT_TRUE(t.contains(QStringLiteral("22400100")) && t.contains(QStringLiteral("22400101")));
            EXPECT_TRUE(t.contains(QStringLiteral("Fahad Al-Salem Street")));
            // Only the Second variant prints the From date.
            EXPECT_EQ(t.contains(QStringLiteral("01/02/2004")), c.variant == StatementVariant::Second);
            EXPECT_TRUE(t.contains(arabic ? QStringLiteral("المستلم:-------------------------------------------------------------")
                                          : QStringLiteral("Recieved By:-------------------------------------------------------------")));
            EXPECT_TRUE(t.contains(arabic ? QStringLiteral("اعداد: --------------------------------------------------")
                                          : QStringLiteral("Prepared By: --------------------------------------------------")));
            EXPECT_TRUE(t.contains(arabic ? QStringLiteral("رقم السند") : QStringLiteral("VNO")));
        }
        // 1201 has an address row; 22 has none and prints empty address fields.
        EXPECT_TRUE(doc.pages()[0].texts().contains(QStringLiteral("Block 4, Salmiya")));
        EXPECT_TRUE(doc.pages()[0].texts().contains(QStringLiteral("22334455")));
        EXPECT_FALSE(doc.pages()[1].texts().contains(QStringLiteral("Block 4, Salmiya")));
        EXPECT_FALSE(doc.pages()[1].texts().contains(QStringLiteral("22334455")));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, LayoutTest, orbalt::test::engines(), orbalt::test::engineName);
