/*
 * Turns stock figures and master data into printable banded reports, one layout per StockListing
 * value, in English or Arabic. makeListing reads or computes the figures from the year database,
 * turns each record into a row of display strings in the order of its column table, and packs the
 * rows into page groups. Listing then walks those groups as records and fills its detail, group
 * header, group footer and summary bands from them as the renderer asks. Reports without grouping
 * use a single page group. Item total lines also carry per-row stock cells, which the detail band
 * draws across two columns.
 */
#include "StockReportLayouts.h"

#include "report/Formats.h"
#include "report/PdfOutput.h"

namespace orbalt::stock::reports {

using report::Band;

namespace {

// A total line: its caption before the first value, values by column name.
struct Total {
    Caption caption;
    // Each name must equal the name of a Column in the listing; fillTotal places a value only in a
    // matching column and drops names with no match.
    std::vector<std::pair<char16_t const*, QString>> values;
};

// A page group (one store, item, unit kind or vendor), or the whole report when ungrouped.
struct PageGroup {
    // Caption and value pairs drawn side by side in the group header, 82 units apart.
    std::vector<std::pair<Caption, QString>> header;
    // Each row holds one display string per column of the listing, in column order, because cells
    // are matched by position and not by name.
    std::vector<QStringList> rows;
    // Item total lines: per row, its stock cells (store name, quantity).
    std::vector<std::vector<std::pair<QString, QString>>> cells;
    // When absent, the group footer band is not printed for this group.
    std::optional<Total> footer;
};

// Where an item total line draws its stock cells: store names across, quantities under them.
constexpr double CellWidth = 22;

// A listing of rows, grouped into page groups or not, with column titles on every page.
class Listing : public report::BandedReport {
public:
    // Lays out every band once, up front. The pages are moved into the report, but the columns
    // span is kept only as a view, so the column table must outlive the report; the file's
    // constexpr tables do.
    Listing(Caption title, std::span<Column const> columns, report::Orientation orientation, LayoutOptions const& options,
            bool grouped, std::vector<PageGroup> pages, std::optional<Total> grandTotal = {})
        : BandedReport(report::PageSetup{orientation}), m_columns(columns), m_groups(std::move(pages)), m_language(options.language)
    {
        applyLanguage(context(), options);
        // The page header is as tall as the heading it draws plus 2 units of space before the
        // column titles.
        pageHeader.height = addPageHeading(pageHeader, bandWidth(), title(m_language)) + 2;
        columnHeader.height = addColumnTitles(columnHeader, columns, m_language, 0);
        detail = Band(5.5);
        addColumnCells(detail, columns, 0, 5.5);
        // m_fixed counts the per-column cell elements; fillDetail trims back to this count for
        // each row, which removes the stock cells added for the previous row.
        m_fixed = detail.elements.size();
        // One detail band object prints every row, so its content is set per record here and not
        // at construction.
        detail.beforePrint = [this](Band& b, report::PrintEvent& e) { fillDetail(b, e); };
        // One group whose key changes with each page group, so every page group starts on a new
        // page under its own header.
        if (grouped) {
            BandedReport::Group& page = groups.emplace_back();
            page.header = Band(11);
            page.header.newPageBefore = true;
            page.header.beforePrint = [this](Band& b, report::PrintEvent&) { fillGroupHeader(b); };
            page.footer = Band(8);
            // The footer prints once the next group's first record is read: it uses the group
            // the last detail belonged to.
            page.footer.beforePrint = [this](Band& b, report::PrintEvent& e) {
                e.print = m_lastGroup->footer.has_value();
                if (e.print)
                    fillTotal(b, *m_lastGroup->footer);
            };
        }
        // The grand total never changes, so the summary band is filled once here instead of on
        // each print.
        if (grandTotal) {
            summary = Band(8);
            fillTotal(summary, *grandTotal);
        }
    }

protected:
    // Resets the walk so the same report can be rendered more than once; m_r of -2 marks a group
    // not yet entered.
    void beforeRender() override
    {
        m_g = 0;
        m_r = -2;
    }

