#include "StockDM.h"

#include "schema/Schema.h"

namespace orbalt::stock {

using db::Abort;
using db::Dataset;
using db::DsState;
using db::EngineError;

namespace {

db::TableDef const& table(QStringView name)
{
    auto const* t = schema::findTable(name);
    Q_ASSERT_X(t, "TAccDM", "table missing from the schema");
    return *t;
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

} // namespace

struct TAccDM::Private {
    std::unique_ptr<Dataset> compT, alT, alt2, opAlt;
};

TAccDM::TAccDM(store::ActiveBooks& books, db::Notifier& notifier)
    : Orders(books.AccDB(), table(u"Orders"), QStringLiteral("Orders")),
      Items(books.AccDB(), table(u"Items"), QStringLiteral("Items")),
      Items2(books.AccDB(), table(u"Items"), QStringLiteral("Items2")),
      Parts(books.AccDB(), table(u"Parts"), QStringLiteral("Parts")),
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
      STotal(books.AccDB(),
             QStringLiteral("SELECT SUM(EntryPrice * Qty * (100 - Discount) / 100) AS STot FROM Items "
                            "WHERE OrderNo = :OrderNo AND Kind = :Kind"),
             QStringLiteral("STotal")),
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
    Items.setFilter(QStringLiteral("Kind = :kind"), {{KindParam, m_kind}});
    Items.setMaster(&Orders, {QStringLiteral("OrderNo"), QStringLiteral("Kind")}, {QStringLiteral("OrderNo"), QStringLiteral("Kind")});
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
        q.setSql(QStringLiteral("SELECT * FROM AccData WHERE Acc_Kind = 'Branch' ORDER BY %1")
                     .arg(db.dialect().caseInsensitive(db.quote(u"Acc_AName"))));
    });
    LastItemQuery.setFieldType(QStringLiteral("LastItemNo"), db::FieldType::Number);
    STotal.setFieldType(QStringLiteral("STot"), db::FieldType::Number);
    declareTableFields(SpartsT, table(u"Parts"));
    declareTableFields(SpartsT, table(u"MItems"));
    // The totals query follows the current transaction.
    auto followOrder = [this](Dataset& q) {
        q.setParam(QStringLiteral("OrderNo"), Orders.isActive() ? Orders.value(u"OrderNo") : QVariant());
        q.setParam(QStringLiteral("Kind"), m_kind);
    };
    STotal.events.beforeOpen.add(followOrder);
    STotal.events.beforeRefresh.add(followOrder);

    // Calculated and lookup fields.
    Orders.addCalcField(QStringLiteral("Tot"), [](Dataset const& o) {
        return money(o.asMoney(u"SumExtPrice") - o.asMoney(u"Discount"));
    });
    Orders.addCalcField(QStringLiteral("AmountDue"), [](Dataset const& o) {
        return money(o.asMoney(u"SumExtPrice") - o.asMoney(u"Discount") - o.asMoney(u"AmountPaid")
                     - o.asMoney(u"VisaPaid") - o.asMoney(u"CheckPaid"));
    });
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
        return QVariant(p.asDouble(u"OnHand") <= p.asDouble(u"OrderLimit"));
    });
    Parts.addCalcField(QStringLiteral("Tot"), [](Dataset const& p) {
        return money(p.asMoney(u"Cost") * roundHalfEven(p.asDouble(u"OnHand")));
    });

    Emp2T.addCalcField(QStringLiteral("FullName"), [](Dataset const& e) {
        return QVariant(QStringLiteral("%1, %2").arg(e.asString(u"LastName"), e.asString(u"FirstName")));
    });
}

TAccDM::~TAccDM() = default;

QString TAccDM::languageName() const
{
    return QCoreApplication::translate("StockDM", "English") == u"English" ? QStringLiteral("English") : QStringLiteral("Arabic");
}

void TAccDM::setCurrentKind(QString const& kind)
{
    m_kind = kind;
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
    db::Database& db = AccDB();
    return db.scalar(QStringLiteral("SELECT MAX(OrderNo) FROM Orders WHERE Kind = ?"), {m_kind}).toLongLong() + 1;
}

void TAccDM::recalculateTotals() {}
void TAccDM::choosePart(Dataset const&) {}
bool TAccDM::takeTypedPart(QString const&) { return false; }
bool TAccDM::createInvoice(QDate const&) { return false; }
std::optional<PostedVouchers> TAccDM::postToAccounts() { return std::nullopt; }

bool TAccDM::unlocksPosting(QString const& typed) const
{
    return typed == m_books.store().settings().supervisorPassword();
}

bool TAccDM::unlockPost() { return false; }
bool TAccDM::headerFrozen() { return false; }
OrderControls TAccDM::orderControls() { return {}; }

bool TAccDM::attempt(std::function<void()> const& action)
{
    try {
        action();
        return true;
    } catch (Abort const&) {
        return false;
    } catch (EngineError const& e) {
        m_notifier.error(e.message());
        return false;
    }
}

// ---- master database -------------------------------------------------------------------

namespace {
Dataset& masterDataset(db::Database& master, std::unique_ptr<Dataset>& slot, QStringView tableName, QString const& name)
{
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
