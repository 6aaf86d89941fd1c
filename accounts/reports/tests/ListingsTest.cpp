// The master data lists and the voucher listings: their selections, order and sums on the
// listing books, their printed pages, and one listing against its golden file.
#include "ListingBooks.h"

#include "ListingTable.h"
#include "TGlQRF.h"
#include "TMasterRF.h"
#include "TRecQrF.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace orbalt::accounts::reports;
using orbalt::report::Document;
using orbalt::report::Page;

namespace {

// Each test starts from the listing books. options fixes the company name and the print date, so
// pages show 02/04/2004.
class ListingsTest : public orbalt::test::ListingBooksTest {
protected:
    void SetUp() override
    {
        ListingBooksTest::SetUp();
        listingBooks();
    }
    static LayoutOptions options(Language lang = Language::English)
    {
        return {lang, QStringLiteral("Alpha Trading"), QDate(2004, 4, 2)};
    }
};

Money money(double v)
{
    return Money::fromDouble(v);
}

// Maps rows to strings in their original order, so comparisons check both selection and order.
template <class Row, class Key>
QStringList keys(std::vector<Row> const& rows, Key key)
{
    QStringList out;
    for (auto const& r : rows)
        out << key(r);
    return out;
}

QString glKey(GlTotalRow const& r)
{
    return QStringLiteral("%1 %2").arg(r.glNo).arg(r.kind);
}

QString recKey(RecVoucher const& v)
{
    return QStringLiteral("%1%2").arg(QChar(v.isReceipt ? u'R' : u'P')).arg(v.recNo);
}

// Only the given bounds are set; every other field of the range keeps its default.
ListingRange numbers(qint64 from, qint64 to)
{
    ListingRange r;
    r.fromNo = from;
    r.toNo = to;
    return r;
}

ListingRange dates(QDate from, QDate to)
{
    ListingRange r;
    r.fromDate = from;
    r.toDate = to;
    return r;
}

ListingRange costs(int from, int to)
{
    ListingRange r;
    r.costRange = CostRange{from, to};
    return r;
}

} // namespace

TEST_P(ListingsTest, GeneralVoucherTotalsByKindAndRange)
{
    struct Case {
        char const* what;
        ListingRange range;
        QString kind;
        QStringList rows;
    };
    // Voucher 9 never appears because none of its lines is on a chart account. Voucher 10 gives
    // one row per kind, with CrInv ahead of General.
    Case const cases[] = {
        {"all", {}, {}, {"1 General", "2 General", "3 General", "4 Reciept", "5 Payment", "6 General", "7 General", "8 General",
                         "10 CrInv", "10 General"}},
        {"General", {}, "General", {"1 General", "2 General", "3 General", "6 General", "7 General", "8 General", "10 General"}},
        {"Reciept", {}, "Reciept", {"4 Reciept"}},
        {"Payment", {}, "Payment", {"5 Payment"}},
        {"CrInv", {}, "CrInv", {"10 CrInv"}},
        {"kind compared exactly", {}, "general", {}},
        {"numbers", numbers(3, 5), {}, {"3 General", "4 Reciept", "5 Payment"}},
        {"dates", dates({2004, 3, 1}, {2004, 3, 15}), {}, {"5 Payment", "6 General", "7 General", "8 General"}},
        {"cost centres", costs(2, 2), {}, {"2 General", "10 CrInv", "10 General"}},
    };
    for (auto const& c : cases)
        EXPECT_EQ(keys(computeGlTotals(year(), c.range, c.kind).rows, glKey), c.rows) << c.what;

    GlTotalListing all = computeGlTotals(year(), {});
    // The amount is the debit of the voucher's lines of that kind on accounts of the chart.
    GlTotalRow const& ten = all.rows.back();
    EXPECT_EQ(ten.debit, money(25));
    EXPECT_EQ(ten.costName, QStringLiteral("Branch Office"));
    EXPECT_EQ(all.rows[8].debit, Money());
    EXPECT_EQ(all.rows[8].credit, money(25));
    // The total adds each row's debit: eight vouchers plus 25 from voucher 10 General, with CrInv
    // adding 0, giving 13,175.
    EXPECT_EQ(all.total, money(4200 + 1500 + 3000 + 500 + 3000 + 800 + 100 + 50 + 25));
    EXPECT_TRUE(all.rows[0].posted);
    EXPECT_FALSE(all.rows[5].posted);
    EXPECT_EQ(all.rows[0].remark, QStringLiteral("Cash sales"));
}

