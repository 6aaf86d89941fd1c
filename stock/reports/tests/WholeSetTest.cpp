// The stock reports computed over whole sets give exactly what the per-item, per-store and
// per-vendor queries give, run one master row at a time as the printed reports first ran them,
// on random books with the awkward values: empty and zero counters, halves, negatives, rows of
// stores and vendors missing from their tables, part numbers that differ in case only.
#include "ReportDump.h"

#include "StockFixture.h"

#include "StockClosing.h"
#include "StockRules.h"

#include <random>

using namespace orbalt;
using namespace orbalt::test;

namespace {

// The per-master-row computation, query for query.
class PerRow {
public:
    // Keeps a reference to the year database, which must outlive this object.
    explicit PerRow(db::Database& year) : m_year(year) {}

    // One Parts query in store, part, vendor order. line() then queries the item and vendor for
    // each row, and each row's values are added to the totals as they arrive.
    ItemsReport itemsReport(ItemRange const& r)
    {
        ItemsReport out;
        QSqlQuery q = m_year.exec(QStringLiteral("Select * From Parts Where PartNo Between ? and ? Order By StoreN, PartNo, VendorNo"),
                                  textBounds(r.from, r.to));
        while (db::nextRow(q)) {
            out.rows.push_back(line(q));
            out.totalTot += out.rows.back().tot;
            out.totalDefAmt += out.rows.back().defAmt;
        }
        return out;
    }

    // Every StoreData row inside the store range gets a page, even one with no matching stock. The
    // parts of each store are filtered by quantity and part bounds in a query of their own.
    std::vector<StoreStockPage> storesStock(StoreRange const& r)
    {
        std::vector<StoreStockPage> out;
        QSqlQuery stores = m_year.exec(QStringLiteral("Select * From StoreData Where Store_No Between ? and ? Order By Store_No"),
                                       {r.fromStore, r.toStore});
        while (db::nextRow(stores)) {
            StoreStockPage page;
            page.storeNo = field(stores, "Store_No").toDouble();
            page.name = field(stores, "Store_Name").toString();
            page.remark = field(stores, "Store_rem").toString();
            QSqlQuery q = m_year.exec(QStringLiteral("Select * From Parts Where StoreN = ? and OnHand Between ? and ? "
                                                     "and partno between ? and ? Order By PartNo, VendorNo"),
                                      QVariantList{page.storeNo, r.fromQty, r.toQty} + textBounds(r.fromPart, r.toPart));
            while (db::nextRow(q)) {
                page.rows.push_back(line(q));
                page.totalListPrice += page.rows.back().listPrice;
                page.totalTot += page.rows.back().tot;
                page.totalDefAmt += page.rows.back().defAmt;
            }
            out.push_back(std::move(page));
        }
        return out;
    }

    // Every MItems row in range gets a page, including items without stock. The page's vendor name
    // comes from the item's first stock row only.
    std::vector<ItemQuantityPage> itemsQuantity(ItemRange const& r)
    {
        std::vector<ItemQuantityPage> out;
        QSqlQuery items = m_year.exec(QStringLiteral("Select * from  MItems Where PartNo  Between ? And ? Order By PartNo"), textBounds(r.from, r.to));
        while (db::nextRow(items)) {
            ItemQuantityPage page;
            page.partNo = field(items, "PartNo").toString();
            page.description = field(items, "Description").toString();
            page.listPrice = amount(field(items, "ListPrice"));
            QSqlQuery q = m_year.exec(QStringLiteral("Select * from  Parts Where PartNo = ? Order By StoreN, VendorNo"), {page.partNo});
            while (db::nextRow(q)) {
                if (page.rows.empty())
                    page.vendorName = vendorName(field(q, "VendorNo").toString());
                double storeN = field(q, "StoreN").toDouble();
                QVariant onHand = field(q, "OnHand");
                page.rows.push_back({storeN, storeName(storeN), onHand.isNull() ? std::nullopt : std::optional(onHand.toDouble())});
                page.totalOnHand += onHand.toDouble();
            }
            out.push_back(std::move(page));
        }
        return out;
    }

    std::vector<ItemTotalLine> itemsTotal(ItemRange const& r)
    {
        std::vector<ItemTotalLine> out;
        QSqlQuery items = m_year.exec(QStringLiteral("Select * From MItems Where PartNo Between ? And ? Order By PartNo"), textBounds(r.from, r.to));
        while (db::nextRow(items))
            out.push_back(totalLine(field(items, "PartNo").toString()));
        return out;
    }

