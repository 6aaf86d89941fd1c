/*
 * Defines the stock data module: the datasets over one year's database, the rules attached to
 * their events, and the operations the stock windows call. A write that touches several tables is
 * opened as a PendingWrite in a before-event. Such writes are a line with the stock rows and
 * totals it moves, a transaction with its lines, or a catalogue item with the costs of open
 * transactions. The write ends with commit when the dataset returns to Browse, or with rollback on
 * a post or delete error. settleWrites ends any write left open before a dataset is touched again.
 * The current kind filters Orders and Items, and invoicing, posting and unlocking run their own
 * transactions before showing what is stored.
 */
#include "StockDM.h"

#include "i18n/Language.h"
#include "schema/Schema.h"
#include "store/Journal.h"

#include <cmath>

namespace orbalt::stock {

using db::Abort;
using db::Dataset;
using db::DsState;
using db::EngineError;

namespace {

using schema::table;

// The stock rows as the program shows them: the stored Tot gives way to the computed one.
db::TableDef const& partsShown()
{
    // Built once on the first call. The copy drops the stored field so that the constructor's
    // calculated Tot can take its name.
    static const db::TableDef shown = [] {
        db::TableDef t = table(u"Parts");
        t.fields.removeAt(t.fieldIndex(u"Tot"));
        return t;
    }();
    return shown;
}

QVariant money(Money m)
{
    return QVariant::fromValue(m);
}

// Result columns of a query over a table read as the table's fields do.
void declareTableFields(Dataset& query, db::TableDef const& t)
{
    for (auto const& f : t.fields)
        query.setFieldType(f.name, f.type);
}

QString const KindParam = QStringLiteral("kind");

bool editing(Dataset const& ds)
{
    return ds.state() == DsState::Edit || ds.state() == DsState::Insert;
}

// The transaction is saved before its lines are touched.
void postIfEditing(Dataset& ds)
{
    if (editing(ds))
        ds.post();
}

bool blank(QVariant const& v)
{
    // Invalid, NULL and an empty string all count as blank; a number 0 does not.
    return !v.isValid() || v.isNull() || (v.metaType().id() == QMetaType::QString && v.toString().isEmpty());
}

Money moneyOf(QVariant const& v)
{
    if (blank(v))
        return {};
    // A value already held as Money is taken as it is; anything else goes through double.
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>();
    return Money::fromDouble(v.toDouble());
}

// A whole number as a person writes it ("5", not "5.0").
QString numberText(QVariant const& v)
{
    if (blank(v))
        return {};
    double const n = v.toDouble();
    return QString::number(n, 'f', n == std::floor(n) ? 0 : -1);
}

QString dateText(QDate date)
{
    return date.toString(i18n::shortDateFormat());
}

bool invoiceKind(QString const& kind)
{
    return kind == kinds::Sales || kind == kinds::Purchase;
}

} // namespace

// What the rules keep between the events of one write.
struct TAccDM::Private {
    // Master database datasets, created on first use by masterDataset.
    std::unique_ptr<Dataset> compT, alT, alt2, opAlt;
    // A write opened in a before-event, ended when the dataset has written its row (commit)
    // or failed or was refused (rollback).
    db::PendingWrite lineWrite;
    bool lineInserted = false;     // the line being written is a new one
    db::PendingWrite orderWrite;
    db::PendingWrite orderDelete;
    db::PendingWrite itemWrite;   // a catalogue item and the totals its cost changes
    // Set after createInvoice succeeds and cleared on scroll or kind change; orderControls uses it
    // to pick the invoice label's variant.
    bool invoiceJustCreated = false;
};

TAccDM::TAccDM(store::ActiveBooks& books, db::Notifier& notifier)
    : Orders(books.AccDB(), table(u"Orders"), QStringLiteral("Orders")),
      Items(books.AccDB(), table(u"Items"), QStringLiteral("Items")),
      Items2(books.AccDB(), table(u"Items"), QStringLiteral("Items2")),
      Parts(books.AccDB(), partsShown(), QStringLiteral("Parts")),
      PartsNY(books.AccDB(), table(u"Parts"), QStringLiteral("PartsNY")),
      MItemsT(books.AccDB(), table(u"MItems"), QStringLiteral("MItemsT")),
      StoreT(books.AccDB(), table(u"StoreData"), QStringLiteral("StoreT")),
      Vendors(books.AccDB(), table(u"Vendors"), QStringLiteral("Vendors")),
      Cust(books.AccDB(), table(u"Customer"), QStringLiteral("Cust")),
      Cust2(books.AccDB(), table(u"Customer"), QStringLiteral("Cust2")),
      CustByComp(books.AccDB(), table(u"Customer"), QStringLiteral("CustByComp")),
      Emp2T(books.AccDB(), table(u"Employee"), QStringLiteral("Emp2T")),
      AccT(books.AccDB(), table(u"AccData"), QStringLiteral("AccT")),
      AccBQ(books.AccDB(), QString(), QStringLiteral("AccBQ")),
      Glt2(books.AccDB(), table(u"GlData"), QStringLiteral("Glt2")),
      GlTrT2(books.AccDB(), table(u"GlTrData"), QStringLiteral("GlTrT2")),
      LastItemQuery(books.AccDB(), QStringLiteral("SELECT MAX(ItemNo) AS LastItemNo FROM Items WHERE OrderNo = :OrderNo"),
                    QStringLiteral("LastItemQuery")),
      STotal(books.AccDB(), QString(), QStringLiteral("STotal")),
      SpartsT(books.AccDB(),
              QStringLiteral("SELECT P.*, M.Cost, M.ListPrice, M.ExpDate, M.Description, M.PPrice "
                             "FROM Parts P, MItems M WHERE P.PartNo = M.PartNo ORDER BY P.PartNo, P.StoreN, P.VendorNo"),
              QStringLiteral("SpartsT")),
      SrchMItems(books.AccDB(), table(u"MItems"), QStringLiteral("SrchMItems")),
      m_books(books),
      m_notifier(notifier),
      d(std::make_unique<Private>())
{
    // Links and orders.
    Orders.setFilter(QStringLiteral("Kind = :kind"), {{KindParam, m_kind}});
    // Items follows the current Orders row by OrderNo and Kind and keeps the same kind filter as
    // Orders.
    Items.setFilter(QStringLiteral("Kind = :kind"), {{KindParam, m_kind}});
    Items.setMaster(&Orders, {QStringLiteral("OrderNo"), QStringLiteral("Kind")}, {QStringLiteral("OrderNo"), QStringLiteral("Kind")});
    // PartsNY follows the current Parts row by its full key of store, item and vendor.
    PartsNY.setMaster(&Parts, {QStringLiteral("StoreN"), QStringLiteral("PartNo"), QStringLiteral("VendorNo")},
                      {QStringLiteral("StoreN"), QStringLiteral("PartNo"), QStringLiteral("VendorNo")});
    CustByComp.setIndexName(QStringLiteral("ByCompany"));
    Emp2T.setIndexFields({QStringLiteral("EmpNo")});
    GlTrT2.setIndexName(QStringLiteral("Gl_No"));
    GlTrT2.setMaster(&Glt2, {QStringLiteral("Gl_No")}, {QStringLiteral("Gl_No")});

    // Queries.
    declareTableFields(AccBQ, table(u"AccData"));
    AccBQ.events.beforeOpen.add([](Dataset& q) {
        db::Database& db = q.database();
        // The order is case-insensitive in whatever way the database's dialect provides.
        q.setSql(QStringLiteral("SELECT * FROM AccData WHERE Acc_Kind = 'Branch' ORDER BY %1")
                     .arg(db.dialect().caseInsensitive(db.quote(u"Acc_AName"))));
    });
    LastItemQuery.setFieldType(QStringLiteral("LastItemNo"), db::FieldType::Number);
    // The line total as the totals rule computes it, so that ItemsTotal stays SumExtPrice.
    STotal.setFieldType(QStringLiteral("STot"), db::FieldType::Number);
    STotal.events.beforeOpen.add([](Dataset& q) {
        // STot is e divided by 10000.0; for example, e of 125000 yields 12.5.
        q.setSql(QStringLiteral("SELECT e / 10000.0 AS STot FROM (%1) s")
                     .arg(lineTotalsSql(q.database(), QStringLiteral("I.OrderNo = :OrderNo AND I.Kind = :Kind"))));
    });
    declareTableFields(SpartsT, table(u"Parts"));
    declareTableFields(SpartsT, table(u"MItems"));
    // Calculated and lookup fields.
    Orders.addCalcField(QStringLiteral("Tot"), [](Dataset const& o) {
        return money(o.asMoney(u"SumExtPrice") - o.asMoney(u"Discount"));
    });
    Orders.addCalcField(QStringLiteral("AmountDue"), [](Dataset const& o) {
        return money(o.asMoney(u"SumExtPrice") - o.asMoney(u"Discount") - o.asMoney(u"AmountPaid")
                     - o.asMoney(u"VisaPaid") - o.asMoney(u"CheckPaid"));
    });
    // The lookups AccNA1 to AccNA8 show the name of the account in Acc1 to Acc8.
    for (int i = 1; i <= 8; ++i)
        Orders.addLookupField(QStringLiteral("AccNA%1").arg(i), AccT, QStringLiteral("Acc_No"), QStringLiteral("Acc_AName"),
                              QStringLiteral("Acc%1").arg(i));

    Items.addLookupField(QStringLiteral("Description"), MItemsT, QStringLiteral("PartNo"), QStringLiteral("Description"), QStringLiteral("PartNo"));
    Items.addLookupField(QStringLiteral("SellPrice"), MItemsT, QStringLiteral("PartNo"), QStringLiteral("ListPrice"), QStringLiteral("PartNo"));
    Items.addLookupField(QStringLiteral("CostPrice"), MItemsT, QStringLiteral("PartNo"), QStringLiteral("Cost"), QStringLiteral("PartNo"));
    Items.addCalcField(QStringLiteral("ExtPrice"), [](Dataset const& line) {
        return money(extPrice(line.asMoney(u"EntryPrice"), line.asInt(u"Qty"), line.asDouble(u"Discount")));
    });
    Items.addCalcField(QStringLiteral("ExtCostPrice"), [](Dataset const& line) {
        return money(extCostPrice(line.asMoney(u"CostPrice"), line.asInt(u"Qty")));
    });

    Parts.addLookupField(QStringLiteral("Cost"), MItemsT, QStringLiteral("PartNo"), QStringLiteral("Cost"), QStringLiteral("PartNo"));
    Parts.addLookupField(QStringLiteral("Vkind"), Vendors, QStringLiteral("VendorNo"), QStringLiteral("Kind"), QStringLiteral("VendorNo"));
    Parts.addCalcField(QStringLiteral("BackOrd"), [](Dataset const& p) {
        // True when OnHand is at or below OrderLimit, for example 3 against a limit of 5.
        return QVariant(p.asDouble(u"OnHand") <= p.asDouble(u"OrderLimit"));
    });
    Parts.addCalcField(QStringLiteral("Tot"), [](Dataset const& p) {
        // OnHand is rounded half to even before valuing, so 2.5 units are valued as 2.
        return money(stockValue(double(roundHalfEven(p.asDouble(u"OnHand"))), p.asDouble(u"Cost")));
    });

    Emp2T.addCalcField(QStringLiteral("FullName"), [](Dataset const& e) {
        return QVariant(QStringLiteral("%1, %2").arg(e.asString(u"LastName"), e.asString(u"FirstName")));
    });

    // The rules come after the fields because their handlers read the calculated and lookup fields
    // set up above.
    attachOrderRules();
    attachLineRules();
    attachMasterRules();
    attachStockRowFields();
}

TAccDM::~TAccDM() = default;

QString TAccDM::languageName() const
{
    return i18n::languageName(i18n::currentLanguage());
}

// ---- writes of several rows ------------------------------------------------------------

// A write still open when a dataset is touched again: its row was written when the dataset is
// back in Browse (only the re-read failed); otherwise a later rule refused the save.
void TAccDM::settleWrites()
{
    // Each write is ended at most once here: only a write still open passes its check.
    if (d->lineWrite)
        d->lineWrite.end(Items.state() == DsState::Browse);
    if (d->orderWrite)
        d->orderWrite.end(Orders.state() == DsState::Browse);
    // A transaction's deletion left open outside its line loop had its row deleted already.
    if (d->orderDelete && !deletingLines)
        d->orderDelete.end(true);
    if (d->itemWrite)
        d->itemWrite.end(MItemsT.state() == DsState::Browse);
}

// After a rollback the transaction and its lines show what is stored.
void TAccDM::showStored()
{
    // Errors from the re-read are dropped; callers reach this from their own failure handling.
    try {
        if (editing(Orders))
            Orders.cancel();
        if (Orders.isActive())
            Orders.refresh();
        else if (Items.isActive() && Items.state() == DsState::Browse)
            Items.refresh();
    } catch (EngineError const&) {
    }
}

LineMove TAccDM::lineMove(Dataset const& line, bool asStored) const
{
    // With asStored, values come from oldValue, the row before this edit, so a changed line can be
    // taken back as it was stored.
    auto v = [&](QStringView field) { return asStored ? line.oldValue(field) : line.value(field); };
    LineMove m;
    m.kind = m_kind;
    m.storeN = v(u"StoreN").toDouble();
    // The destination store comes from the current transaction and is 0 when Orders is closed.
    m.storeN2 = Orders.isActive() ? Orders.asDouble(u"StoreN2") : 0;
    m.partNo = v(u"PartNo").toString();
    m.vendorNo = v(u"VendorNo").toString();
    m.qty = v(u"Qty").toLongLong();
    return m;
}

StoredLine TAccDM::storedLine(Dataset const& line)
{
    return {line.oldValue(u"ItemNo"), line.oldValue(u"PartNo").toString()};
}

// What the line about to be stored adds to its transaction's totals; an amount beyond the
// largest the books hold is refused here, naming its field.
LineTotals TAccDM::lineAmounts(Dataset const& line)
{
    double const discount = line.asDouble(u"Discount");
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!(discount >= 0 && discount <= 100)) {
        m_notifier.error(tr("Discount is a percentage from 0 to 100"));
        throw Abort{};
    }
    // EntryPrice is checked on its own first, so an out-of-range price is named as itself, not as
    // ExtPrice.
    requireAmount(QStringLiteral("EntryPrice"), [&] { return line.asMoney(u"EntryPrice"); });
    qint64 const qty = line.asInt(u"Qty");
    LineTotals t;
    t.ext = requireAmount(QStringLiteral("ExtPrice"), [&] { return extPrice(line.asMoney(u"EntryPrice"), qty, discount); });
    // The cost comes from the catalogue's present cost for the item, not from the line's lookup
    // field.
    t.cost = requireAmount(QStringLiteral("ExtCostPrice"), [&] { return extCostPrice(catalogueCost(AccDB(), line.asString(u"PartNo")), qty); });
    return t;
}