TEST_P(ListingsTest, DescribedVouchersCarryEveryLineOnce)
{
    std::vector<GlVoucher> v = computeGlDescribed(year(), {});
    QStringList listed;
    for (auto const& g : v)
        listed << QString::number(g.glNo);
    // Voucher 9 has no line on an account of the chart; voucher 10 shows once for its two kinds.
    EXPECT_EQ(listed, QStringList({"1", "2", "3", "4", "5", "6", "7", "8", "10"}));
    // Unlike the totals, the described voucher keeps the 777 line, with an empty name, and its
    // debit: 25 plus 5 gives 30.
    GlVoucher const& ten = v.back();
    ASSERT_EQ(ten.lines.size(), 3u);
    EXPECT_EQ(ten.lines[0].accName, QStringLiteral("Main Cash Box"));
    EXPECT_EQ(ten.lines[2].accNo, QStringLiteral("777"));
    EXPECT_TRUE(ten.lines[2].accName.isEmpty());
    EXPECT_EQ(ten.totalDebit, money(30));
    EXPECT_EQ(ten.totalCredit, money(25));
    EXPECT_EQ(ten.costNo.toInt(), 2);

    // Voucher 9 alone yields nothing, because it has no line on the chart.
    EXPECT_EQ(computeGlDescribed(year(), numbers(9, 9)).size(), 0u);
    EXPECT_EQ(computeGlDescribed(year(), costs(2, 2)).size(), 2u);
    EXPECT_EQ(computeGlDescribed(year(), dates({2004, 1, 1}, {2004, 1, 31})).size(), 2u);
}

TEST_P(ListingsTest, ReceiptSelections)
{
    struct Case {
        char const* what;
        RecSelection s;
        QStringList vouchers;
    };
    // The range is copied into the ListingRange base of the selection, then the method and kind
    // are set.
    auto sel = [](QString method, QString isRec, ListingRange r = {}) {
        RecSelection s;
        static_cast<ListingRange&>(s) = r;
        s.method = method;
        s.isRec = isRec;
        return s;
    };
    Case const cases[] = {
        // R5's own account is not in the chart: never listed.
        {"all", sel({}, {}), {"R1", "P2", "R2", "P3", "R4", "R6"}},
        // The method is the stored text: "cash" and a blank one are neither Cash nor Check.
        {"Cash", sel("Cash", {}), {"R1", "P2", "R6"}},
        {"Check", sel("Check", {}), {"R2"}},
        {"receipts", sel({}, ReceiptFlag), {"R1", "R2", "R4", "R6"}},
        {"payments in cash", sel("Cash", PaymentFlag), {"P2"}},
        {"numbers", sel({}, {}, numbers(2, 3)), {"P2", "R2", "P3"}},
        {"dates", sel({}, {}, dates({2004, 3, 1}, {2004, 3, 5})), {"P2", "P3", "R4"}},
        {"cost centres", sel({}, {}, costs(2, 3)), {"R2"}},
    };
    for (auto const& c : cases)
        EXPECT_EQ(keys(computeRecDescribed(year(), c.s), recKey), c.vouchers) << c.what;

    std::vector<RecVoucher> all = computeRecDescribed(year(), {});
    // In the full list, index 0 is R1, index 1 is P2 and index 2 is R2.
    RecVoucher const& r1 = all[0];
    EXPECT_EQ(r1.accName, QStringLiteral("Main Cash Box"));
    EXPECT_EQ(r1.costName, QStringLiteral("Head Office"));
    EXPECT_TRUE(r1.posted);
    EXPECT_EQ(r1.remarks, QStringLiteral("First receipt"));
    ASSERT_EQ(r1.lines.size(), 2u);
    EXPECT_EQ(r1.lines[1].checkNo.toInt(), 55);
    EXPECT_EQ(r1.lines[1].bank, QStringLiteral("NBK"));
    EXPECT_EQ(r1.lines[1].checkDate, QDate(2004, 2, 10));
    // 300 plus 200 gives 500.
    EXPECT_EQ(r1.total, money(500));
    // A line on an account missing from the chart is left out of the lines and the total.
    RecVoucher const& r2 = all[2];
    ASSERT_EQ(r2.lines.size(), 1u);
    EXPECT_EQ(r2.total, money(150));
    // A line on a Master account is listed without a name.
    RecVoucher const& p2 = all[1];
    ASSERT_EQ(p2.lines.size(), 2u);
    EXPECT_EQ(p2.lines[0].accName, QStringLiteral("Rent"));
    EXPECT_TRUE(p2.lines[1].accName.isEmpty());
    EXPECT_TRUE(all.back().lines.empty());
}