    // Only kinds inside the bounds are selected; a null UnitKind never satisfies BETWEEN in SQL,
    // so it never forms a page.
    std::vector<UnitKindPage> unitKindTotal(UnitKindRange const& r)
    {
        std::vector<UnitKindPage> out;
        QSqlQuery kinds = m_year.exec(QStringLiteral("Select Distinct UnitKind From MItems Where UnitKind  Between ? And ? Order By UnitKind"),
                                      textBounds(r.from, r.to));
        while (db::nextRow(kinds)) {
            UnitKindPage page{kinds.value(0).toString(), {}};
            QSqlQuery items = m_year.exec(QStringLiteral("Select * From MItems Where UnitKind = ? Order By PartNo"), {page.unitKind});
            while (db::nextRow(items))
                page.lines.push_back(totalLine(field(items, "PartNo").toString()));
            out.push_back(std::move(page));
        }
        return out;
    }

    // Only vendors present in Vendors get pages, so stock of V9 is never listed. Distinct keeps
    // one line per part even when the vendor has several positive rows of it.
    std::vector<VendorPage> vendorTotal(VendorRange const& r)
    {
        std::vector<VendorPage> out;
        QSqlQuery vendors = m_year.exec(QStringLiteral("Select Distinct VendorNo,VendorName From Vendors Where VendorNo  Between ? And ? "
                                                       "Order By VendorNo"),
                                        textBounds(r.from, r.to));
        while (db::nextRow(vendors)) {
            VendorPage page{vendors.value(0).toString(), vendors.value(1).toString(), {}};
            QSqlQuery items = m_year.exec(QStringLiteral("Select Distinct M.PartNo, P.VendorNo From Mitems M,Parts P Where P.PartNo = M.PartNo "
                                                         "and P.VendorNo = ? and OnHand>0 Order By M.PartNo"),
                                          {page.vendorNo});
            while (db::nextRow(items))
                page.lines.push_back(totalLine(items.value(0).toString()));
            out.push_back(std::move(page));
        }
        return out;
    }

    EndingStock endingStock()
    {
        EndingStock out;
        QSqlQuery stores = m_year.exec(QStringLiteral("Select * From StoreData Order By Store_No"));
        while (db::nextRow(stores)) {
            EndingStockRow row{field(stores, "Store_No").toDouble(), field(stores, "Store_Name").toString(), std::nullopt};
            // This grouped sum only tells whether the store has any stock joined to an item. The
            // value itself comes from storeStockCost.
            QSqlQuery q = m_year.exec(QStringLiteral("Select StoreN,Sum(M.Cost*P.Onhand) SCost From Mitems M,Parts p "
                                                     "Where (P.PartNo = M.PartNo) And (StoreN = ?) Group By StoreN"),
                                      {row.storeNo});
            // A store with no joined rows keeps an empty sCost and adds nothing to the total.
            if (db::nextRow(q)) {
                row.sCost = stock::storeStockCost(m_year, row.storeNo);
                out.total += *row.sCost;
            }
            out.rows.push_back(std::move(row));
        }
        return out;
    }

private:
    // Looks a column up by name ignoring case, because engines differ in the case of names they
    // return. A missing column records a test failure and yields a null QVariant.
    static QVariant field(QSqlQuery const& q, char const* name)
    {
        // PostgreSQL answers `SELECT *` with lower-case column names.
        QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i)
            if (rec.fieldName(i).compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return q.value(i);
        ADD_FAILURE() << "no field " << name;
        return {};
    }
    // A null column becomes zero Money.
    static Money amount(QVariant const& v) { return v.isNull() ? Money() : Money::fromDouble(v.toDouble()); }
    static std::optional<double> number(QVariant const& v) { return v.isNull() ? std::nullopt : std::optional(v.toDouble()); }

    QString storeName(double storeN)
    {
        return m_year.scalar(QStringLiteral("SELECT Store_Name FROM StoreData WHERE Store_No = ?"), {storeN}).toString();
    }
    QString vendorName(QString const& vendorNo)
    {
        return m_year.scalar(QStringLiteral("SELECT VendorName FROM Vendors WHERE VendorNo = ?"), {vendorNo}).toString();
    }

