/*
 * Turns stock card, transfer, vendor and order data into two shapes: flat report::RowTable tables
 * of typed QVariant cells for export, and paged GroupedReport objects built from PrintGroups of
 * heading pairs, cell lines and footer lines, captioned in English or Arabic from
 * LayoutOptions::language. Column tables in the anonymous namespaces give each printed column a
 * key, caption, x offset and width, and the cell lists built for each group must follow that
 * column order. Invoice and order reports also choose headings, price captions and signature lines
 * by transaction kind. The item card report can take a ready vector or pull cards one at a time
 * from an ItemCardReader.
 */
#include "CardOutput.h"

#include "StockRules.h"

#include "report/Formats.h"

namespace orbalt::stock::reports {

namespace {

// Keeps the amount as a typed Money value inside the QVariant, so table consumers get the number
// rather than formatted text.
QVariant money(Money m)
{
    return QVariant::fromValue(m);
}
// An invalid date becomes a null QVariant, so the table cell is empty rather than holding an
// invalid QDate.
QVariant date(QDate d)
{
    return d.isValid() ? QVariant(d) : QVariant();
}
QString dateText(QDate d)
{
    return report::dateText(d);
}
// The 'g' format with 15 significant digits drops trailing zeros: 2.0 prints as "2" and 0.5 as
// "0.5".
QString number(double v)
{
    return QString::number(v, 'g', 15);
}

// Captions shared by several column tables below; each holds the English text first and the Arabic
// second.
Caption const OrderNo{u"Order No", u"رقم الحركة"}, Kind{u"Kind", u"النوع"}, EntryPrice{u"Entry Price", u"سعر الإدخال"},
    Store{u"Store", u"المخزن"}, Date{u"Date", u"التاريخ"}, In{u"IN", u"وارد"}, Out{u"OUT", u"صادر"},
    Current{u"Current", u"الرصيد"}, InvDate{u"Date", u"تاريخ الفاتورة"}, JobNo{u"Job No", u"رقم العمل"},
    ItemNo{u"Item No", u"رقم الصنف"};

// Each entry is key, caption, x offset, width, then an optional cell kind and alignment; each
// offset is the previous offset plus its width, e.g. OrderNo 0+18 gives Kind at 18, and 18+28
// gives EntryPrice at 46. The order must match cardCells with withItem false.
constexpr Column itemCardColumns[] = {
    {u"OrderNo", OrderNo, 0, 18, Cell::Code},      {u"Kind", Kind, 18, 28},
    {u"EntryPrice", EntryPrice, 46, 28, Cell::Amount, Qt::AlignRight},
    {u"StoreN", Store, 74, 14, Cell::Code},        {u"TrDate", Date, 88, 22, Cell::Code},
    {u"IN", In, 110, 18, Cell::Amount, Qt::AlignRight}, {u"OUT", Out, 128, 18, Cell::Amount, Qt::AlignRight},
    {u"Current", Current, 146, 20, Cell::Amount, Qt::AlignRight},
    {u"ShipDate", InvDate, 166, 24, Cell::Code},   {u"JN", JobNo, 190, 28, Cell::Code},
};
// Same card columns with PartNo first and no StoreN, matching cardCells with withItem true; the
// last column ends at 200+28 = 228.
constexpr Column storeCardColumns[] = {
    {u"PartNo", ItemNo, 0, 24, Cell::Code},        {u"OrderNo", OrderNo, 24, 18, Cell::Code},
    {u"Kind", Kind, 42, 28},                       {u"EntryPrice", EntryPrice, 70, 28, Cell::Amount, Qt::AlignRight},
    {u"TrDate", Date, 98, 22, Cell::Code},         {u"IN", In, 120, 18, Cell::Amount, Qt::AlignRight},
    {u"OUT", Out, 138, 18, Cell::Amount, Qt::AlignRight}, {u"Current", Current, 156, 20, Cell::Amount, Qt::AlignRight},
    {u"ShipDate", InvDate, 176, 24, Cell::Code},   {u"JN", JobNo, 200, 28, Cell::Code},
};
// Order matches the five cells built in transfersReport: order number, source store name, target
// store name, date, quantity.
constexpr Column transferColumns[] = {
    {u"OrderNo", OrderNo, 0, 22, Cell::Code},      {u"FromStore", {u"From Store", u"من مخزن"}, 22, 40},
    {u"ToStore", {u"To Store", u"الى مخزن"}, 62, 40}, {u"TrDate", Date, 102, 24, Cell::Code},
    {u"Qty", {u"Quantity ", u"الكمية"}, 126, 22, Cell::Amount, Qt::AlignRight},
};
// Order matches the six cells built in vendorCardReport for each purchase line.
constexpr Column vendorColumns[] = {
    {u"SaleDate", Date, 0, 24, Cell::Code},        {u"OrderNo", OrderNo, 24, 20, Cell::Code},
    {u"PO", {u"Po", u"أمر الشراء"}, 44, 26},        {u"Terms", {u"Terms", u"الشروط"}, 70, 20},
    {u"ItemsTotal", {u"Total Amount", u"المبلغ الكلي"}, 90, 32, Cell::Amount, Qt::AlignRight},
    {u"AmountPaid", {u"AmountPaid", u"المدفوع"}, 122, 32, Cell::Amount, Qt::AlignRight},
};

// Builds one printed card line as text. With withItem the part number leads and the store number
// is left out, giving storeCardColumns' order; without it the store number follows the entry
// price, giving itemCardColumns' order.
QStringList cardCells(CardLine const& l, Language lang, bool withItem)
{
    QStringList c;
    if (withItem)
        c << l.partNo;
    c << QString::number(l.orderNo) << kindText(l.kind, lang) << amountText(l.entryPrice);
    if (!withItem)
        c << number(l.storeN);
    c << dateText(l.trDate) << blankZero(l.in) << blankZero(l.out) << blankZero(l.balance) << dateText(l.shipDate) << l.jobNo;
    return c;
}

// Typed values for one card line, ten of them, in the same order as the names in cardLineColumns.
QVariantList cardRow(CardLine const& l)
{
    return {l.orderNo, l.kind, money(l.entryPrice), l.storeN, date(l.trDate), l.in, l.out, l.balance, date(l.shipDate), l.jobNo};
}

// Export column names for cardRow's values; its size also sets how many null cells pad a card that
// has no lines.
QStringList const cardLineColumns{"OrderNo", "Kind", "EntryPrice", "StoreN", "TrDate", "IN", "OUT", "Current", "ShipDate", "JN"};

} // namespace

// Each card's five head fields repeat on every one of its line rows. A card with no lines still
// yields one row, padded with ten nulls, so every row has 5 + 10 = 15 cells.
report::RowTable itemCardTable(std::vector<ItemCard> const& cards)
{
    report::RowTable t{QStringLiteral("Item Card"), QStringList{"PartNo", "Description", "SOH", "SIQ", "PeriodOnHand"} + cardLineColumns, {}};
    for (auto const& c : cards) {
        QVariantList head{c.partNo, c.description, c.totalOnHand, c.initialQty, c.periodOnHand};
        if (c.lines.empty())
            t.rows.push_back(head + QVariantList(cardLineColumns.size()));
        for (auto const& l : c.lines)
            t.rows.push_back(head + cardRow(l));
    }
    return t;
}

// Store number and name repeat on each line row, with the line's part number after them. A store
// with no lines still yields one row with a null part number and ten null line cells, 13 cells in
// all.
report::RowTable storeCardTable(std::vector<StoreCard> const& cards)
{
    report::RowTable t{QStringLiteral("Store Card"), QStringList{"Store_No", "Store_Name", "PartNo"} + cardLineColumns, {}};
    for (auto const& c : cards) {
        if (c.lines.empty())
            t.rows.push_back(QVariantList{c.storeNo, c.storeName, QVariant()} + QVariantList(cardLineColumns.size()));
        for (auto const& l : c.lines)
            t.rows.push_back(QVariantList{c.storeNo, c.storeName, l.partNo} + cardRow(l));
    }
    return t;
}

// One row per transfer line, nine cells each; unlike the card tables, an item with no lines adds
// no row.
report::RowTable transfersTable(std::vector<ItemTransfers> const& items)
{
    report::RowTable t{QStringLiteral("Stores Transaction"),
                       {"PartNo", "Description", "OrderNo", "StoreN", "FromStoreName", "StoreN2", "ToStoreName", "TrDate", "Qty"},
                       {}};
    for (auto const& i : items)
        for (auto const& l : i.lines)
            t.rows.push_back({i.partNo, i.description, l.orderNo, l.fromStore, l.fromName, l.toStore, l.toName, date(l.trDate), l.qty});
    return t;
}

// After each vendor's lines comes a TOTAL row: the literal TOTAL sits under VendorNo, the vendor
// number under VendorName and the vendor total under ItemsTotal. This row is written even for a
// vendor with no lines.
report::RowTable vendorCardTable(std::vector<VendorCard> const& cards)
{
    report::RowTable t{QStringLiteral("Vendor Card"),
                       {"VendorNo", "VendorName", "Country", "SaleDate", "OrderNo", "Kind", "PO", "Terms", "ItemsTotal", "AmountPaid"},
                       {}};
    for (auto const& c : cards) {
        for (auto const& l : c.lines)
            t.rows.push_back({c.vendorNo, c.name, c.country, date(l.saleDate), l.orderNo, l.kind, l.po, l.terms, money(l.itemsTotal),
                              money(l.amountPaid)});
        t.rows.push_back({QStringLiteral("TOTAL"), c.vendorNo, {}, {}, {}, {}, {}, {}, money(c.total), {}});
    }
    return t;
}

// Each document's line rows carry its nine head fields followed by ten line fields, 19 cells per
// row. The line discount is stored as a plain number while prices stay Money.
report::RowTable ordersTable(std::vector<OrderDocument> const& docs)
{
    report::RowTable t{QStringLiteral("Orders Report"),
                       {"OrderNo", "Kind", "SaleDate", "ShipDate", "JobNo", "ItemsTotal", "Discount", "Tot", "AmountPaid", "Serial",
                        "PartNo", "ItemName", "UnitKind", "StoreN", "Qty", "EntryPrice", "LineDiscount", "ExtPrice", "Remarks"},
                       {}};
    for (auto const& d : docs) {
        // The "Tot" column carries the document balance.
        QVariantList head{d.orderNo, d.kind, date(d.saleDate), date(d.shipDate), d.jobNo, money(d.itemsTotal), money(d.discount),
                          money(d.balance), money(d.amountPaid)};
        for (auto const& l : d.lines)
            t.rows.push_back(head + QVariantList{l.serial, l.partNo, l.itemName, l.unitKind, l.storeN, l.qty, money(l.unitPrice),
                                                 l.discount, money(l.extPrice), l.remarks});
        // TOTAL row: TOTAL under OrderNo, the order number under Kind, the kind under SaleDate,
        // and the total quantity at index 14, the Qty column.
        t.rows.push_back({QStringLiteral("TOTAL"), d.orderNo, d.kind, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, d.totalQty, {}, {}, {}, {}});
    }
    return t;
}

namespace {

// Builds one printed item card: five caption/value heading pairs, one cell list per line without
// the part number, and a one-line footer, e.g. finalBalance 12.5 in English gives "Current 12.5".
PrintGroup itemCardGroup(ItemCard const& c, Language lang)
{
    PrintGroup g;
    g.heading = {{Caption{u"PartNo", u"رقم الصنف"}(lang), c.partNo},
                 {Caption{u"Description", u"الوصف"}(lang), c.description},
                 {Caption{u"Total OnHand", u"الرصيد الكلي"}(lang), number(c.totalOnHand)},
                 {Caption{u"Initial Quantity", u"الكمية الافتتاحية"}(lang), number(c.initialQty)},
                 {Caption{u"Periodec OnHand", u"رصيد أول الفترة"}(lang), number(c.periodOnHand)}};
    for (auto const& l : c.lines)
        g.lines.push_back(cardCells(l, lang, false));
    g.footer << Caption{u"Current", u"الرصيد"}(lang) + QStringLiteral(" ") + number(c.finalBalance);
    return g;
}

// Shared by both itemCardReport overloads so the stored and streamed reports carry the same title.
QString itemCardTitle(Language lang)
{
    return Caption{u"Item Card", u"كرت صنف"}(lang);
}

} // namespace

// Builds every group before the report exists; the page is landscape to fit the 218-unit column
// span.
std::unique_ptr<GroupedReport> itemCardReport(std::vector<ItemCard> const& cards, LayoutOptions const& o)
{
    std::vector<PrintGroup> groups;
    for (auto const& c : cards)
        groups.push_back(itemCardGroup(c, o.language));
    return std::make_unique<GroupedReport>(itemCardTitle(o.language), itemCardColumns, std::move(groups),
                                           report::Orientation::Landscape, o);
}

// Streaming form: GroupedReport is given a callback instead of a ready vector. The callback holds
// the reader by reference, so the reader has to stay alive for as long as the report may call it.
std::unique_ptr<GroupedReport> itemCardReport(ItemCardReader& reader, LayoutOptions const& o)
{
    // Language is captured by value; each call reads one card and returns false once the reader
    // has none left, which ends the groups.
    auto next = [&reader, lang = o.language](PrintGroup& g) {
        ItemCard card;
        if (!reader.next(card))
            return false;
        g = itemCardGroup(card, lang);
        return true;
    };
    return std::make_unique<GroupedReport>(itemCardTitle(o.language), itemCardColumns, next, report::Orientation::Landscape, o);
}

// Heading shows store number and name; lines include the part number because one store card spans
// many items. The footer shows the store's final balance.
std::unique_ptr<GroupedReport> storeCardReport(std::vector<StoreCard> const& cards, LayoutOptions const& o)
{
    Language lang = o.language;
    std::vector<PrintGroup> groups;
    for (auto const& c : cards) {
        PrintGroup g;
        g.heading = {{Caption{u"Store No", u"رقم المخزن"}(lang), number(c.storeNo)}, {Caption{u"Store Name", u"اسم المخزن"}(lang), c.storeName}};
        for (auto const& l : c.lines)
            g.lines.push_back(cardCells(l, lang, true));
        g.footer << Caption{u"Current", u"الرصيد"}(lang) + QStringLiteral(" ") + number(c.finalBalance);
        groups.push_back(std::move(g));
    }
    return std::make_unique<GroupedReport>(Caption{u"Store Card", u"كرت مخزن"}(lang), storeCardColumns, std::move(groups),
                                           report::Orientation::Landscape, o);
}

// Lines print store names rather than numbers; groups have no footer, and the five narrow columns
// fit a portrait page.
std::unique_ptr<GroupedReport> transfersReport(std::vector<ItemTransfers> const& items, LayoutOptions const& o)
{
    Language lang = o.language;
    std::vector<PrintGroup> groups;
    for (auto const& i : items) {
        PrintGroup g;
        g.heading = {{Caption{u"PartNo", u"رقم الصنف"}(lang), i.partNo}, {Caption{u"Description", u"الوصف"}(lang), i.description}};
        for (auto const& l : i.lines)
            g.lines.push_back({QString::number(l.orderNo), l.fromName, l.toName, dateText(l.trDate), QString::number(l.qty)});
        groups.push_back(std::move(g));
    }
    return std::make_unique<GroupedReport>(Caption{u"Stores Transaction", u"حركة المخازن"}(lang), transferColumns, std::move(groups),
                                           report::Orientation::Portrait, o);
}

// Heading is vendor number, name and country; the footer prints the vendor total through a fixed
// picture with three decimals.
std::unique_ptr<GroupedReport> vendorCardReport(std::vector<VendorCard> const& cards, LayoutOptions const& o)
{
    Language lang = o.language;
    std::vector<PrintGroup> groups;
    for (auto const& c : cards) {
        PrintGroup g;
        g.heading = {{Caption{u"VendorNo", u"رقم المورد"}(lang), c.vendorNo},
                     {Caption{u"Name", u"الاسم"}(lang), c.name},
                     {Caption{u"Country", u"البلد"}(lang), c.country}};
        for (auto const& l : c.lines)
            g.lines.push_back({dateText(l.saleDate), QString::number(l.orderNo), l.po, l.terms, amountText(l.itemsTotal),
                               amountText(l.amountPaid)});
        g.footer << Caption{u"Total =", u"المجموع ="}(lang) + QStringLiteral(" ") + report::formatPicture(c.total, u"KD ###,###,###.000");
        groups.push_back(std::move(g));
    }
    return std::make_unique<GroupedReport>(Caption{u"Vendor Card", u"كرت مورد"}(lang), vendorColumns, std::move(groups),
                                           report::Orientation::Portrait, o);
}

// Returns two signature lines for the transaction kind, each caption followed by a dash run. Kinds
// not tested below, including Sales, Purchase and Stores, get the issued/received pair. Reserved
// uses the English captions in both languages.
QStringList signatureLines(QString const& kind, Language lang)
{
    bool ar = lang == Language::Arabic;
    QString const dashes = QStringLiteral("----------------------------");
    // Picks the Arabic or English caption for each of the two lines by the language flag.
    auto two = [&](char16_t const* en1, char16_t const* ar1, char16_t const* en2, char16_t const* ar2) {
        return QStringList{QString::fromUtf16(ar ? ar1 : en1) + dashes, QString::fromUtf16(ar ? ar2 : en2) + dashes};
    };
    if (kind == kinds::Damaged)
        return two(u"Checked By :", u"المراجع ", u"Approved By :", u"المصادق ");
    if (kind == kinds::SalesReturn)
        return two(u"Returned By :", u"المسترجع ", u"Recieved By :", u"المستلم ");
    if (kind == kinds::PurchaseReturn)
        return two(u"Delivered By :", u"المسلم ", u"Recieved By :", u"المستلم ");
    if (kind == kinds::Reserved)
        return two(u"Signature :", u"Signature :", u"Recieved By :", u"Recieved By :");
    return two(u"Issued By :", u" المنشئ", u"Recieved By :", u"المستلم ");
}

namespace {

// Shared test for the write-off kind; it picks the cost captions in both invoice and order
// reports.
bool isDamaged(QString const& kind)
{
    return kind == kinds::Damaged;
}

// Captions shared by invoiceColumns and orderColumns.
Caption const Serial{u"Serial", u"م"}, ItemNoC{u"Item No.", u"رقم الصنف"}, Items{u"Items", u"الاصناف"},
    UnitKind{u"Unit Kind", u"نوع الوحدة"}, Quantity{u"Quantity", u"الكمية"}, Remarks{u"Remarks", u"ملاحظات"};

// Column tables for the two price headings; the report keeps them for its life.
constexpr Column invoiceColumns[2][9] = {
    {{u"Serial", Serial, 0, 10, Cell::Code}, {u"PartNo", ItemNoC, 10, 22, Cell::Code}, {u"Items", Items, 32, 50},
     {u"UnitKind", UnitKind, 82, 20}, {u"Qty", Quantity, 102, 18, Cell::Amount, Qt::AlignRight},
     {u"Price", {u"UnitPrice", u"سعر الإدخال"}, 120, 26, Cell::Amount, Qt::AlignRight},
     {u"Discount", {u"Dicount", u"الخصم"}, 146, 14, Cell::Amount, Qt::AlignRight},
     {u"ExtPrice", {u"Ext Price", u"القيمة"}, 160, 28, Cell::Amount, Qt::AlignRight}, {u"Remarks", Remarks, 188, 60}},
    {{u"Serial", Serial, 0, 10, Cell::Code}, {u"PartNo", ItemNoC, 10, 22, Cell::Code}, {u"Items", Items, 32, 50},
     {u"UnitKind", UnitKind, 82, 20}, {u"Qty", Quantity, 102, 18, Cell::Amount, Qt::AlignRight},
     {u"Price", {u"UnitCost", u"تكلفة الوحدة"}, 120, 26, Cell::Amount, Qt::AlignRight},
     {u"Discount", {u"Dicount", u"الخصم"}, 146, 14, Cell::Amount, Qt::AlignRight},
     {u"ExtPrice", {u"Ext Price", u"القيمة"}, 160, 28, Cell::Amount, Qt::AlignRight}, {u"Remarks", Remarks, 188, 60}},
};
// The store and price titles follow each transaction's kind (PrintGroup::titles).
constexpr Column orderColumns[8] = {
    {u"Serial", Serial, 0, 10, Cell::Code}, {u"PartNo", ItemNoC, 10, 24, Cell::Code}, {u"Items", Items, 34, 48},
    {u"UnitKind", UnitKind, 82, 20}, {u"StoreN", {u"From Store", u"من مخزن"}, 102, 24, Cell::Code},
    {u"Qty", Quantity, 126, 18, Cell::Amount, Qt::AlignRight},
    {u"Price", {u"EntryPrice", u"سعر الإدخال"}, 144, 28, Cell::Amount, Qt::AlignRight}, {u"Remarks", Remarks, 172, 76},
};

// English prefix used in invoice and order footers whatever the language.
QString const TotalQty = QStringLiteral("Total QTY= ");

} // namespace

// One group per document. The heading starts with company contact fields, then the document's own
// fields. Lines have nine cells in invoiceColumns' order. The footer holds totals, fixed English
// prompt lines and the kind's signature lines.
std::unique_ptr<GroupedReport> invoiceReport(std::vector<OrderDocument> const& docs, CompanyHeading const& company,
                                             LayoutOptions const& o)
{
    Language lang = o.language;
    std::vector<PrintGroup> groups;
    for (auto const& d : docs) {
        PrintGroup g;
        g.heading = {{Caption{u"Invoice", u"فاتورة"}(lang), company.address},
                     {Caption{u"Email :", u"Email :"}(lang), company.email},
                     {Caption{u"Tel :", u"Tel :"}(lang), company.phone},
                     {Caption{u"Fax :", u"Fax :"}(lang), company.fax},
                     {Caption{u"Remark :", u"ملاحظات :"}(lang), company.remark},
                     {Caption{u"Invoice No", u"رقم الفاتورة"}(lang), QString::number(d.orderNo)},
                     {Caption{u"Kind", u"النوع"}(lang), kindText(d.kind, lang)},
                     {Caption{u"Customer", u"العميل"}(lang), d.custName},
                     {Caption{u"Order Date", u"تاريخ الحركة"}(lang), dateText(d.saleDate)},
                     {Caption{u"Order No", u"رقم الطلب"}(lang), d.jobNo},
                     {Caption{u"Sales Person", u"مندوب المبيعات"}(lang), d.empName}};
        // Stores, Damaged and Reserved documents get no Location line.
        if (d.kind != kinds::Stores && d.kind != kinds::Damaged && d.kind != kinds::Reserved)
            g.heading.push_back({Caption{u"Location", u"الموقع"}(lang), d.location});
        // Sales and purchase returns get no Invoice Date line.
        if (d.kind != kinds::SalesReturn && d.kind != kinds::PurchaseReturn)
            g.heading.push_back({Caption{u"Invoice Date", u"تاريخ الفاتورة"}(lang), dateText(d.shipDate)});
        // The line discount, a plain number, is converted to Money only to be printed through a
        // percent picture.
        for (auto const& l : d.lines)
            g.lines.push_back({QString::number(l.serial), l.partNo, l.itemName, l.unitKind, QString::number(l.qty),
                               amountText(l.unitPrice), report::formatPicture(Money::fromDouble(l.discount), u"##0%"),
                               amountText(l.extPrice), l.remarks});
        // Picture with thousands grouping and three decimals, shared by the four footer amounts.
        QString const amounts = QStringLiteral("###,###,###.000");
        // Only the amount captions follow the language; the prompt lines and the no-return notice
        // stay English.
        g.footer << TotalQty + QString::number(d.totalQty)
                 << Caption{u"Sales Amount", u"قيمة المبيعات"}(lang) + u' ' + report::formatPicture(d.itemsTotal, amounts)
                 << Caption{u"Discount", u"الخصم"}(lang) + u' ' + report::formatPicture(d.discount, amounts)
                 << Caption{u"Balance", u"الصافي"}(lang) + u' ' + report::formatPicture(d.balance, amounts)
                 << Caption{u"Amount Paid", u"المدفوع"}(lang) + u' ' + report::formatPicture(d.amountPaid, amounts)
                 << QStringLiteral("Checked By :----------------------------") << QStringLiteral("Comments :-------------------------------")
                 << QStringLiteral("Due Date :---------------------------------")
                 << QStringLiteral("Delivered by :----------------------------")
                 << QStringLiteral("Goods once sold will not be returned or exchanged") << signatureLines(d.kind, lang);
        groups.push_back(std::move(g));
    }
    // The column set is chosen once, from the first document only: if it is Damaged, every invoice
    // in the report shows the UnitCost caption. With no documents the index is 0.
    bool damaged = !docs.empty() && isDamaged(docs.front().kind);
    // An empty company name falls back to the name in the layout options.
    return std::make_unique<GroupedReport>(company.name.isEmpty() ? o.companyName : company.name, invoiceColumns[damaged ? 1 : 0],
                                           std::move(groups), report::Orientation::Landscape, o);
}

// One group per document. Unlike the invoice report, each group overrides the StoreN and Price
// captions through g.titles, and amount lines appear only for kinds that carry money. Lines have
// eight cells in orderColumns' order.
std::unique_ptr<GroupedReport> ordersReport(std::vector<OrderDocument> const& docs, LayoutOptions const& o)
{
    Language lang = o.language;
    std::vector<PrintGroup> groups;
    for (auto const& d : docs) {
        PrintGroup g;
        QString const& k = d.kind;
        g.heading = {{Caption{u"Order No", u"رقم الحركة"}(lang), QString::number(d.orderNo)},
                     {Caption{u"Order Kind", u"نوع الحركة"}(lang), kindText(k, lang)},
                     {Caption{u"Order Date", u"تاريخ الحركة"}(lang), dateText(d.saleDate)},
                     {Caption{u"Job No", u"رقم العمل"}(lang), d.jobNo}};
        if (k != kinds::SalesReturn && k != kinds::PurchaseReturn)
            g.heading.push_back({Caption{u"Invoice Date", u"تاريخ الفاتورة"}(lang), dateText(d.shipDate)});
        // Only a Stores transfer shows its target store name in the heading.
        if (k == kinds::Stores)
            g.heading.push_back({Caption{u"To Store", u"الى مخزن"}(lang), d.storeName2});
        // The lines' store is where goods come from, or go to on a purchase and a sales return;
        // a write-off is priced at cost.
        bool const toStore = k == kinds::Purchase || k == kinds::SalesReturn;
        // Titles are keyed by column key, e.g. a Purchase group shows "To Store" over StoreN, and
        // a Damaged group shows "UnitCost" over Price.
        g.titles = {{QStringLiteral("StoreN"), toStore ? Caption{u"To Store", u"الى مخزن"}(lang) : Caption{u"From Store", u"من مخزن"}(lang)},
                    {QStringLiteral("Price"), isDamaged(k) ? Caption{u"UnitCost", u"تكلفة الوحدة"}(lang)
                                                           : Caption{u"EntryPrice", u"سعر الإدخال"}(lang)}};
        // Stores transfers and Reserved documents show no amounts at all.
        bool amounts = k != kinds::Stores && k != kinds::Reserved;
        if (amounts) {
            g.heading.push_back({Caption{u"Items Total", u"اجمالي الاصناف"}(lang), amountText(d.itemsTotal)});
            g.heading.push_back({Caption{u"Amount Paid", u"المدفوع"}(lang), amountText(d.amountPaid)});
            // Check and visa payments are shown only for sales and sales returns.
            if (k == kinds::Sales || k == kinds::SalesReturn) {
                g.heading.push_back({Caption{u"Check Paid", u"المدفوع شيك"}(lang), amountText(d.checkPaid)});
                g.heading.push_back({Caption{u"Visa Paid", u"المدفوع فيزا"}(lang), amountText(d.visaPaid)});
            }
            // Posting is shown as the literal text True or False in both languages, and is left
            // out for Damaged.
            if (k != kinds::Damaged)
                g.heading.push_back({Caption{u"Posted To Accounts", u"مرحل للحسابات"}(lang), d.posted ? QStringLiteral("True") : QStringLiteral("False")});
        }
        for (auto const& l : d.lines)
            g.lines.push_back({QString::number(l.serial), l.partNo, l.itemName, l.unitKind, number(l.storeN), QString::number(l.qty),
                               amountText(l.unitPrice), l.remarks});
        // Footer is the total quantity followed by the two signature lines for this kind.
        g.footer << TotalQty + QString::number(d.totalQty) << signatureLines(k, lang);
        groups.push_back(std::move(g));
    }
    return std::make_unique<GroupedReport>(Caption{u"Orders Report", u"تقرير الحركات"}(lang), orderColumns,
                                           std::move(groups), report::Orientation::Landscape, o);
}

} // namespace orbalt::stock::reports