TEST_P(ListingsTest, ReceiptTotalsListEveryLine)
{
    RecSelection s;
    // Unlike the described listing, the totals keep R5 and the lines on missing accounts, shown
    // with blank names. 300+200+150+40+120+10+60+70+80 gives 1030.
    s.method = QStringLiteral("Check");   // not a choice of the total report
    RecTotalListing t = computeRecTotals(year(), s);
    QStringList rows;
    for (auto const& r : t.rows)
        rows << QStringLiteral("%1%2 %3 %4").arg(QChar(r.isReceipt ? u'R' : u'P')).arg(r.recNo).arg(r.amount.toString(), r.accName);
    EXPECT_EQ(rows, QStringList({"R1 300.000 Sales", "R1 200.000 Customer Alpha", "R2 150.000 Sales", "R2 40.000 ", "P2 120.000 Rent",
                                 "P2 10.000 ", "P3 60.000 Salaries", "R4 70.000 Sales", "R5 80.000 Sales"}));
    EXPECT_EQ(t.total, money(1030));
    EXPECT_EQ(t.rows[0].method, QStringLiteral("Cash"));
    EXPECT_EQ(t.rows[0].name, QStringLiteral("From Alpha"));

    // Payments from 2 March leave only P3, with 60.
    s.isRec = PaymentFlag;
    s.fromDate = QDate(2004, 3, 2);
    EXPECT_EQ(computeRecTotals(year(), s).total, money(60));
}

TEST_P(ListingsTest, MasterListsInOrder)
{
    // Cost centre 12 is listed after 1 and 2, so the list is ordered by number.
    costCentre(12, QStringLiteral("Warehouse"));
    auto costs = readCostCentres(year());
    ASSERT_EQ(costs.size(), 3u);
    EXPECT_EQ(costs[2].no, 12);
    EXPECT_EQ(costs[0].remarks, QStringLiteral("Main building"));

    auto& m = master();
    // The phone is stored as a number; phoneText prints 22446688 with no decimals, and a null fax
    // becomes empty text.
    m.exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6) VALUES (?, ?, ?, ?, ?)")
               .arg(m.quote(u"CompData"), m.quote(u"Comp_No"), m.quote(u"Comp_AName"), m.quote(u"Comp_Mang"), m.quote(u"Comp_Phone1"),
                    m.quote(u"Comp_Fax")),
           {10, QStringLiteral("Beta Stores"), QStringLiteral("Huda"), 22446688.0, QVariant()});
    auto companies = readCompanies(m);
    ASSERT_EQ(companies.size(), 2u);
    EXPECT_EQ(companies[0].name, QStringLiteral("Alpha Trading"));
    EXPECT_EQ(companies[1].no, 10);
    EXPECT_EQ(phoneText(companies[1].phone), QStringLiteral("22446688"));
    EXPECT_TRUE(phoneText(companies[1].fax).isEmpty());
}

