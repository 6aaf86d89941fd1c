#pragma once
// The stock totals as figures: the item total lines (per item, per unit kind, per vendor) and
// the ending stock value of every store. A few grouped queries over the whole selection.

#include "StockLists.h"

namespace orbalt::stock::reports {

// One stock row with OnHand > 0 of an item, as its total line lists it.
struct StockCell {
    double storeN = 0;
    QString storeName;
    QString vendorNo;
    double onHand = 0;
};

// The item total line: the item's stock rows with OnHand > 0 in store order (then vendor),
// one cell per row even where two rows of a store hold the same quantity.
struct ItemTotalLine {
    QString partNo, description;
    Money listPrice;
    std::vector<StockCell> stock;
    qint64 totalQty = 0;                    // Σ OnHand of the cells, each rounded half to even
};

// "Stores": one blank and the first 10 characters of each store name. "Items On Hand": per
// row `blanks` blanks (10; 11 in the vendor report) and the first 10 characters of OnHand.
QString storesText(ItemTotalLine const& line);
QString onHandText(ItemTotalLine const& line, int blanks);
// "Total Qty": empty below 1.
QString totalQtyText(qint64 totalQty);
// "Price": ListPrice with three decimals when above 0, otherwise empty.
QString priceText(Money listPrice);

// "Items Total Report": every catalogue item of the range, in PartNo order.
std::vector<ItemTotalLine> computeItemsTotal(db::Database& year, ItemRange const& range);

// "Unit Kind Range": each bound is chosen from the list of unit kinds and stays empty until
// its list is used; kinds compare as text and a blank kind is never selected, so a range left
// unchosen selects nothing.
struct UnitKindRange {
    QString from, to;
};
// The distinct unit kinds the dialog's lists offer, in order (blank kinds left out).
QStringList unitKinds(db::Database& year);

struct UnitKindPage {
    QString unitKind;
    std::vector<ItemTotalLine> lines;       // its items in PartNo order
};
std::vector<UnitKindPage> computeUnitKindTotal(db::Database& year, UnitKindRange const& range);

// "Vendor Range": the vendor numbers of the chosen names, compared as text; empty until a
// list is used, and a blank vendor number is never selected.
struct VendorRange {
    QString from, to;
};
struct VendorChoice {
    QString vendorNo, name;
};
// The vendors the dialog's lists offer, by name.
std::vector<VendorChoice> vendorChoices(db::Database& year);

struct VendorPage {
    QString vendorNo, vendorName;
    // The items the vendor has a stock row with OnHand > 0 of, in PartNo order; each line
    // lists every vendor's rows of the item.
    std::vector<ItemTotalLine> lines;
};
std::vector<VendorPage> computeVendorTotal(db::Database& year, VendorRange const& range);

// "Ending Stock": every store in Store_No order with Σ catalogue Cost × OnHand over its stock
// rows (SCost; none for a store without rows), and the total.
struct EndingStockRow {
    double storeNo = 0;
    QString name;
    std::optional<Money> sCost;
};
struct EndingStock {
    std::vector<EndingStockRow> rows;
    Money total;
};
EndingStock computeEndingStock(db::Database& year);

} // namespace orbalt::stock::reports