    // A stock row of `Select * From Parts` with its item's fields.
    StockLine line(QSqlQuery const& q)
    {
        // tot values the on-hand quantity, or 0 when it is null, at the stored double cost, so the
        // product is rounded only once. defAmt values the rounded count difference the same way.
        StockLine s;
        s.storeN = field(q, "StoreN").toDouble();
        s.partNo = field(q, "PartNo").toString();
        s.vendorNo = field(q, "VendorNo").toString();
        s.onHand = number(field(q, "OnHand"));
        s.counted = number(field(q, "C_OnHand"));
        QSqlQuery item = m_year.exec(QStringLiteral("Select * From MItems Where PartNo = ?"), {s.partNo});
        // Every Parts row is expected to have its item in MItems.
        EXPECT_TRUE(db::nextRow(item));
        s.description = field(item, "Description").toString();
        s.unitKind = field(item, "UnitKind").toString();
        s.cost = amount(field(item, "Cost"));
        s.listPrice = amount(field(item, "ListPrice"));
        s.vendorName = vendorName(s.vendorNo);
        s.storedCost = field(item, "Cost").toDouble();
        s.tot = valueAtCost(s.onHand.value_or(0), s.storedCost);
        s.def = countDifference(s.counted, s.onHand);
        s.defAmt = valueAtCost(double(s.def), s.storedCost);
        return s;
    }

    // The item total line: the item's rows with OnHand > 0, one per stock row (VendorNo in the
    // grouping keeps two vendors' equal quantities in a store apart).
    ItemTotalLine totalLine(QString const& partNo)
    {
        // The header fields come from MItems, and the stock rows come from Parts rows with OnHand
        // above 0.
        QSqlQuery item = m_year.exec(QStringLiteral("Select * From MItems Where PartNo = ?"), {partNo});
        EXPECT_TRUE(db::nextRow(item));
        ItemTotalLine l{partNo, field(item, "Description").toString(), amount(field(item, "ListPrice")), {}, 0};
        QSqlQuery q = m_year.exec(QStringLiteral("Select PartNo,StoreN,VendorNo,OnHand,Sum(OnHand) SH From Parts Where PartNo = ? and OnHand>0 "
                                                 "Group By StoreN,PartNo,VendorNo,OnHand Order By StoreN,VendorNo"),
                                  {partNo});
        while (db::nextRow(q)) {
            double storeN = q.value(1).toDouble();
            l.stock.push_back({storeN, storeName(storeN), q.value(2).toString(), q.value(3).toDouble()});
            // Each quantity adds to the total after rounding half to even, as in the item total
            // lines.
            l.totalQty += stock::roundHalfEven(q.value(3).toDouble());
        }
        return l;
    }

    db::Database& m_year;
};

class WholeSetTest : public StockTest {
protected:
    // Random books: stores 1–5 (4 has no stock; stock of store 9, which is not in StoreData),
    // vendors V1–V4 (and V9, not in Vendors), 40 items, up to 3 rows per item and store.
    void randomBooks(unsigned seed)
    {
        // A fixed seed makes each seed's books the same on every run.
        std::mt19937 rnd(seed);
        auto pick = [&](auto const& list) { return list[rnd() % std::size(list)]; };
        // Parts rows are deleted before the item, store and vendor rows.
        exec("DELETE FROM Parts");
        exec("DELETE FROM MItems");
        exec("DELETE FROM StoreData");
        exec("DELETE FROM Vendors");
        // Store 2 gets a long name so the ten-character cut is exercised.
        for (int s = 1; s <= 5; ++s)
            exec("INSERT INTO StoreData (Store_No, Store_Name, Store_rem) VALUES (?, ?, ?)",
                 {s, s == 2 ? QStringLiteral("Northern Warehouse") : QStringLiteral("Store %1").arg(s), QStringLiteral("r%1").arg(s)});
        for (int v = 1; v <= 4; ++v)
            exec("INSERT INTO Vendors (VendorNo, VendorName) VALUES (?, ?)", {QStringLiteral("V%1").arg(v), QStringLiteral("Vendor %1").arg(v)});

        char const* const prefixes[] = {"A", "a", "B", "P", "Z", "zz", "b1"};
        QVariant const kinds[] = {QStringLiteral("Box"), QStringLiteral("Piece"), QStringLiteral("Kg"), QVariant(), QStringLiteral("box")};
        double const costs[] = {0, 1.2345, 2.5, 10, 0.3333, 99.99};
        QVariant const quantities[] = {QVariant(), 0, 0.4, 0.5, 1, 1.5, 2.5, 7, -3, 12.25, 100, 3};
        double const stores[] = {1, 2, 3, 5, 9};
        char const* const vendors[] = {"V1", "V2", "V3", "V4", "V9"};
        QStringList parts;
        // Draws numbers until 40 distinct ones exist, skipping repeats. The seven prefixes times
        // 30 numbers allow up to 210 part numbers, so the loop ends.
        for (int i = 0; parts.size() < 40; ++i) {
            QString no = QString::fromLatin1(pick(prefixes)) + QString::number(rnd() % 30);
            if (parts.contains(no))
                continue;
            parts << no;
            exec("INSERT INTO MItems (PartNo, UnitKind, Description, Cost, ListPrice) VALUES (?, ?, ?, ?, ?)",
                 {no, pick(kinds), QStringLiteral("Item ") + no, pick(costs), pick(costs)});
        }
        // Each part, store and vendor combination gets a row with chance one in four (rnd() % 4 ==
        // 0). Both quantities are drawn from the list that holds null, zero, halves and a
        // negative.
        for (QString const& no : parts)
            for (double s : stores)
                for (char const* v : vendors)
                    if (rnd() % 4 == 0)
                        exec("INSERT INTO Parts (StoreN, PartNo, VendorNo, OnHand, C_OnHand) VALUES (?, ?, ?, ?, ?)",
                             {s, no, QString::fromLatin1(v), pick(quantities), pick(quantities)});
        // Two vendors holding the same quantity of an item in one store.
        exec("INSERT INTO MItems (PartNo, UnitKind, Cost) VALUES ('Twin', 'Box', 2)");
        exec("INSERT INTO Parts (StoreN, PartNo, VendorNo, OnHand) VALUES (1, 'Twin', 'V1', 5), (1, 'Twin', 'V2', 5)");
    }
};

} // namespace

