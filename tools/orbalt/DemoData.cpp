/*
 * Fills an empty data root with a demo company. Company 1 is registered for the current year and
 * recorded as last opened. The year's books are then opened through its alias, and one transaction
 * writes a cost centre, the chart in chart[] and four vouchers with their lines. After that
 * commit, createDemoStock opens the same company-year through stock::StockBooks, imports the stock
 * tables and transactions, and invoices and posts Purchase and Sales transaction 1. Every failure
 * surfaces as a store::StoreError, and both parts add their counts to the one-line summary.
 */
#include "DemoData.h"

#include "StockTransfer.h"

#include "db/Dataset.h"
#include "schema/Schema.h"
#include "store/ActiveContext.h"
#include "store/Store.h"

#include <QDate>

namespace orbalt::admin {

namespace {

// One row of the chart. up holds the parent's account number and is empty for a top-level account;
// opening becomes Acc_FBal through db::Money::fromDouble.
struct DemoAccount {
    const char* no;
    const char16_t* name;
    const char16_t* name2;
    const char* nature;
    const char* kind;
    const char* up;
    const char* report;
    double opening;
};

// Parents come before their children, and the opening balances add up at each level. 1101's 15000
// and 1102's 45000 make 11's 60000, which is also 1's total and matches 21 Capital's 60000 under
// 2.
const DemoAccount chart[] = {
    {"1", u"Assets", u"الأصول", "Debit", "Master", "", "Balance Sheet", 60000},
    {"11", u"Cash and Banks", u"النقدية والبنوك", "Debit", "Master", "1", "Balance Sheet", 60000},
    {"1101", u"Main Cash Box", u"الصندوق الرئيسي", "Debit", "Branch", "11", "Balance Sheet", 15000},
    {"1102", u"National Bank", u"البنك الوطني", "Debit", "Branch", "11", "Balance Sheet", 45000},
    {"12", u"Stock", u"المخزون", "Debit", "Branch", "1", "Balance Sheet", 0},
    {"13", u"Clients", u"العملاء", "Debit", "Branch", "1", "Balance Sheet", 0},
    {"2", u"Liabilities and Equity", u"الخصوم وحقوق الملكية", "Credit", "Master", "", "Balance Sheet", 60000},
    {"21", u"Capital", u"رأس المال", "Credit", "Branch", "2", "Balance Sheet", 60000},
    {"22", u"Vendors", u"الموردون", "Credit", "Branch", "2", "Balance Sheet", 0},
    {"3", u"Revenue", u"الإيرادات", "Credit", "Master", "", "Profit and Loss", 0},
    {"31", u"Sales", u"المبيعات", "Credit", "Branch", "3", "Profit and Loss", 0},
    {"4", u"Expenses", u"المصروفات", "Debit", "Master", "", "Profit and Loss", 0},
    {"41", u"Rent", u"الإيجار", "Debit", "Branch", "4", "Profit and Loss", 0},
    {"42", u"Salaries", u"الرواتب", "Debit", "Branch", "4", "Profit and Loss", 0},
    {"43", u"Cost of Sales", u"تكلفة المبيعات", "Debit", "Branch", "4", "Profit and Loss", 0},
    {"44", u"Sales Discounts", u"خصم المبيعات", "Debit", "Branch", "4", "Profit and Loss", 0},
};

// One journal line; in each voucher below exactly one of debit and credit is non-zero.
struct DemoLine { const char* acc; double debit, credit; };

// Stock master data, as the stock import takes it (field names of the tables in the header).
const std::pair<const char*, const char16_t*> stockMasters[] = {
    {"Stores", u"Store_No,Store_Name,Store_Addr\n1,Main Store,Industrial Zone\n2,Showroom,Harbour Street\n"
               u"3,المخزن الشمالي,طريق الشمال\n"},
    {"Vendors", u"VendorNo,VendorName,City,Preferred\nV1,Gulf Supplies,Dubai,True\nV2,Cedar Tools,Beirut,False\n"},
    {"MItems", u"PartNo,Description,Cost,ListPrice\nP100,Steel Hammer,4.5,7.25\nP200,Paint Brush,1.2,2.5\n"
               u"P300,Wall Paint 4L,9.75,15\nP400,Screws Box,2,3.5\n"},
    {"Parts", u"StoreN,PartNo,VendorNo,InitQ,OnHand,OrderLimit\n1,P100,V1,40,40,5\n1,P200,V2,120,120,20\n"
              u"1,P300,V1,25,25,5\n2,P100,V1,10,10,2\n2,P400,V2,60,60,10\n"},
    {"Customer", u"CustNo,Company,City\n1,Al Noor Contracting,Amman\n2,شركة الأمل,عمان\n"},
    {"Employee", u"EmpNo,LastName,FirstName\n1,Khoury,Sami\n"},
};

// One transaction of each kind (%1: the demo year). The sale credits sales and takes its cost
// out of stock; the purchase brings goods into stock against cash and the vendors' account.
const char16_t stockTransactions[] =
    u"OrderNo,Kind,SaleDate,CustNo,EmpNo,StoreN2,AmountPaid,Discount,Acc1,Acc2,Acc3,Acc6,Acc7,Acc8,VendorNo,"
    u"Items.PartNo,Items.StoreN,Items.VendorNo,Items.Qty,Items.Remarks\n"
    u"1,Purchase,%1-03-02,,1,,50,,12,1101,,22,,,V1,P300,1,V1,10,\n"
    u"1,Purchase,%1-03-02,,1,,50,,12,1101,,22,,,V1,P200,1,V2,50,\n"
    u"1,Sales,%1-03-05,1,1,,60,1.5,31,1101,44,13,43,12,,P100,1,V1,6,\n"
    u"1,Sales,%1-03-05,1,1,,60,1.5,31,1101,44,13,43,12,,P300,1,V1,2,\n"
    u"1,Stores,%1-03-06,,1,2,,,,,,,,,,P200,1,V2,20,to the showroom\n"
    u"1,Damaged,%1-03-07,,1,,,,,,,,,,,P100,2,V1,1,broken handle\n"
    u"1,Sales Return,%1-03-09,1,1,,,,,,,,,,,P100,1,V1,1,\n"
    u"1,Purchase Return,%1-03-10,,1,,,,,,,,,,V2,P400,2,V2,5,\n"
    u"1,Reserved,%1-03-12,2,1,,,,,,,,,,,P300,1,V1,3,\n";

// Stock data through the stock data module, as the windows enter it: each import in one
// transaction, then the sale and the purchase invoiced and posted to the journal.
QString createDemoStock(store::Store& st, QString const& year)
{
    // Company 1 for the given year. books.dm and books.said go to every import, and
    // books.said.text gives the reason when invoicing or posting fails.
    stock::StockBooks books(st, 1, year);
    // Always throws, so nothing after a fail call runs; the message reads "demo stock data:
    // <what>: <why>".
    auto fail = [](QString const& what, QString const& why) {
        throw store::StoreError(QStringLiteral("demo stock data: %1: %2").arg(what, why));
    };
    QStringList counts;
    // Tables are imported in array order, so the stores, vendors and items are in before the Parts
    // rows and transactions that name them.
    for (auto const& [name, rows] : stockMasters) {
        try {
            int const n = stock::importStockTable(*books.dm, books.said, *stock::findStockTable(QString::fromLatin1(name)), QString::fromUtf16(rows));
            counts << QStringLiteral("%1 %2").arg(n).arg(QString::fromLatin1(name));
        } catch (import::TransferError const& e) {
            fail(QString::fromLatin1(name), e.message());
        }
    }
    int transactions = 0;
    try {
        // %1 becomes the demo year, so with year Y the purchase is dated Y-03-02 and the sale
        // Y-03-05.
        transactions = stock::importStockTransactions(*books.dm, books.said, QString::fromUtf16(stockTransactions).arg(year)).transactions;
    } catch (import::TransferError const& e) {
        fail(QStringLiteral("transactions"), e.message());
    }
    stock::TAccDM& dm = *books.dm;
    // Purchase first, then Sales. The CSV numbers each kind's transaction 1, so OrderNo 1 is
    // looked up for both after setCurrentKind, and its SaleDate becomes the invoice date.
    for (QString const kind : {QStringLiteral("Purchase"), QStringLiteral("Sales")}) {
        dm.setCurrentKind(kind);
        if (!dm.Orders.isActive())
            dm.Orders.open();
        if (!dm.Orders.locate({QStringLiteral("OrderNo")}, {1}))
            fail(kind, QStringLiteral("transaction 1 is missing"));
        if (!dm.createInvoice(dm.Orders.asDate(u"SaleDate")))
            fail(kind, books.said.text);
        if (!dm.postToAccounts())
            fail(kind, books.said.text);
    }
    return QStringLiteral("stock: %1, %2 transactions (Purchase 1 and Sales 1 invoiced and posted)")
        .arg(counts.join(QStringLiteral(", "))).arg(transactions);
}
// month and day are combined with the demo year; text is the remark of the voucher and of each of
// its lines.
struct DemoVoucher { int month, day; const char16_t* text; std::initializer_list<DemoLine> lines; };

} // namespace

QString createDemoData(store::Store& st)
{
    if (st.companyExists(1))
        throw store::StoreError(QStringLiteral("Company 1 exists already; demo data goes into an empty data root"));
    // The current year as four digits. It names the year in the store, in the last-opened record
    // and in the alias, and it dates every voucher.
    QString year = QString::number(QDate::currentDate().year());
    st.addCompany(1, QStringLiteral("Orbalt Demo Trading"));
    st.addYear(1, year);
    // The programs open this company and year at their first start.
    store::recordLastOpened(st.master(), {1, QStringLiteral("Orbalt Demo Trading"), year});

    // Points at the alias of the year that addYear just created. The company, year and last-opened
    // record are written outside the transaction below.
    db::Database books(QStringLiteral("AccDB"), st.master().session(), &st.aliases());
    books.setAlias(store::DataRoot::aliasName(1, year));
    books.open();
    db::Transaction tx(books);

    // Cost centre 1 is the one that every voucher and line names through Gl_CostNo and CostNo.
    db::Dataset cost(books, schema::table(u"CostData"));
    cost.open();
    cost.insert();
    cost.setValue(u"Cost_No", 1);
    cost.setValue(u"Cost_AName", QStringLiteral("Head Office"));
    cost.post();

    db::Dataset acc(books, schema::table(u"AccData"));
    acc.open();
    for (auto const& a : chart) {
        acc.insert();
        acc.setValue(u"Acc_No", QString::fromLatin1(a.no));
        acc.setValue(u"Acc_AName", QString::fromUtf16(a.name));
        acc.setValue(u"Acc_AName2", QString::fromUtf16(a.name2));
        acc.setValue(u"Acc_D_C", QString::fromLatin1(a.nature));
        acc.setValue(u"Acc_Kind", QString::fromLatin1(a.kind));
        acc.setValue(u"Acc_Up_No", QString::fromLatin1(a.up));
        acc.setValue(u"Acc_Bs", QString::fromLatin1(a.report));
        acc.setValue(u"Acc_FBal", db::Money::fromDouble(a.opening));
        acc.post();
    }

    // Each voucher balances: the cash sale debits 4200 to 1101 and credits 4200 to 31, and the
    // deposit moves 3000 from 1101 to 1102.
    const DemoVoucher vouchers[] = {
        {1, 5, u"Cash sales, first week", {{"1101", 4200, 0}, {"31", 0, 4200}}},
        {1, 31, u"January rent", {{"41", 1500, 0}, {"1102", 0, 1500}}},
        {1, 31, u"January salaries", {{"42", 6800, 0}, {"1102", 0, 6800}}},
        {2, 3, u"Cash deposited at the bank", {{"1102", 3000, 0}, {"1101", 0, 3000}}},
    };
    db::Dataset gl(books, schema::table(u"GlData"));
    db::Dataset lines(books, schema::table(u"GlTrData"));
    gl.open();
    // No line sets Gl_No itself; the master link on Gl_No ties each line to the voucher posted
    // just before it, so gl.post() must come first.
    lines.setMaster(&gl, {QStringLiteral("Gl_No")}, {QStringLiteral("Gl_No")});
    lines.open();
    int no = 0;
    for (auto const& v : vouchers) {
        QDate date(year.toInt(), v.month, v.day);
        gl.insert();
        gl.setValue(u"Gl_No", ++no);
        gl.setValue(u"Gl_Date", date);
        gl.setValue(u"Gl_CostNo", 1);
        gl.setValue(u"Gl_Rem", QString::fromUtf16(v.text));
        gl.post();
        for (auto const& l : v.lines) {
            lines.insert();
            lines.setValue(u"GlTr_AccNo", QString::fromLatin1(l.acc));
            lines.setValue(u"GlTr_D", db::Money::fromDouble(l.debit));
            lines.setValue(u"GlTr_C", db::Money::fromDouble(l.credit));
            lines.setValue(u"GlTr_Rem", QString::fromUtf16(v.text));
            lines.setValue(u"Gltr_Date", date);
            lines.setValue(u"CostNo", 1);
            lines.setValue(u"Gltr_KindD", QStringLiteral("General"));
            lines.post();
        }
    }
    // The books are committed and closed before the stock part opens the same company-year itself.
    // A stock failure therefore leaves the accounts and vouchers in place and still reaches the
    // caller as a StoreError.
    tx.commit();
    books.close();
    QString const stockSummary = createDemoStock(st, year);
    // With the tables above this reports 16 accounts and 4 vouchers, then the stock summary.
    return QStringLiteral("Demo company 1 \"Orbalt Demo Trading\", year %1: %2 accounts, %3 vouchers; %4")
        .arg(year).arg(std::size(chart)).arg(no).arg(stockSummary);
}

} // namespace orbalt::admin
