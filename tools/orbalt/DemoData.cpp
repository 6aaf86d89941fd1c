#include "DemoData.h"

#include "db/Dataset.h"
#include "schema/Schema.h"
#include "store/ActiveContext.h"
#include "store/Store.h"

#include <QDate>

namespace orbalt::admin {

namespace {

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

const DemoAccount chart[] = {
    {"1", u"Assets", u"الأصول", "Debit", "Master", "", "Balance Sheet", 60000},
    {"11", u"Cash and Banks", u"النقدية والبنوك", "Debit", "Master", "1", "Balance Sheet", 60000},
    {"1101", u"Main Cash Box", u"الصندوق الرئيسي", "Debit", "Branch", "11", "Balance Sheet", 15000},
    {"1102", u"National Bank", u"البنك الوطني", "Debit", "Branch", "11", "Balance Sheet", 45000},
    {"2", u"Liabilities and Equity", u"الخصوم وحقوق الملكية", "Credit", "Master", "", "Balance Sheet", 60000},
    {"21", u"Capital", u"رأس المال", "Credit", "Branch", "2", "Balance Sheet", 60000},
    {"3", u"Revenue", u"الإيرادات", "Credit", "Master", "", "Profit and Loss", 0},
    {"31", u"Sales", u"المبيعات", "Credit", "Branch", "3", "Profit and Loss", 0},
    {"4", u"Expenses", u"المصروفات", "Debit", "Master", "", "Profit and Loss", 0},
    {"41", u"Rent", u"الإيجار", "Debit", "Branch", "4", "Profit and Loss", 0},
    {"42", u"Salaries", u"الرواتب", "Debit", "Branch", "4", "Profit and Loss", 0},
};

struct DemoLine { const char* acc; double debit, credit; };
struct DemoVoucher { int month, day; const char16_t* text; std::initializer_list<DemoLine> lines; };

} // namespace

QString createDemoData(store::Store& st)
{
    if (st.companyExists(1))
        throw store::StoreError(QStringLiteral("Company 1 exists already; demo data goes into an empty data root"));
    QString year = QString::number(QDate::currentDate().year());
    st.addCompany(1, QStringLiteral("Orbalt Demo Trading"));
    st.addYear(1, year);
    // The programs open this company and year at their first start.
    store::recordLastOpened(st.master(), {1, QStringLiteral("Orbalt Demo Trading"), year});

    db::Database books(QStringLiteral("AccDB"), st.master().session(), &st.aliases());
    books.setAlias(store::DataRoot::aliasName(1, year));
    books.open();
    db::Transaction tx(books);

    db::Dataset cost(books, *schema::findTable(u"CostData"));
    cost.open();
    cost.insert();
    cost.setValue(u"Cost_No", 1);
    cost.setValue(u"Cost_AName", QStringLiteral("Head Office"));
    cost.post();

    db::Dataset acc(books, *schema::findTable(u"AccData"));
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

    const DemoVoucher vouchers[] = {
        {1, 5, u"Cash sales, first week", {{"1101", 4200, 0}, {"31", 0, 4200}}},
        {1, 31, u"January rent", {{"41", 1500, 0}, {"1102", 0, 1500}}},
        {1, 31, u"January salaries", {{"42", 6800, 0}, {"1102", 0, 6800}}},
        {2, 3, u"Cash deposited at the bank", {{"1102", 3000, 0}, {"1101", 0, 3000}}},
    };
    db::Dataset gl(books, *schema::findTable(u"GlData"));
    db::Dataset lines(books, *schema::findTable(u"GlTrData"));
    gl.open();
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
    tx.commit();
    return QStringLiteral("Demo company 1 \"Orbalt Demo Trading\", year %1: %2 accounts, %3 vouchers")
        .arg(year).arg(std::size(chart)).arg(no);
}

} // namespace orbalt::admin
