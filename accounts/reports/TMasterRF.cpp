/*
 * Builds three list reports over rows the caller hands in: companies, cost centres and the chart
 * of accounts. Each constructor sets the page title and places the column titles from a column
 * table. It then gives the detail band a beforePrint that fills the cells from row(). The values
 * passed to setColumnCells follow the order of the table entries, so adding or moving a column
 * means changing both.
 */
#include "TMasterRF.h"

#include "report/Formats.h"

namespace orbalt::accounts::reports {

using report::Band;
using report::moneyText;

namespace {

constexpr ListColumn CompanyColumns[] = {
    {u"Comp_No", {u"Comp. No", u"رقم الشركة"}, 0, 20, Cell::Code},
    {u"Comp_AName", {u"Company Name", u"اسم الشركة"}, 20, 70},
    {u"Comp_Mang", {u"Manager", u"المدير"}, 90, 46},
    {u"Comp_Phone1", {u"Phone", u"الهاتف"}, 136, 27, Cell::Code},
    {u"Comp_Fax", {u"Fax", u"الفاكس"}, 163, 27, Cell::Code},
};

constexpr ListColumn CostColumns[] = {
    {u"Cost_No", {u"Cost No", u"رقم المركز"}, 0, 22, Cell::Code},
    {u"Cost_AName", {u"Cost Name", u"اسم المركز"}, 22, 70},
    {u"Cost_Rem", {u"Remarks", u"ملاحظات"}, 92, 98},
};

constexpr ListColumn AccountColumns[] = {
    {u"Acc_No", {u"Acc No", u"رقم الحساب"}, 0, 25, Cell::Code},
    {u"Acc_AName", {u"Account Name", u"اسم الحساب"}, 25, 62},
    {u"Acc_Kind", {u"Kind", u"النوع"}, 87, 16},
    {u"Acc_Up_No", {u"Acc Up No", u"رقم الحساب الاعلى"}, 103, 31, Cell::Code},
    {u"Acc_D_C", {u"D/C", u"دائن/مدين"}, 134, 18},
    {u"Acc_FBal", {u"Opening Bal", u"رصيد افتتاحي"}, 152, 31, Cell::Amount, Qt::AlignRight},
    {u"sd", {u"Debit", u"مدين"}, 183, 30, Cell::Amount, Qt::AlignRight},
    {u"sc", {u"Credit", u"دائن"}, 213, 30, Cell::Amount, Qt::AlignRight},
    {u"CBal", {u"Ending Bal", u"رصيد ختامي"}, 243, 34, Cell::Amount, Qt::AlignRight},
};

constexpr Caption CompanyTitle{u"Company Data", u"بيانات الشركة"};
constexpr Caption CostTitle{u"Cost Centers", u"مراكز التكلفة"};
constexpr Caption AccountsTitle{u"Accounts", u"الحسابات"};

// Returns an empty cell when the flag says there was no movement on that side, so an account with
// no debits shows a blank. A side whose flag is set still prints through moneyText even if its sum
// is zero.
QString sumText(Money m, bool any)
{
    return any ? moneyText(m) : QString();
}

} // namespace

TCompRF::TCompRF(std::vector<CompanyRow> const& rows, LayoutOptions const& options)
    : RowsReport(rows, report::Orientation::Portrait, options)
{
    pageHeader.height = addTitleLines(pageHeader, bandWidth(), CompanyTitle(language())) + 2;
    // The titles go in the title band, whereas TCostRF puts them in columnHeader.
    title.height = addColumnTitles(title, CompanyColumns, language(), 0);
    detail = Band(5.5);
    addColumnCells(detail, CompanyColumns, 0, 5.5);
    detail.beforePrint = [this](Band& b, report::PrintEvent&) {
        CompanyRow const& r = row();
        // Phone and fax pass through phoneText rather than printing their raw values.
        setColumnCells(b, CompanyColumns, {QString::number(r.no), r.name, r.manager, phoneText(r.phone), phoneText(r.fax)});
    };
}

TCostRF::TCostRF(std::vector<CostCentreRow> const& rows, LayoutOptions const& options)
    : RowsReport(rows, report::Orientation::Portrait, options)
{
    pageHeader.height = addTitleLines(pageHeader, bandWidth(), CostTitle(language())) + 2;
    columnHeader.height = addColumnTitles(columnHeader, CostColumns, language(), 0);
    detail = Band(5.5);
    addColumnCells(detail, CostColumns, 0, 5.5);
    detail.beforePrint = [this](Band& b, report::PrintEvent&) {
        CostCentreRow const& r = row();
        setColumnCells(b, CostColumns, {QString::number(r.no), r.name, r.remarks});
    };
}

TAccRF::TAccRF(std::vector<ChartListRow> const& rows, LayoutOptions const& options)
    : RowsReport(rows, report::Orientation::Landscape, options)
{
    pageHeader.height = addTitleLines(pageHeader, bandWidth(), AccountsTitle(language())) + 2;
    title.height = addColumnTitles(title, AccountColumns, language(), 0);
    detail = Band(5);
    addColumnCells(detail, AccountColumns, 0, 5);
    detail.beforePrint = [this](Band& b, report::PrintEvent& e) {
        ChartListRow const& r = row();
        // Setting print to false keeps the row off the output; the band's cells are still filled
        // below.
        e.print = r.printed;
        // The fill is set on every row, not only on master rows, because the same band is filled
        // for each row and would otherwise keep the previous row's colour.
        b.fill = r.isMaster() ? Silver : White;
        // The opening and ending balances always print, even at zero; only the two movement
        // columns go through sumText.
        setColumnCells(b, AccountColumns,
                       {r.accNo, r.name, r.kind, r.upNo, r.nature, moneyText(r.fbal), sumText(r.movement.debit, r.movement.hasDebit),
                        sumText(r.movement.credit, r.movement.hasCredit), moneyText(r.ending)});
    };
}

} // namespace orbalt::accounts::reports