TEST_P(ListingsTest, ChartListHidesBranchesOfAMasterNotPrinted)
{
    std::vector<ChartListRow> rows = computeChartList(year());
    QStringList order, hidden;
    for (auto const& r : rows) {
        order << r.accNo;
        if (!r.printed)
            hidden << r.accNo;
    }
    // Account numbers are ordered as text, so 100 falls between 1 and 11.
    EXPECT_EQ(order, QStringList({"1", "100", "11", "1101", "1102", "12", "1201", "1202", "2", "21", "22", "3", "31", "4", "41", "42",
                                  "9999999999"}));
    // 12 is marked not to print its branches: 1201 (under 12) is left out, 1202 (under 11)
    // prints though it follows 12; a parent that is no whole number hides nothing.
    EXPECT_EQ(hidden, QStringList{"1201"});

    auto find = [&](char const* no) {
        return *std::find_if(rows.begin(), rows.end(), [no](auto const& r) { return r.accNo == QLatin1String(no); });
    };
    // Every line of the year, Masters rolled up; the ending balance in the account's direction.
    struct Case {
        char const* acc;
        double debit, credit, ending;
    };
    Case const cases[] = {
        {"1101", 4225, 6150, 15000 + 4225 - 6150},
        {"11", 4225 + 3000, 6150 + 2300, 61000 + 7225 - 8450},
        {"1", 4225 + 3000 + 500 + 100, 6150 + 2300, 61000 + 7825 - 8450},
        {"21", 0, 0, 60000},
        {"31", 0, 4725, 4725},
        {"22", 3000, 0, 1000 - 3000},
    };
    for (auto const& c : cases) {
        ChartListRow r = find(c.acc);
        EXPECT_EQ(r.movement.debit, money(c.debit)) << c.acc;
        EXPECT_EQ(r.movement.credit, money(c.credit)) << c.acc;
        EXPECT_EQ(r.ending, money(c.ending)) << c.acc;
    }
    // An account with no lines of the year reports no movement at all.
    EXPECT_FALSE(find("21").movement.any());
}