    // Yields one record per row, plus one row-less record for each empty group so that its header
    // and footer still print. Trace with a group of two rows followed by an empty group: (0,0),
    // (0,1), (1,-1), then false.
    bool nextRecord() override
    {
        while (m_g < m_groups.size()) {
            PageGroup const& g = m_groups[m_g];
            if (m_r == -2) {
                m_r = g.rows.empty() ? -1 : 0;   // a group without rows still prints its header
                return true;
            }
            if (m_r >= 0 && m_r + 1 < int(g.rows.size())) {
                ++m_r;
                return true;
            }
            ++m_g;
            m_r = -2;
        }
        return false;
    }

    // The index changes exactly when nextRecord enters the next page group, which is what starts
    // the new page and header.
    QVariant groupKey(int) const override { return qulonglong(m_g); }

private:
    void fillDetail(Band& b, report::PrintEvent& e)
    {
        PageGroup const& g = m_groups[m_g];
        // Kept for the group footer, which runs after the position has already moved on to the
        // next group's first record.
        m_lastGroup = &g;
        // Drops the stock cells left over from the previous row and resets the one-line height
        // before this row is filled.
        b.elements.resize(m_fixed);
        b.height = 5.5;
        // The placeholder record of an empty group prints no detail line.
        if (m_r < 0) {
            e.print = false;
            return;
        }
        setColumnCells(b, m_columns, g.rows[m_r]);
        // Only item total line reports have stock cells; other reports keep plain one-line rows.
        if (g.cells.empty())
            return;
        // Stock cells over the Stores and Items On Hand columns, as many lines as they need.
        Column const* stores = nullptr;
        double right = 0;
        for (Column const& c : m_columns) {
            if (QStringView(c.name) == u"Stores")
                stores = &c;
            if (QStringView(c.name) == u"OnHand")
                right = c.x + c.w;
        }
        // Cells per line across the Stores column up to the right edge of OnHand. With
        // TotalLineColumns this is (200 + 22 - 90) / 22 = 6. It is at least 1 even when the span
        // is narrower than one cell.
        int const perLine = std::max(1, int((right - stores->x) / CellWidth));
        auto const& cells = g.cells[m_r];
        for (size_t i = 0; i < cells.size(); ++i) {
            // Cell i sits at position i % perLine on line i / perLine. Lines are 9 apart, with the
            // store name on top and the quantity 4.2 below it.
            double const x = stores->x + double(i % perLine) * CellWidth;
            double const y = double(i / perLine) * 9;
            b.addText(QStringLiteral("CellStore"), QRectF(x, y, CellWidth - 1, 4.5), cells[i].first).elided();
            b.addText(QStringLiteral("CellQty"), QRectF(x, y + 4.2, CellWidth - 1, 4.5), cells[i].second, Qt::AlignRight).numeric();
        }
        // The band grows to cover every line. For example, 7 cells at 6 per line need 2 lines, so
        // the height is 18. A row with no stock cells keeps 5.5.
        if (!cells.empty())
            b.height = std::max(5.5, double((cells.size() - 1) / perLine + 1) * 9);
    }

    // Rebuilt for each group from that group's pairs. Each pair takes 82 units: a bold caption 28
    // wide, then an elided value 52 wide. A 0.4 rule runs under them at 9.5.
    void fillGroupHeader(Band& b)
    {
        b.elements.clear();
        double x = 0;
        for (auto const& [caption, value] : m_groups[m_g].header) {
            QString const text = caption(m_language);
            b.addText(QStringLiteral("Caption"), QRectF(x, 2, 28, 6), text).strong();
            b.addText(QStringLiteral("Value"), QRectF(x + 28, 2, 52, 6), value).elided();
            x += 82;
        }
        b.addLine(QPointF(0, 9.5), QPointF(bandWidth(), 9.5), 0.4);
    }

    // Each value goes right-aligned into the column whose name matches. The caption sits in a
    // 44-wide box that ends one unit left of the leftmost matched column and never starts before
    // the band's left edge. For Items, DefAmt (x 171) and Tot (x 241) put the caption box from 126
    // to 170. With no matched column, the caption lands at the right end of the band.
    void fillTotal(Band& b, Total const& total)
    {
        b.elements.clear();
        double first = bandWidth();
        for (auto const& [name, value] : total.values) {
            for (Column const& c : m_columns) {
                if (QStringView(c.name) != QStringView(name))
                    continue;
                first = std::min(first, c.x);
                b.addText(QStringLiteral("Total") + QString::fromUtf16(name), QRectF(c.x, 1.5, c.w - 1, 5.5), value, Qt::AlignRight)
                    .numeric()
                    .strong();
            }
        }
        b.addText(QStringLiteral("TotalCaption"), QRectF(std::max(0.0, first - 45), 1.5, 44, 5.5), total.caption(m_language), Qt::AlignRight)
            .strong();
        // A rule across the top separates the total from the rows above it.
        b.addLine(QPointF(0, 0.5), QPointF(bandWidth(), 0.5));
    }