// An AmountOutOfRange error while computing the amount, or a result beyond withinLimit, becomes
// the same message and an Abort. Any other engine error passes through unchanged.
Money TAccDM::requireAmount(QString const& field, std::function<Money()> const& amount)
{
    std::optional<Money> m;
    try {
        m = amount();
    } catch (EngineError const& e) {
        if (e.code() != db::ErrorCode::AmountOutOfRange)
            throw;
    }
    if (!m || !m->withinLimit()) {
        m_notifier.error(tr("%1 is beyond the largest amount, %2").arg(field, QStringLiteral("999999999999.9999")));
        throw Abort{};
    }
    return *m;
}

void TAccDM::requireTotals(LineTotals const& t)
{
    requireAmount(QStringLiteral("SumExtPrice"), [&] { return t.ext; });
    requireAmount(QStringLiteral("SumCostPrice"), [&] { return t.cost; });
}

// Open lines are recosted by differences. stored is the catalogue cost under the old PartNo, zero
// for a new item, rounded by r3. Example: the same item going from cost 4 to 6 passes +2 to
// recostLines, and deleting it passes -4.
void TAccDM::recostItem(Dataset const& item, bool deleting)
{
    QString const before = item.oldValue(u"PartNo").toString();
    Money const stored = item.state() == DsState::Insert ? Money() : r3(catalogueCost(AccDB(), before, true));
    if (deleting) {
        recostLines(AccDB(), before, -stored);
        return;
    }
    QString const after = item.asString(u"PartNo");
    Money const cost = r3(item.asMoney(u"Cost"));
    if (after == before) {
        recostLines(AccDB(), after, cost - stored);
        return;
    }
    // A new number: the lines of the old one lose their cost, those of the new one gain it.
    recostLines(AccDB(), before, -stored);
    recostLines(AccDB(), after, cost);
}