TEST_P(WholeSetTest, EveryReportEqualsThePerRowQueriesOnRandomBooks)
{
    // The ranges include a default one, bounds that differ only in case, a single part, and a
    // reversed range (z..a).
    ItemRange const itemRanges[] = {{}, {QStringLiteral("B"), QStringLiteral("b")}, {QStringLiteral("a"), QStringLiteral("z")},
                                    {QStringLiteral("P5"), QStringLiteral("P5")}, {QStringLiteral("z"), QStringLiteral("a")}};
    // The first store range stays default-constructed.
    StoreRange storeRanges[4];
    storeRanges[1] = {2, 9, QStringLiteral("B"), QStringLiteral("b9"), 0, 10};
    storeRanges[2] = {1, 1, {}, QStringLiteral("zzzzzzzzzz"), -5, 99999999};
    storeRanges[3] = {3, 2, {}, QStringLiteral("zzzzzzzzzz"), 1, 99999999};
    UnitKindRange const kindRanges[] = {{}, {QStringLiteral("Box"), QStringLiteral("Kg")}, {QStringLiteral("A"), QStringLiteral("z")}};
    VendorRange const vendorRanges[] = {{}, {QStringLiteral("V1"), QStringLiteral("V9")}, {QStringLiteral("V2"), QStringLiteral("V3")}};

    // The books are rebuilt for each seed, and PerRow is created only after them.
    for (unsigned seed : {1u, 2u}) {
        SCOPED_TRACE(seed);
        randomBooks(seed);
        PerRow perRow(year());
        // The books give every report something to show.
        ASSERT_GT(computeItemsReport(year(), {}).rows.size(), 20u);
        ASSERT_FALSE(computeVendorTotal(year(), vendorRanges[1]).at(0).lines.empty());
        for (auto const& r : itemRanges) {
            SCOPED_TRACE((r.from + QStringLiteral("..") + r.to).toStdString());
            // The reports are compared through their dump text, so any differing field, order or
            // total fails.
            EXPECT_EQ(dump(computeItemsReport(year(), r)), dump(perRow.itemsReport(r)));
            EXPECT_EQ(dump(computeItemsQuantity(year(), r)), dump(perRow.itemsQuantity(r)));
            EXPECT_EQ(dump(computeItemsTotal(year(), r)), dump(perRow.itemsTotal(r)));
        }
        for (auto const& r : storeRanges)
            EXPECT_EQ(dump(computeStoresStock(year(), r)), dump(perRow.storesStock(r)));
        for (auto const& r : kindRanges)
            EXPECT_EQ(dump(computeUnitKindTotal(year(), r)), dump(perRow.unitKindTotal(r)));
        for (auto const& r : vendorRanges)
            EXPECT_EQ(dump(computeVendorTotal(year(), r)), dump(perRow.vendorTotal(r)));
        EXPECT_EQ(dump(computeEndingStock(year())), dump(perRow.endingStock()));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, WholeSetTest, engines(), engineName);