    // A view of the caller's column table; it is not copied.
    std::span<Column const> m_columns;
    std::vector<PageGroup> m_groups;
    Language m_language;
    size_t m_fixed = 0;
    // Index of the current page group in m_groups.
    size_t m_g = 0;
    // Row within the current group: -2 means the group is not yet entered, -1 is the placeholder
    // record of an empty group, and any other value is a row index.
    int m_r = -2;
    // Null until the first detail record has been filled.
    PageGroup const* m_lastGroup = nullptr;
};

// ---- captions and columns

constexpr Caption Titles[] = {
    {u"Store Report", u"تقرير المخازن"},
    {u"Vendor Report", u"تقرير الموردين"},
    {u"Master Items Report", u"تقرير الأصناف الرئيسية"},
    {u"Employee", u"الموظفون"},
    {u"Customer Report", u"تقرير العملاء"},
    {u"Items Report", u"تقرير الأصناف"},
    {u"Stores Stock", u"أرصدة المخازن"},
    {u"Items Report 2", u"تقرير الأصناف 2"},
    {u"Items Quantity", u"كميات الأصناف"},
    {u"Ending Stock", u"مخزون آخر المدة"},
    {u"Items Total Report", u"تقرير اجمالي الأصناف"},
    {u"UnitKind Total Report", u"تقرير اجمالي الوحدات"},
    {u"Vendor Total Report", u"تقرير اجمالي الموردين"},
};

// Captions shared by several column tables and group headers.
constexpr Caption Serial{u"Serial", u"مسلسل"};
constexpr Caption PartNo{u"Part No", u"رقم الصنف"};
constexpr Caption Description{u"Description", u"الوصف"};
constexpr Caption Descreption{u"Descreption", u"الوصف"};
constexpr Caption Price{u"Price", u"السعر"};
constexpr Caption CostPrice{u"Cost Price", u"سعر التكلفة"};
constexpr Caption OnHand{u"On Hand", u"الرصيد"};
constexpr Caption VendorName{u"Vendor Name", u"اسم المورد"};
constexpr Caption StoreName{u"Store Name", u"اسم المخزن"};
constexpr Caption Deference{u"Deference", u"الفرق"};
constexpr Caption DefAmt{u"DefAmt", u"قيمة الفرق"};
constexpr Caption TotalCol{u"Total", u"الاجمالي"};
constexpr Caption Remarks{u"Remarks", u"ملاحظات"};
constexpr Caption City{u"City", u"المدينة"};
constexpr Caption Zip{u"Zip", u"الرمز البريدي"};

// Each column gives a name, a caption, a left edge and a width, then a cell kind and an alignment
// where set. Each left edge equals the previous column's left edge plus its width. fillTotal and
// fillDetail look columns up by name.
constexpr Column StoreColumns[] = {
    {u"Store_No", {u"Store No", u"رقم المخزن"}, 0, 22, Cell::Code},
    {u"Store_Name", StoreName, 22, 45},
    {u"Store_Addr", {u"Address1", u"العنوان"}, 67, 63},
    {u"Store_rem", {u"Remark", u"ملاحظات"}, 130, 60},
};
constexpr Column VendorColumns[] = {
    {u"VendorNo", {u"VendorNo", u"رقم المورد"}, 0, 22, Cell::Code},
    {u"VendorName", {u"VendorName", u"اسم المورد"}, 22, 70},
    {u"Address1", {u"Address1", u"العنوان"}, 92, 60},
    {u"LastInvoiceDate", {u"LastInvoiceDate", u"تاريخ آخر فاتورة"}, 152, 32, Cell::Code},
    {u"City", City, 184, 36},
    {u"Zip", Zip, 220, 25, Cell::Code},
    {u"Preferred", {u"Preferred", u"مفضل"}, 245, 22},
};
constexpr Column MasterItemColumns[] = {
    {u"Serial", Serial, 0, 14, Cell::Code},
    {u"PartNo", PartNo, 14, 30, Cell::Code},
    {u"UnitKind", {u"Unit Kind", u"الوحدة"}, 44, 22},
    {u"Description", Description, 66, 70},
    {u"Cost", CostPrice, 136, 28, Cell::Amount, Qt::AlignRight},
    {u"ListPrice", Price, 164, 28, Cell::Amount, Qt::AlignRight},
    {u"PPrice", {u"PPrice", u"السعر الثاني"}, 192, 28, Cell::Amount, Qt::AlignRight},
    {u"Remarks", Remarks, 220, 57},
};
constexpr Column EmployeeColumns[] = {
    {u"Serial", Serial, 0, 14, Cell::Code},
    {u"EmpNo", {u"EmpNo", u"رقم الموظف"}, 14, 20, Cell::Code},
    {u"LastName", {u"LastName", u"اسم العائلة"}, 34, 40},
    {u"FirstName", {u"FirstName", u"الاسم الأول"}, 74, 34},
    {u"PhoneExt", {u"PhoneExt", u"الهاتف الداخلي"}, 108, 24, Cell::Code},
    {u"HireDate", {u"HireDate", u"تاريخ التعيين"}, 132, 26, Cell::Code},
    {u"Salary", {u"Salary", u"الراتب"}, 158, 32, Cell::Amount, Qt::AlignRight},
};
constexpr Column CustomerColumns[] = {
    {u"Serial", Serial, 0, 14, Cell::Code},
    {u"CustNo", {u"CustNo", u"رقم العميل"}, 14, 20, Cell::Code},
    {u"Company", {u"Company", u"الشركة"}, 34, 70},
    {u"Addr1", {u"Addr1", u"العنوان"}, 104, 60},
    {u"City", City, 164, 36},
    {u"Zip", Zip, 200, 25, Cell::Code},
    {u"Country", {u"Country", u"الدولة"}, 225, 52},
};
// Thirteen columns, matching the thirteen strings of each Items row in makeListing.
constexpr Column ItemsColumns[] = {
    {u"Serial", Serial, 0, 11, Cell::Code},
    {u"PartNo", {u"PartNo", u"رقم الصنف"}, 11, 22, Cell::Code},
    {u"VendorNo", {u"VendorNo", u"رقم المورد"}, 33, 17, Cell::Code},
    {u"Description", Description, 50, 42},
    {u"UnitKind", {u"Unit_Kind", u"الوحدة"}, 92, 15},
    {u"StoreN", {u"Store No", u"رقم المخزن"}, 107, 13, Cell::Code},
    {u"OnHand", {u"Quantity", u"الكمية"}, 120, 16, Cell::Amount, Qt::AlignRight},
    {u"C_OnHand", {u"Current Quantity", u"الكمية الحالية"}, 136, 19, Cell::Amount, Qt::AlignRight},
    {u"Def", Deference, 155, 16, Cell::Amount, Qt::AlignRight},
    {u"DefAmt", DefAmt, 171, 26, Cell::Amount, Qt::AlignRight},
    {u"Cost", CostPrice, 197, 22, Cell::Amount, Qt::AlignRight},
    {u"ListPrice", Price, 219, 22, Cell::Amount, Qt::AlignRight},
    {u"Tot", TotalCol, 241, 36, Cell::Amount, Qt::AlignRight},
};
// Matches the six strings stockRowCells builds for Stores Stock.
constexpr Column StoresStockColumns[] = {
    {u"Serial", Serial, 0, 14, Cell::Code},
    {u"PartNo", PartNo, 14, 30, Cell::Code},
    {u"Description", Descreption, 44, 62},
    {u"OnHand", OnHand, 106, 20, Cell::Amount, Qt::AlignRight},
    {u"ListPrice", Price, 126, 26, Cell::Amount, Qt::AlignRight},
    {u"VendorName", VendorName, 152, 38},
};
// Matches the eleven strings stockRowCells builds for Items2.
constexpr Column Items2Columns[] = {
    {u"Serial", Serial, 0, 12, Cell::Code},
    {u"PartNo", PartNo, 12, 24, Cell::Code},
    {u"Description", Descreption, 36, 50},
    {u"Cost", {u"Cost", u"التكلفة"}, 86, 22, Cell::Amount, Qt::AlignRight},
    {u"OnHand", OnHand, 108, 18, Cell::Amount, Qt::AlignRight},
    {u"C_OnHand", {u"Curent Qty", u"الكمية الحالية"}, 126, 18, Cell::Amount, Qt::AlignRight},
    {u"Def", Deference, 144, 18, Cell::Amount, Qt::AlignRight},
    {u"ListPrice", Price, 162, 22, Cell::Amount, Qt::AlignRight},
    {u"Tot", TotalCol, 184, 30, Cell::Amount, Qt::AlignRight},
    {u"DefAmt", DefAmt, 214, 30, Cell::Amount, Qt::AlignRight},
    {u"VendorName", VendorName, 244, 33},
};
constexpr Column QuantityColumns[] = {
    {u"Serial", Serial, 0, 16, Cell::Code},
    {u"Store_Name", {u"Store", u"المخزن"}, 16, 70},
    {u"OnHand", OnHand, 86, 30, Cell::Amount, Qt::AlignRight},
};
constexpr Column EndingColumns[] = {
    {u"Store_Name", StoreName, 0, 80},
    {u"SCost", {u"Ending Stock Amount", u"قيمة مخزون آخر المدة"}, 80, 50, Cell::Amount, Qt::AlignRight},
};
// The rows leave Stores and OnHand empty, and fillDetail draws the stock cells across those two
// columns, so it finds them by these exact names.
constexpr Column TotalLineColumns[] = {
    {u"Serial", Serial, 0, 12, Cell::Code},
    {u"PartNo", PartNo, 12, 26, Cell::Code},
    {u"Description", Description, 38, 52},
    {u"Stores", {u"Stores", u"المخازن"}, 90, 110},
    {u"OnHand", {u"Items On Hand", u"الكميات"}, 200, 22, Cell::Amount, Qt::AlignRight},
    {u"TotalQty", {u"Total Qty", u"اجمالي الكمية"}, 222, 22, Cell::Amount, Qt::AlignRight},
    {u"ListPrice", Price, 244, 33, Cell::Amount, Qt::AlignRight},
};

// Turns a zero-based index into the 1-based number shown in Serial columns.
QString serial(size_t index)
{
    return QString::number(index + 1);
}

QString optionalMoney(std::optional<Money> m)
{
    // An absent value prints as an empty cell.
    return m ? amountText(*m) : QString();
}

// "###,###,###.00000000": amounts hold four decimals, so the last four are zeros; a whole part
// of zero prints "0".
QString eightDecimals(Money m)
{
    return report::formatPicture(m, u"###,###,##0.0000") + QStringLiteral("0000");
}

// The rows of a report without page groups.
PageGroup single(std::vector<QStringList> rows)
{
    PageGroup g;
    g.rows = std::move(rows);
    return g;
}

// The cell order follows Items2Columns when items2 is set (11 strings) and StoresStockColumns
// otherwise (6). index gives the 1-based serial within the store's group.
QStringList stockRowCells(StockLine const& s, size_t index, bool items2)
{
    if (items2)
        return {serial(index), s.partNo, s.description, amountText(s.cost), quantityText(s.onHand), quantityText(s.counted),
                QString::number(s.def), amountText(s.listPrice), amountText(s.tot), amountText(s.defAmt), s.vendorName};
    return {serial(index), s.partNo, s.description, quantityText(s.onHand), amountText(s.listPrice), s.vendorName};
}

// Item total lines as rows with their stock cells; Serial counts from 1 in each group.
void addTotalLines(PageGroup& g, std::vector<ItemTotalLine> const& lines)
{
    for (size_t i = 0; i < lines.size(); ++i) {
        ItemTotalLine const& l = lines[i];
        // Stores and Items On Hand stay empty because fillDetail draws the stock cells there.
        // cells is kept parallel to rows, with one entry per row.
        g.rows.push_back({serial(i), l.partNo, l.description, {}, {}, totalQtyText(l.totalQty), priceText(l.listPrice)});
        auto& cells = g.cells.emplace_back();
        for (StockCell const& c : l.stock)
            cells.emplace_back(c.storeName.left(10), numberText(c.onHand).left(10));
    }
}

using Layout = std::unique_ptr<report::BandedReport>;
using report::Orientation;

// Picks the title by the listing's enum value, so Titles must stay in the same order as
// StockListing.
Layout layout(StockListing which, std::span<Column const> columns, Orientation o, LayoutOptions const& options, bool grouped,
              std::vector<PageGroup> pages, std::optional<Total> total = {})
{
    return std::make_unique<Listing>(Titles[int(which)], columns, o, options, grouped, std::move(pages), std::move(total));
}

} // namespace

QString listingTitle(StockListing which, Language lang)
{
    // Uses the same enum-indexed lookup as layout, so the preview title matches the printed one.
    return Titles[int(which)](lang);
}

std::unique_ptr<report::BandedReport> itemsTotalLayout(std::vector<ItemTotalLine> const& lines, LayoutOptions const& options)
{
    PageGroup g;
    addTotalLines(g, lines);
    // All lines go into one ungrouped landscape page group, and the lines are copied into its
    // rows.
    return layout(StockListing::ItemsTotal, TotalLineColumns, Orientation::Landscape, options, false, {std::move(g)});
}

// Each case builds rows in its column table's order and picks the page orientation.
std::unique_ptr<report::BandedReport> makeListing(db::Database& year, StockListing which, ListingChoices const& choices,
                                                  LayoutOptions const& options)
{
    std::vector<QStringList> rows;
    switch (which) {
    case StockListing::Stores:
        for (auto const& r : readStores(year))
            rows.push_back({numberText(r.storeNo), r.name, r.address, r.remark});
        return layout(which, StoreColumns, Orientation::Portrait, options, false, {single(std::move(rows))});
    case StockListing::Vendors:
        // Preferred prints True or False, or an empty cell when it is unset.
        for (auto const& r : readVendors(year))
            rows.push_back({r.vendorNo, r.name, r.address1, report::dateText(r.lastInvoiceDate), r.city, r.zip,
                            r.preferred ? (*r.preferred ? QStringLiteral("True") : QStringLiteral("False")) : QString()});
        return layout(which, VendorColumns, Orientation::Landscape, options, false, {single(std::move(rows))});
    case StockListing::MasterItems: {
        auto items = readMasterItems(year);
        for (size_t i = 0; i < items.size(); ++i)
            rows.push_back({serial(i), items[i].partNo, items[i].unitKind, items[i].description, optionalMoney(items[i].cost),
                            optionalMoney(items[i].listPrice), optionalMoney(items[i].pPrice), items[i].remarks});
        return layout(which, MasterItemColumns, Orientation::Landscape, options, false, {single(std::move(rows))});
    }
    case StockListing::Employees: {
        auto emps = readEmployees(year);
        for (size_t i = 0; i < emps.size(); ++i)
            rows.push_back({serial(i), QString::number(emps[i].empNo), emps[i].lastName, emps[i].firstName, emps[i].phoneExt,
                            report::dateText(emps[i].hireDate.date()), optionalMoney(emps[i].salary)});
        return layout(which, EmployeeColumns, Orientation::Portrait, options, false, {single(std::move(rows))});
    }
    case StockListing::Customers: {
        auto custs = readCustomers(year);
        for (size_t i = 0; i < custs.size(); ++i)
            rows.push_back({serial(i), custs[i].custNo, custs[i].company, custs[i].addr1, custs[i].city, custs[i].zip, custs[i].country});
        return layout(which, CustomerColumns, Orientation::Landscape, options, false, {single(std::move(rows))});
    }
    case StockListing::Items: {
        // Each row has 13 cells. The report's DefAmt and Tot totals go into the summary band at
        // the end.
        ItemsReport r = computeItemsReport(year, choices.items);
        for (size_t i = 0; i < r.rows.size(); ++i) {
            StockLine const& s = r.rows[i];
            rows.push_back({serial(i), s.partNo, s.vendorNo, s.description, s.unitKind, numberText(s.storeN), quantityText(s.onHand),
                            quantityText(s.counted), QString::number(s.def), amountText(s.defAmt), amountText(s.cost),
                            amountText(s.listPrice), amountText(s.tot)});
        }
        Total total{{u"Total=", u"الاجمالي="}, {{u"DefAmt", amountText(r.totalDefAmt)}, {u"Tot", amountText(r.totalTot)}}};
        return layout(which, ItemsColumns, Orientation::Landscape, options, false, {single(std::move(rows))}, total);
    }
    case StockListing::StoresStock:
    case StockListing::Items2: {
        bool const items2 = which == StockListing::Items2;
        std::vector<PageGroup> pages;
        // One page group per store, in the order computeStoresStock returns them, each with its
        // own footer total.
        for (auto const& p : computeStoresStock(year, choices.stores)) {
            PageGroup& g = pages.emplace_back();
            g.header = {{{u"Stores No", u"رقم المخزن"}, numberText(p.storeNo)}, {StoreName, p.name}, {{u"Rem", u"ملاحظات"}, p.remark}};
            for (size_t i = 0; i < p.rows.size(); ++i)
                g.rows.push_back(stockRowCells(p.rows[i], i, items2));
            Caption const caption{u"Total Amount =", u"المبلغ الاجمالي ="};
            // Items2 totals the Tot and DefAmt columns with eight decimals; Stores Stock totals
            // only ListPrice.
            if (items2) {
                g.footer = Total{caption, {{u"Tot", eightDecimals(p.totalTot)}, {u"DefAmt", eightDecimals(p.totalDefAmt)}}};
            } else {
                g.footer = Total{caption, {{u"ListPrice", amountText(p.totalListPrice)}}};
            }
        }
        return items2 ? layout(which, Items2Columns, Orientation::Landscape, options, true, std::move(pages))
                      : layout(which, StoresStockColumns, Orientation::Portrait, options, true, std::move(pages));
    }
    case StockListing::ItemsQuantity: {
        std::vector<PageGroup> pages;
        // One page group per item, listing its stock per store with the total on hand beneath.
        for (auto const& p : computeItemsQuantity(year, choices.items)) {
            PageGroup& g = pages.emplace_back();
            g.header = {{PartNo, p.partNo}, {Description, p.description}, {Price, amountText(p.listPrice)}, {VendorName, p.vendorName}};
            for (size_t i = 0; i < p.rows.size(); ++i)
                g.rows.push_back({serial(i), p.rows[i].storeName, quantityText(p.rows[i].onHand)});
            g.footer = Total{{u"Total  =", u"الاجمالي ="}, {{u"OnHand", numberText(p.totalOnHand)}}};
        }
        return layout(which, QuantityColumns, Orientation::Portrait, options, true, std::move(pages));
    }
    case StockListing::Ending: {
        // Stores without stock show an empty amount, and the grand total goes into the summary
        // band.
        EndingStock e = computeEndingStock(year);
        for (auto const& r : e.rows)
            rows.push_back({r.name, optionalMoney(r.sCost)});
        return layout(which, EndingColumns, Orientation::Portrait, options, false, {single(std::move(rows))},
                      Total{{u"Total =", u"الاجمالي ="}, {{u"SCost", amountText(e.total)}}});
    }
    case StockListing::ItemsTotal:
        return itemsTotalLayout(computeItemsTotal(year, choices.items), options);
    case StockListing::UnitKindTotal: {
        std::vector<PageGroup> pages;
        // One page group per unit kind, holding that kind's item total lines.
        for (auto const& p : computeUnitKindTotal(year, choices.unitKinds)) {
            PageGroup& g = pages.emplace_back();
            g.header = {{{u"Unit Kind", u"الوحدة"}, p.unitKind}};
            addTotalLines(g, p.lines);
        }
        return layout(which, TotalLineColumns, Orientation::Landscape, options, true, std::move(pages));
    }
    case StockListing::VendorTotal: {
        std::vector<PageGroup> pages;
        // One page group per vendor, including vendors with no lines, which print only a header.
        for (auto const& p : computeVendorTotal(year, choices.vendors)) {
            PageGroup& g = pages.emplace_back();
            g.header = {{{u"Vendor no", u"رقم المورد"}, p.vendorNo}, {VendorName, p.vendorName}};
            addTotalLines(g, p.lines);
        }
        return layout(which, TotalLineColumns, Orientation::Landscape, options, true, std::move(pages));
    }
    }
    // Reached only for a value outside the enum.
    return nullptr;
}

int writeListingPdf(report::BandedReport& report, QString const& path)
{
    report::PdfSink sink(path);
    // The page count render returns is passed through unchanged, after the sink has been finished.
    int const pages = report.render(sink);
    sink.finish();
    return pages;
}

} // namespace orbalt::stock::reports