// ---- rules of the transactions ---------------------------------------------------------

void TAccDM::attachOrderRules()
{
    // Every one of these events first settles any write still open from an earlier step.
    for (auto* ev : {&Orders.events.beforeEdit, &Orders.events.beforeInsert, &Orders.events.beforeCancel,
                     &Orders.events.beforeClose, &Orders.events.beforeDelete, &Orders.events.beforePost})
        ev->add([this](Dataset&) { settleWrites(); });

    Orders.events.beforeInsert.add([this](Dataset&) { nextItemNo = 1; });
    Orders.events.onNewRecord.add([this](Dataset& o) {
        o.setValue(u"SaleDate", QDate::currentDate());
        o.setValue(u"ShipVIA", QStringLiteral("UPS"));
        o.setValue(u"Terms", QStringLiteral("Cash"));
        o.setValue(u"PaymentMethod", QStringLiteral("Check"));
        o.setValue(u"ItemsTotal", 0);
        o.setValue(u"AmountPaid", 0);
        o.setValue(u"Kind", m_kind);
    });
    // Numbers are proposed per Kind, so each kind counts its own OrderNo.
    Orders.setNumberedField(QStringLiteral("OrderNo"), {QStringLiteral("Kind")});
    Orders.events.afterInsert.add([this](Dataset& o) {
        // A preset nextOrderNo above 0 takes the place of the proposed number.
        if (nextOrderNo > 0)
            o.setValue(u"OrderNo", nextOrderNo);
        else
            o.proposeNumber();
    });
    // Line numbers continue over every kind that uses the same number.
    Orders.events.beforeEdit.add([this](Dataset& o) {
        // A transaction with no lines yet gets nextItemNo 1, since a NULL MAX reads as 0.
        nextItemNo = AccDB().scalar(QStringLiteral("SELECT MAX(ItemNo) FROM Items WHERE OrderNo = ?"), {o.value(u"OrderNo")}).toLongLong() + 1;
    });
    Orders.events.beforePost.add([this](Dataset& o) {
        for (auto field : {u"AmountPaid", u"Discount", u"CheckPaid", u"VisaPaid"})
            requireAmount(QString::fromUtf16(field), [&] { return o.asMoney(field); });
        // ItemsTotal is re-summed from the stored lines only on an edit; a new transaction keeps
        // the 0 that onNewRecord set.
        if (o.state() == DsState::Edit) {
            STotal.close();
            STotal.setParam(QStringLiteral("OrderNo"), o.oldValue(u"OrderNo"));
            STotal.setParam(QStringLiteral("Kind"), m_kind);
            STotal.open();
            o.setValue(u"ItemsTotal", QVariant::fromValue(moneyOf(STotal.value(u"STot"))));
        }
        // The client's last invoice date is written with the transaction.
        d->orderWrite.begin(AccDB());
        // On any failure the open write is ended unsuccessfully before the error goes on to stop
        // the post.
        try {
            // A posted transaction kept the cost its voucher took; unlocked, it follows the
            // catalogue again.
            if (o.state() == DsState::Edit && o.oldValue(u"Post").toBool() && !o.asBool(u"Post"))
                o.setValue(u"SumCostPrice", money(transactionTotals(AccDB(), o.oldValue(u"OrderNo"), m_kind).cost));
            // The WHERE keeps a later stored date, so LastInvoiceDate only moves forward.
            if (m_kind == kinds::Sales && !o.isNull(u"ShipDate") && !o.isNull(u"CustNo")) {
                QVariant const shipDate = AccDB().dialect().toDb(db::FieldType::Date, o.asDate(u"ShipDate"));
                AccDB().exec(QStringLiteral("UPDATE Customer SET LastInvoiceDate = ? WHERE CustNo = ? "
                                            "AND (LastInvoiceDate IS NULL OR LastInvoiceDate < ?)"),
                             {shipDate, o.asString(u"CustNo"), shipDate}, db::Op::Update);
            }
        } catch (...) {
            d->orderWrite.end(false);
            throw;
        }
    });
    // A failed post ends the write unsuccessfully; reaching Browse ends it with success.
    Orders.events.onPostError.add([this](Dataset&, EngineError const&) { d->orderWrite.end(false); });
    Orders.events.onStateChange.add([this](Dataset& o) {
        if (o.state() == DsState::Browse && d->orderWrite)
            d->orderWrite.end(true);
    });

    // Deleting a transaction deletes its lines first, all in the one write.
    Orders.events.beforeDelete.add([this](Dataset&) {
        // Lines are removed one by one through Items so each one's delete rule takes back its
        // stock. While deletingLines is set, the per-line total changes are skipped.
        if (!m_notifier.ask(tr("Delete order and line items?"), tr("Warning")))
            throw Abort{};
        if (!Items.isActive())
            Items.open();
        d->orderDelete.begin(AccDB());
        deletingLines = true;
        try {
            Items.first();
            while (!Items.isEmpty())
                Items.remove();
        } catch (...) {
            // On failure the flag is cleared, the whole write is ended unsuccessfully and Items is
            // re-read. The error then goes on to stop the delete.
            deletingLines = false;
            d->orderDelete.end(false);
            Items.refresh();
            throw;
        }
        deletingLines = false;
    });
    Orders.events.onDeleteError.add([this](Dataset&, EngineError const&) {
        d->orderDelete.end(false);
        Items.refresh();
    });
    // The write ends with success only after the transaction row itself is deleted.
    Orders.events.afterDelete.add([this](Dataset&) { d->orderDelete.end(true); });
    // The current transaction shows what another workstation stored meanwhile.
    Orders.events.afterScroll.add([this](Dataset& o) {
        // Each move to another transaction clears the just-invoiced flag and re-reads the row now
        // current.
        d->invoiceJustCreated = false;
        if (o.state() == DsState::Browse && !o.isEmpty())
            o.refreshCurrent();
    });
}