TEST_P(ListingsTest, DescribedVouchersPageByPageOrContinuous)
{
    std::vector<GlVoucher> v = computeGlDescribed(year(), {});
    Document paged, continuous;
    EXPECT_EQ(TGlQRF(v, false, options()).render(paged), 9);
    EXPECT_EQ(TGlQRF(v, true, options()).render(continuous), 2);
    // The last paged page holds voucher 10: page 9, cost centre 2, and totals of 30.000 and
    // 25.000.
    Page const& last = paged.pages().back();
    QStringList t = last.texts();
    for (char const* s : {"Journal Vouchers", "Alpha Trading", "02/04/2004", "Page 9", "10", "20/03/2004", "Branch Office", "False",
                          "Account No", "Account Name", "Debit", "Credit", "Remarks", "Main Cash Box", "777", "Total =", "30.000",
                          "25.000"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s;
    // Receipts and payments always take a page each.
    std::vector<RecVoucher> rec = computeRecDescribed(year(), {});
    Document recDoc;
    // Six receipts and payments give six pages, R6 included.
    EXPECT_EQ(TRecQrF(rec, options()).render(recDoc), 6);
    QStringList first = recDoc.pages()[0].texts();
    for (char const* s : {"Reciept&Payment  Voucher", "Reciept", "Cash", "From Alpha", "Head Office", "Cheque from Alpha", "55", "NBK",
                          "10/02/2004", "KD 500.000", "First receipt", "Recieved By-----------------------------------------------------"})
        EXPECT_TRUE(first.contains(QString::fromUtf8(s))) << s;
    // An empty selection prints nothing.
    std::vector<GlVoucher> none;
    Document empty;
    EXPECT_EQ(TGlQRF(none, false, options()).render(empty), 0);
}

TEST_P(ListingsTest, ArabicPagesAreMirrored)
{
    GlTotalListing gl = computeGlTotals(year(), {});
    Document en, ar;
    TGlQRF2(gl, options()).render(en);
    // The same listing is rendered in both languages, so the page width and element positions can
    // be compared.
    TGlQRF2(gl, options(Language::Arabic)).render(ar);
    Page const& pe = en.pages()[0];
    Page const& pa = ar.pages()[0];
    for (char const* s : {"قيود اليومية", "رقم القيد", "التاريخ", "المبلغ", "ملاحظات", "اسم مركز التكلفة", "النوع", "مرحل", "الاجمالي=",
                          "KD 13,175.000", "صفحة 1"})
        EXPECT_TRUE(pa.texts().contains(QString::fromUtf8(s))) << s;
    double width = pe.size.width();
    for (QString const& s : {QStringLiteral("Cash sales"), QStringLiteral("05/01/2004"), QStringLiteral("Alpha Trading")}) {
        auto const* a = pe.findText(s);
        auto const* b = pa.findText(s);
        ASSERT_TRUE(a && b) << s.toStdString();
        // Mirroring puts an Arabic element's left edge where the English one's right edge measures
        // from the other side: left equals width minus English right.
        EXPECT_NEAR(b->rect.left(), width - a->rect.right(), 1e-9) << s.toStdString();
    }
    EXPECT_GT(pa.findText(QStringLiteral("4,200.000"))->rect.x(), width / 2);

    // The master lists and the receipt totals speak Arabic too.
    std::vector<ChartListRow> chart = computeChartList(year());
    Document accounts;
    TAccRF(chart, options(Language::Arabic)).render(accounts);
    for (char const* s : {"الحسابات", "رقم الحساب", "اسم الحساب", "النوع", "رقم الحساب الاعلى", "دائن/مدين", "رصيد افتتاحي", "مدين", "دائن",
                          "رصيد ختامي"})
        EXPECT_TRUE(accounts.texts().contains(QString::fromUtf8(s))) << s;
    RecTotalListing rec = computeRecTotals(year(), {});
    Document recAr;
    TRecQrF2(rec, options(Language::Arabic)).render(recAr);
    for (char const* s : {"سندات قبض  و صرف اجمالي", "رقم", "طريقة الدفع", "اسم الحساب", "اجمالي=", "KD 1,030.000"})
        EXPECT_TRUE(recAr.texts().contains(QString::fromUtf8(s))) << s;
}

TEST_P(ListingsTest, MasterPagesPrintTheirRows)
{
    std::vector<ChartListRow> chart = computeChartList(year());
    Document doc;
    // 1201 is hidden by its master; 13,075.000 is the ending balance of 1101.
    ASSERT_EQ(TAccRF(chart, options()).render(doc), 1);
    Page const& page = doc.pages()[0];
    EXPECT_EQ(page.findText(QStringLiteral("1201")), nullptr);
    ASSERT_NE(page.findText(QStringLiteral("Odd Branch")), nullptr);
    ASSERT_NE(page.findText(QStringLiteral("Receivables")), nullptr);
    EXPECT_TRUE(page.texts().contains(QStringLiteral("13,075.000")));

    // Cost centres repeat their column titles on every page; companies only on the first.
    std::vector<CostCentreRow> costs;
    std::vector<CompanyRow> companies;
    // 120 rows are enough to force both lists onto more than one page.
    for (int i = 1; i <= 120; ++i) {
        costs.push_back({i, QStringLiteral("Centre %1").arg(i), {}});
        companies.push_back({i, QStringLiteral("Company %1").arg(i), {}, {}, {}});
    }
    Document costDoc, compDoc;
    ASSERT_GT(TCostRF(costs, options()).render(costDoc), 1);
    ASSERT_GT(TCompRF(companies, options()).render(compDoc), 1);
    for (Page const& p : costDoc.pages())
        EXPECT_TRUE(p.texts().contains(QStringLiteral("Cost Name")));
    EXPECT_TRUE(compDoc.pages()[0].texts().contains(QStringLiteral("Company Name")));
    // Company column titles appear on the first page only.
    EXPECT_FALSE(compDoc.pages()[1].texts().contains(QStringLiteral("Company Name")));
}

TEST_P(ListingsTest, ListingCsvGolden)
{
    QString text;
    QTextStream out(&text);
    // Both tables are written into one text, which is compared as a whole with the golden file.
    writeListingCsv(recDescribedTable(computeRecDescribed(year(), {})), out);
    writeListingCsv(glTotalsTable(computeGlTotals(year(), {})), out);
    out.flush();
    QFile f(QStringLiteral(ORBALT_GOLDEN_DIR "/listings.csv"));
    // With ORBALT_UPDATE_GOLDEN set, the golden file is rewritten from this run and nothing is
    // compared.
    if (qEnvironmentVariableIsSet("ORBALT_UPDATE_GOLDEN")) {
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
        return;
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(text, QString::fromUtf8(f.readAll()));
}

INSTANTIATE_TEST_SUITE_P(Engines, ListingsTest, orbalt::test::engines(), orbalt::test::engineName);