void TAccDM::attachLineRules()
{
    for (auto* ev : {&Items.events.beforeEdit, &Items.events.beforeInsert, &Items.events.beforeCancel,
                     &Items.events.beforeClose, &Items.events.beforeDelete, &Items.events.beforePost})
        ev->add([this](Dataset&) { settleWrites(); });

    // An invoiced transaction's lines stay as they are.
    auto refuseInvoiced = [this](Dataset&) {
        // A transaction with a ShipDate refuses new and edited lines through a silent Abort.
        if (Orders.isActive() && !Orders.isEmpty() && !Orders.isNull(u"ShipDate"))
            throw Abort{};
    };
    Items.events.beforeInsert.add(refuseInvoiced);
    Items.events.beforeEdit.add(refuseInvoiced);
    Items.events.beforeInsert.add([this](Dataset&) { postIfEditing(Orders); });
    Items.events.beforeEdit.add([this](Dataset& line) {
        postIfEditing(Orders);
        oldPartNo = line.asString(u"PartNo");
        oldQty = line.asInt(u"Qty");
    });
    Items.events.onNewRecord.add([this](Dataset& line) {
        oldPartNo.clear();
        oldQty = 0;
        if (Orders.isActive() && !Orders.isEmpty())
            line.setValue(u"OrderNo", Orders.value(u"OrderNo"));
        line.setValue(u"Kind", m_kind);
        line.setValue(u"Qty", 1);
        line.setValue(u"Discount", 0);
    });

    Items.events.beforePost.add([this](Dataset& line) {
        postIfEditing(Orders);
        // Orders is posted first, so this check sees the saved transaction and its number.
        if (Orders.isEmpty() || Orders.isNull(u"OrderNo")) {
            m_notifier.warn(tr("Data Not Complete !"));
            throw Abort{};
        }
        if (!Orders.isNull(u"ShipDate"))
            throw Abort{};
        // The stock warning applies only when checkStock is set, and never to Purchase or
        // SalesReturn lines. availableQty is the figure that choosePart or takeTypedPart last
        // read.
        if (checkStock && m_kind != kinds::Purchase && m_kind != kinds::SalesReturn && availableQty < line.asInt(u"Qty")
            && !m_notifier.ask(tr("Warning! you Exceeding the Stores Stock, Proceed?"), tr("Warning")))
            throw Abort{};
        QVariant const orderNo = Orders.value(u"OrderNo");
        bool const inserting = line.state() == DsState::Insert;
        // An edited line keeps its number: it is the line's identity. A new one takes the next
        // number, past every line the transaction already has.
        if (inserting) {
            qint64 const top = AccDB().scalar(QStringLiteral("SELECT MAX(ItemNo) FROM Items WHERE OrderNo = ? AND Kind = ?"),
                                              {orderNo, m_kind}).toLongLong();
            // Example: nextItemNo 3 with a stored maximum of 5 for this order and kind gives
            // ItemNo 6.
            line.setValue(u"ItemNo", std::max(nextItemNo, top + 1));
        }
        line.setValue(u"OrderNo", orderNo);
        line.setValue(u"TrDate", Orders.value(u"SaleDate"));
        line.setValue(u"Kind", m_kind);
        // The line records the stock row it moves, so that its invoice finds that row again.
        if (!line.asString(u"PartNo").isEmpty() && line.asString(u"VendorNo").isEmpty()) {
            // A line without a vendor takes its stock row's vendor; only a Reserved line may stay
            // without one when no row exists.
            QString const vendor = stockRowVendor(AccDB(), line.asDouble(u"StoreN"), line.asString(u"PartNo"), {});
            if (vendor.isEmpty() && m_kind != kinds::Reserved) {
                m_notifier.error(tr("Store %1 holds no stock row of item %2: choose the line's vendor (VendorNo)")
                                     .arg(numberText(line.value(u"StoreN")), line.asString(u"PartNo")));
                throw Abort{};
            }
            if (!vendor.isEmpty())
                line.setValue(u"VendorNo", vendor);
        }
        // At most the first 10 characters are kept.
        rememberedVendor = line.asString(u"VendorNo").left(10);

        // From here on, the stock rows and totals change within the same write as the line.
        d->lineWrite.begin(AccDB());
        d->lineInserted = inserting;
        try {
            LineMove const now = lineMove(line, false);
            LineTotals const added = lineAmounts(line);
            if (inserting) {
                updateParts(AccDB(), now, +1);
            } else {
                // The line as stored is taken back and the line as posted applied, when what
                // it moves changed.
                LineMove const before = lineMove(line, true);
                // Only a change of item, quantity, store or vendor moves stock; a new price alone
                // leaves the rows as they are.
                if (before.partNo != now.partNo || before.qty != now.qty || before.storeN != now.storeN
                    || before.vendorNo != now.vendorNo) {
                    updateParts(AccDB(), before, -1);
                    updateParts(AccDB(), now, +1);
                }
            }
            // The totals follow every line change, in place: the line taken out and the line
            // put in at the catalogue's present cost, and the cash paid back to the line total.
            requireTotals(changeTransactionTotals(AccDB(), orderNo, m_kind,
                                                  inserting ? std::nullopt : std::optional(storedLine(line)), added));
        } catch (...) {
            d->lineWrite.end(false);
            throw;
        }
    });
    Items.events.onPostError.add([this](Dataset&, EngineError const&) { d->lineWrite.end(false); });
    Items.events.onStateChange.add([this](Dataset& line) {
        if (line.state() != DsState::Browse || !d->lineWrite)
            return;
        try {
            // If the commit fails, the stored values are shown again before the error goes on.
            d->lineWrite.end(true);
        } catch (...) {
            showStored();
            throw;
        }
    });
    Items.events.afterPost.add([this](Dataset& line) {
        // Only an inserted line moves nextItemNo past its own number; std::exchange also clears
        // the flag.
        if (std::exchange(d->lineInserted, false))
            nextItemNo = line.asInt(u"ItemNo") + 1;
        // Re-reads the transaction so it shows the totals the line changed.
        if (Orders.isActive() && Orders.state() == DsState::Browse)
            Orders.refreshCurrent();
    });

    Items.events.beforeDelete.add([this](Dataset& line) {
        // Reserved lines are exempt and may be deleted from an invoiced transaction.
        if (m_kind != kinds::Reserved && Orders.isActive() && !Orders.isEmpty() && !Orders.isNull(u"ShipDate")) {
            m_notifier.warn(tr("Deletion not Allowed after OnHands affected"));
            throw Abort{};
        }
        d->lineWrite.begin(AccDB());
        try {
            LineMove const gone = lineMove(line, true);
            updateParts(AccDB(), gone, -1);
            // While a whole transaction is being deleted, its totals are not changed line by line.
            if (!deletingLines)
                requireTotals(changeTransactionTotals(AccDB(), line.value(u"OrderNo"), m_kind, storedLine(line), {}));
        } catch (...) {
            d->lineWrite.end(false);
            throw;
        }
    });
    Items.events.onDeleteError.add([this](Dataset&, EngineError const&) { d->lineWrite.end(false); });
    Items.events.afterDelete.add([this](Dataset&) {
        d->lineWrite.end(true);
        if (!deletingLines && Orders.isActive() && Orders.state() == DsState::Browse)
            Orders.refreshCurrent();
    });
}

void TAccDM::attachMasterRules()
{
    for (auto* ev : {&MItemsT.events.beforeEdit, &MItemsT.events.beforeInsert, &MItemsT.events.beforeCancel,
                     &MItemsT.events.beforeClose, &MItemsT.events.beforeDelete, &MItemsT.events.beforePost})
        ev->add([this](Dataset&) { settleWrites(); });
    MItemsT.events.beforePost.add([this](Dataset& item) {
        for (auto field : {u"Cost", u"ListPrice", u"PPrice"})
            requireAmount(QString::fromUtf16(field), [&] { return item.asMoney(field); });
    });
    // The open transactions' SumCostPrice follows the catalogue's cost, written with the item.
    auto recost = [this](Dataset& item, bool deleting) {
        // The item's post or delete and the recost of open transactions share one write.
        d->itemWrite.begin(AccDB());
        try {
            recostItem(item, deleting);
        } catch (...) {
            d->itemWrite.end(false);
            throw;
        }
    };
    MItemsT.events.beforePost.add([recost](Dataset& item) { recost(item, false); });
    MItemsT.events.beforeDelete.add([recost](Dataset& item) { recost(item, true); });
    MItemsT.events.onPostError.add([this](Dataset&, EngineError const&) { d->itemWrite.end(false); });
    MItemsT.events.onDeleteError.add([this](Dataset&, EngineError const&) { d->itemWrite.end(false); });
    MItemsT.events.onStateChange.add([this](Dataset& item) {
        if (item.state() == DsState::Browse && d->itemWrite)
            d->itemWrite.end(true);
    });
    MItemsT.events.afterDelete.add([this](Dataset&) { d->itemWrite.end(true); });
    Parts.events.beforeDelete.add([this](Dataset& p) {
        // Both counters must round to 0: 0.4 passes, but 0.6 does not.
        if (roundHalfEven(p.asDouble(u"OnHand")) != 0 || roundHalfEven(p.asDouble(u"OnOrder")) != 0) {
            m_notifier.error(tr("Error You Can't Delete This Items, It Has a Transaction other wise reset onhand and on order"));
            throw Abort{};
        }
    });
    // The next client number follows the last one in key order (text order).
    Cust.events.onNewRecord.add([this](Dataset& c) {
        // Takes the last CustNo in text order, trimmed and parsed, plus one, so a last "41" gives
        // "42". An empty table starts at 1, and a non-numeric last number is refused.
        QVariant const last = AccDB().scalar(QStringLiteral("SELECT CustNo FROM Customer ORDER BY CustNo DESC LIMIT 1"));
        qint64 next = 1;
        if (!blank(last)) {
            bool whole = false;
            next = last.toString().trimmed().toLongLong(&whole) + 1;
            if (!whole) {
                m_notifier.error(QStringLiteral("'%1' is not a valid integer value").arg(last.toString()));
                throw Abort{};
            }
        }
        c.setValue(u"CustNo", QString::number(next));
    });
}

// ---- the stock row's item, as the master data windows show it ---------------------------

void TAccDM::attachStockRowFields()
{
    for (auto const& [name, field] : {std::pair{"Description", "Description"}, {"ListPrice", "ListPrice"}, {"PPrice", "PPrice"},
                                      {"UnitKind", "UnitKind"}, {"ExpDate", "ExpDate"}, {"ItemRemarks", "Remarks"}})
        Parts.addLookupField(QString::fromLatin1(name), MItemsT, QStringLiteral("PartNo"), QString::fromLatin1(field), QStringLiteral("PartNo"));
}

// ---- operations ------------------------------------------------------------------------

void TAccDM::setCurrentKind(QString const& kind)
{
    m_kind = kind;
    d->invoiceJustCreated = false;
    // Items closes before Orders and opens after it, so the lines reopen following the refiltered
    // transactions.
    bool const ordersOpen = Orders.isActive(), itemsOpen = Items.isActive();
    if (itemsOpen)
        Items.close();
    if (ordersOpen)
        Orders.close();
    Orders.setFilter(QStringLiteral("Kind = :kind"), {{KindParam, m_kind}});
    Items.setFilter(QStringLiteral("Kind = :kind"), {{KindParam, m_kind}});
    if (ordersOpen)
        Orders.open();
    if (itemsOpen)
        Items.open();
}

qint64 TAccDM::nextOrderNumber()
{
    // A kind with no transactions yet starts at 1, since a NULL MAX reads as 0.
    return AccDB().scalar(QStringLiteral("SELECT MAX(OrderNo) FROM Orders WHERE Kind = ?"), {m_kind}).toLongLong() + 1;
}

void TAccDM::recalculateTotals()
{
    // Does nothing while lines are being deleted or when there is no current transaction.
    if (deletingLines || !Orders.isActive() || Orders.isEmpty())
        return;
    postIfEditing(Orders);
    db::Transaction tx(AccDB());
    requireTotals(storeTransactionTotals(AccDB(), Orders.value(u"OrderNo"), m_kind));
    tx.commit();
    Orders.refreshCurrent();
}

void TAccDM::choosePart(Dataset const& row)
{
    if (!Orders.isActive() || (Orders.isEmpty() && Orders.state() != DsState::Insert) || Orders.isNull(u"OrderNo")) {
        m_notifier.warn(tr("Data Not Complete !"));
        return;
    }
    postIfEditing(Orders);
    if (!Items.isActive())
        Items.open();
    Items.edit();
    Items.setValue(u"PartNo", row.value(u"PartNo"));
    rememberedVendor.clear();
    // For kinds that take stock, the line gets the row's store and vendor, and availableQty gets
    // the row's rounded OnHand for the check in beforePost. Purchase and SalesReturn get the
    // catalogue Cost as price instead.
    if (m_kind != kinds::Purchase && m_kind != kinds::SalesReturn) {
        availableQty = roundHalfEven(row.asDouble(u"OnHand"));
        rememberedVendor = row.asString(u"VendorNo").left(10);
        Items.setValue(u"VendorNo", rememberedVendor);
        Items.setValue(u"StoreN", row.value(u"StoreN"));
    } else {
        Items.setValue(u"EntryPrice", row.value(u"Cost"));
        rememberedVendor = Items.asString(u"VendorNo").left(10);
    }
    // Sales and PurchaseReturn are priced at the list price, even where a price was set above.
    if (m_kind == kinds::Sales || m_kind == kinds::PurchaseReturn)
        Items.setValue(u"EntryPrice", row.value(u"ListPrice"));
}

bool TAccDM::takeTypedPart(QString const& typed)
{
    QString pattern = typed.toUpper();
    // The escape character ! is doubled first, then % and _ are escaped. Typing a_1 thus matches
    // only part numbers starting with A_1.
    pattern.replace(u'!', QStringLiteral("!!")).replace(u'%', QStringLiteral("!%")).replace(u'_', QStringLiteral("!_"));
    // Only the first match in item, store and vendor order is taken.
    QSqlQuery q = AccDB().exec(QStringLiteral("SELECT P.StoreN, P.VendorNo, P.OnHand, M.ListPrice FROM Parts P, MItems M "
                                              "WHERE P.PartNo = M.PartNo AND UPPER(P.PartNo) LIKE ? ESCAPE '!' "
                                              "ORDER BY P.PartNo, P.StoreN, P.VendorNo LIMIT 1"),
                               {pattern + u'%'}, db::Op::Read);
    if (!db::nextRow(q)) {
        m_notifier.inform(tr("No matching record found"));
        return false;
    }
    availableQty = roundHalfEven(q.value(2).toDouble());
    rememberedVendor = q.value(1).toString().left(10);
    if (Items.isActive() && editing(Items)) {
        Items.setValue(u"VendorNo", rememberedVendor);
        Items.setValue(u"StoreN", q.value(0));
        if (m_kind == kinds::Sales || m_kind == kinds::PurchaseReturn)
            Items.setValue(u"EntryPrice", q.value(3));
    }
    return true;
}

bool TAccDM::createInvoice(QDate const& shipDate)
{
    // Only Sales and Purchase transactions without a ShipDate are invoiced, and only when given a
    // valid date.
    if (!invoiceKind(m_kind) || !Orders.isActive() || (Orders.isEmpty() && Orders.state() != DsState::Insert)
        || !Orders.isNull(u"ShipDate") || !shipDate.isValid())
        return false;
    try {
        // The ShipDate post and every line's stock move share this transaction, which commits only
        // after all lines moved.
        db::Transaction tx(AccDB());
        if (!editing(Orders))
            Orders.edit();
        Orders.setValue(u"ShipDate", shipDate);
        Orders.post();
        QDate const bDate = Orders.asDate(u"SaleDate");
        // Items2 reads this transaction's lines under its own filter, leaving Items where it
        // stands.
        Items2.close();
        Items2.setFilter(QStringLiteral("OrderNo = :no AND Kind = :kind"),
                         {{QStringLiteral("no"), Orders.value(u"OrderNo")}, {KindParam, m_kind}});
        Items2.open();
        // Every line moves its row, or the invoice is not made.
        for (int r = 0; r < Items2.recordCount(); ++r) {
            auto at = [&](QStringView field) { return Items2.valueAtRow(r, field); };
            if (!invoiceLine(AccDB(), m_kind, at(u"StoreN").toDouble(), at(u"PartNo").toString(), at(u"VendorNo").toString(),
                             at(u"Qty").toLongLong(), bDate)) {
                m_notifier.error(tr("Line %1 (item %2, store %3, vendor \"%4\") has no stock row to move: the invoice is not created")
                                     .arg(numberText(at(u"ItemNo")), at(u"PartNo").toString(), numberText(at(u"StoreN")),
                                          at(u"VendorNo").toString()));
                throw Abort{};
            }
        }
        Items2.close();
        tx.commit();
    } catch (Abort const&) {
        showStored();
        return false;
    } catch (EngineError const& e) {
        m_notifier.error(e.message());
        showStored();
        return false;
    }
    // The invoice is already committed here; a failed Parts refresh is reported, but the call
    // still returns true.
    d->invoiceJustCreated = true;
    attempt([this] {
        if (Parts.isActive() && Parts.state() == DsState::Browse)
            Parts.refresh();
    });
    return true;
}

// Writes a GlData header whose debit and credit both equal the first account's amount, then one
// GlTrData line per account. Example: for a cost voucher with mainDebit false, account 8 is
// credited and account 7 debited with the same cost. The list must not be empty, since front() is
// read.
qint64 TAccDM::postVoucher(QDate date, QString const& remark, bool mainDebit, QList<std::pair<QString, Money>> const& accounts)
{
    db::Database& db = AccDB();
    qint64 const n = store::nextGlNo(db);
    Money const main = accounts.front().second;
    store::TableAppender(db, u"GlData").add({{u"Gl_No", n},
                                              {u"Gl_Date", date},
                                              {u"Gl_Rem", remark},
                                              {u"Gl_TD", money(main)},
                                              {u"Gl_TC", money(main)}});
    store::TableAppender lines(db, u"GlTrData");
    bool debit = mainDebit;
    for (auto const& [account, amount] : accounts) {
        lines.add({{u"Gl_No", n},
                   {u"Gltr_Date", date},
                   {u"GlTr_AccNo", account},
                   {debit ? u"GlTr_D" : u"GlTr_C", money(amount)},
                   {u"GlTr_Rem", remark}});
        debit = !mainDebit;   // every further account stands on the other side
    }
    return n;
}

std::optional<PostedVouchers> TAccDM::postToAccounts()
{
    if (m_kind == kinds::Reserved || !Orders.isActive() || (Orders.isEmpty() && Orders.state() != DsState::Insert))
        return std::nullopt;
    if (!attempt([this] { postIfEditing(Orders); }))
        return std::nullopt;
    QVariant const orderNo = Orders.value(u"OrderNo");
    // A transaction with no stored lines has nothing to post.
    if (AccDB().scalar(QStringLiteral("SELECT COUNT(*) FROM Items WHERE OrderNo = ? AND Kind = ?"), {orderNo, m_kind}).toLongLong() == 0) {
        m_notifier.warn(tr("Can not Post Record"), tr("Warning! No Details"));
        return std::nullopt;
    }
    // Stores and Damaged post no amount voucher, only a cost voucher.
    bool const stockOnly = m_kind == kinds::Stores || m_kind == kinds::Damaged;
    bool const mainDebit = m_kind == kinds::Purchase || m_kind == kinds::SalesReturn;
    static const QHash<QString, QString> prefixes{{kinds::Stores, QStringLiteral("Stores Inv No: ")},
                                                  {kinds::Damaged, QStringLiteral("Damaged Inv No: ")},
                                                  {kinds::Sales, QStringLiteral("sales Inv No: ")},
                                                  {kinds::Purchase, QStringLiteral("Goods Recieved Voucher No: ")},
                                                  {kinds::PurchaseReturn, QStringLiteral("Goods Returned Voucher No: ")},
                                                  {kinds::SalesReturn, QStringLiteral("Sales Return Inv No: ")}};
    QDate const date = Orders.asDate(u"SaleDate");
    QString const remark = prefixes.value(m_kind) + numberText(orderNo) + QStringLiteral(" Date: ") + dateText(date)
                           + QStringLiteral("VlistNo: ") + (stockOnly ? Orders.asString(u"JobNo") : numberText(Orders.value(u"VListNo")));
    // Account i is read from field Acc1 to Acc8, trimmed, so a blank account counts as unset.
    auto account = [this](int i) { return Orders.asString(QStringLiteral("Acc%1").arg(i)).trimmed(); };

    // Both vouchers are made and checked before anything is written.
    std::optional<AmountVoucher> amounts;
    // A cost voucher is written only when both Acc7 and Acc8 are set.
    bool const costVoucher = !account(7).isEmpty() && !account(8).isEmpty();
    Money cost;
    std::optional<VoucherRefusal> refusal;
    // Figures are read under attempt, so a read failure is reported and nothing is posted.
    bool const figuresRead = attempt([&] {
        if (!stockOnly && !account(1).isEmpty()) {
            AmountFigures f{Orders.asMoney(u"SumExtPrice"), Orders.asMoney(u"AmountPaid"), Orders.asMoney(u"Discount"),
                            Orders.asMoney(u"CheckPaid"), Orders.asMoney(u"VisaPaid"), {}};
            for (int i = 0; i < 6; ++i)
                f.accounts[i] = account(i + 1);
            amounts = amountVoucher(f);
            refusal = amounts->refusal;
        }
        cost = r3(Orders.asMoney(u"SumCostPrice"));
    });
    if (!figuresRead)
        return std::nullopt;
    // A negative cost is refused only when a cost voucher would be written and no earlier refusal
    // exists.
    if (!refusal && costVoucher && cost < Money())
        refusal = VoucherRefusal{VoucherRefusal::Negative, QStringLiteral("SumCostPrice"), {}, cost};
    if (refusal) {
        m_notifier.error(refusalText(*refusal));
        return std::nullopt;
    }

    PostedVouchers posted;
    try {
        // Both vouchers, the Post flag and their GL numbers are written together or not committed
        // at all.
        db::Transaction tx(AccDB());
        if (amounts)
            posted.glNo = postVoucher(date, remark, mainDebit, amounts->lines);
        if (costVoucher)
            posted.glNo2 = postVoucher(date, remark, mainDebit, {{account(8), cost}, {account(7), cost}});
        Orders.edit();
        Orders.setValue(u"Post", true);
        Orders.setValue(u"GlNo", posted.glNo);
        Orders.setValue(u"GlNo2", posted.glNo2);
        Orders.post();
        tx.commit();
    } catch (Abort const&) {
        showStored();
        return std::nullopt;
    } catch (EngineError const& e) {
        // A locked record gets its own notice; any other engine error shows its message.
        if (e.code() == db::ErrorCode::RecordLocked)
            m_notifier.recordLocked();
        else
            m_notifier.error(e.message());
        showStored();
        return std::nullopt;
    }
    attempt([this] {
        for (auto* ds : {&Glt2, &GlTrT2})
            if (ds->isActive() && ds->state() == DsState::Browse)
                ds->refresh();
    });
    return posted;
}

QString TAccDM::refusalText(VoucherRefusal const& r)
{
    QString const amount = r.amount.toString(true);
    switch (r.reason) {
    case VoucherRefusal::NoAccount:
        if (r.field == u"AmountDue")
            return tr("AmountDue of %1 has no account to post to: choose %2, or change AmountPaid, Discount, CheckPaid or "
                      "VisaPaid so that they add up to the total")
                .arg(amount, r.account);
        return tr("%1 of %2 has no account to post to: choose %3 or make %1 0").arg(r.field, amount, r.account);
    case VoucherRefusal::Negative:
        return tr("%1 is negative (%2): the journal takes no negative amount").arg(r.field, amount);
    case VoucherRefusal::PaidTooMuch:
        return tr("AmountPaid, Discount, CheckPaid and VisaPaid add up to %1, more than the total SumExtPrice").arg(amount);
    }
    return {};
}

bool TAccDM::unlocksPosting(QString const& typed) const
{
    return typed == m_books.store().settings().supervisorPassword();
}

bool TAccDM::unlockPost()
{
    if (!Orders.isActive() || Orders.isEmpty())
        return false;
    if (!Orders.asBool(u"Post")) {
        m_notifier.inform(tr("The Record Already Not Posted"));
        return false;
    }
    // Clearing Post makes beforePost recompute SumCostPrice from the catalogue in this same post.
    bool const done = attempt([this] {
        Orders.edit();
        Orders.setValue(u"Post", false);
        Orders.post();
        Orders.refresh();
    });
    if (!done)
        showStored();
    return done;
}

bool TAccDM::headerFrozen()
{
    if (!Orders.isActive() || Orders.isEmpty() || Orders.state() == DsState::Insert)
        return false;
    // Counts lines under the stored OrderNo, so an order number being edited is judged by its old
    // value.
    return AccDB().scalar(QStringLiteral("SELECT COUNT(*) FROM Items WHERE OrderNo = ? AND Kind = ?"),
                          {Orders.oldValue(u"OrderNo"), m_kind}).toLongLong() > 0;
}

OrderControls TAccDM::orderControls()
{
    OrderControls c;
    bool const hasOrder = Orders.isActive() && (!Orders.isEmpty() || Orders.state() == DsState::Insert);
    if (!hasOrder)
        return c;
    bool const invoiced = !Orders.isNull(u"ShipDate");
    c.posted = Orders.asBool(u"Post");
    // Lines become read-only once the transaction is posted or invoiced.
    c.linesReadOnly = c.posted || invoiced;
    c.postedLabelVisible = c.posted;
    bool const stockOnly = m_kind == kinds::Stores || m_kind == kinds::Damaged;
    qint64 const glNo = Orders.asInt(u"GlNo");
    // Shows GlNo2, the cost voucher, when there is no amount voucher (GlNo 0) or the kind is
    // stock-only.
    c.postedLabel = tr("Posted To G.V.No=") + QString::number(glNo == 0 || stockOnly ? Orders.asInt(u"GlNo2") : glNo);
    if (invoiceKind(m_kind)) {
        c.invoiceLabelVisible = invoiced;
        if (invoiced)
            c.invoiceLabel = tr("Invoice With Date=", d->invoiceJustCreated ? "created" : m_kind == kinds::Sales ? "Sales" : "Purchase")
                             + dateText(Orders.asDate(u"ShipDate"));
        c.createInvoiceEnabled = !invoiced;
        // Sales and Purchase can be posted only after invoicing and only once.
        c.postEnabled = invoiced && !c.posted;
    } else {
        c.postEnabled = m_kind != kinds::Reserved && !c.posted;
    }
    // A Sales invoice prints when it could be posted; a SalesReturn prints until it is posted.
    if (m_kind == kinds::Sales)
        c.printInvoiceEnabled = c.postEnabled;
    else if (m_kind == kinds::SalesReturn)
        c.printInvoiceEnabled = !c.posted;
    return c;
}

bool TAccDM::attempt(std::function<void()> const& action)
{
    return db::attempt(m_notifier, action);
}

// ---- master database -------------------------------------------------------------------

namespace {
Dataset& masterDataset(db::Database& master, std::unique_ptr<Dataset>& slot, QStringView tableName, QString const& name)
{
    // Created on the first call and kept in its Private slot, so each accessor returns the same
    // dataset afterwards.
    if (!slot)
        slot = std::make_unique<Dataset>(master, table(tableName), name);
    return *slot;
}
} // namespace

Dataset& TAccDM::CompT() { return masterDataset(AccMasterDb(), d->compT, u"CompData", QStringLiteral("CompT")); }
Dataset& TAccDM::ALT() { return masterDataset(AccMasterDb(), d->alT, u"AliasData", QStringLiteral("ALT")); }
Dataset& TAccDM::Alt2() { return masterDataset(AccMasterDb(), d->alt2, u"AliasData", QStringLiteral("Alt2")); }
Dataset& TAccDM::OpAlt() { return masterDataset(AccMasterDb(), d->opAlt, u"AliasData", QStringLiteral("OpAlt")); }

} // namespace orbalt::stock
