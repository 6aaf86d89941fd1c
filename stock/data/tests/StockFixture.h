#pragma once
// A company with one open year and the stock data module over it, on each engine; master data
// written directly, and helpers that enter transactions the way the transaction window does.

#include "StockDM.h"

#include "QtPrinters.h"
#include "RecordingNotifier.h"
#include "TestDataRoot.h"

#include <QSqlRecord>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace orbalt::db {
inline void PrintTo(Money m, std::ostream* os) { *os << m.toString().toStdString(); }
}

namespace orbalt::test {

// OnHand and OnOrder of a stock row; nullopt for an empty counter.
struct Counters {
    std::optional<double> onHand, onOrder;
    bool operator==(Counters const&) const = default;
};
inline void PrintTo(Counters const& c, std::ostream* os)
{
    auto show = [](std::optional<double> v) { return v ? std::to_string(*v) : std::string("empty"); };
    *os << "{OnHand " << show(c.onHand) << ", OnOrder " << show(c.onOrder) << "}";
}
constexpr std::nullopt_t Empty = std::nullopt;

inline db::Money m(double v) { return db::Money::fromDouble(v); }

struct Line {
    QString partNo = QStringLiteral("P1");
    double storeN = 1;
    QString vendorNo = QStringLiteral("V1");
    qint64 qty = 1;
    double price = 0;
    double discount = 0;
};

class StockTest : public EngineTest {
public:   // case tables of the tests reach the helpers too
    void SetUp() override
    {
        root().addCompanyYear(1, QStringLiteral("2004"));
        session = std::make_unique<db::Session>();
        session->addPassword(QStringLiteral("7593"));
        books = std::make_unique<store::ActiveBooks>(root().storeAs(QStringLiteral("7593")), *session);
        books->activate(1, QStringLiteral("Test Company"), QStringLiteral("2004"));
        dm = std::make_unique<stock::TAccDM>(*books, notifier);
        dm->checkStock = false;
        for (int s : {1, 2})
            exec("INSERT INTO StoreData (Store_No, Store_Name) VALUES (?, ?)", {s, QStringLiteral("Store %1").arg(s)});
        for (auto v : {"V1", "V2"})
            exec("INSERT INTO Vendors (VendorNo, VendorName) VALUES (?, ?)", {QString::fromLatin1(v), QStringLiteral("Vendor")});
        item("P1", 2.5, 4);
        item("P2", 1.2345, 3.0005);
        item("Q7", 10, 12);
        exec("INSERT INTO Customer (CustNo, Company) VALUES ('C1', 'Client')");
    }

    void TearDown() override
    {
        dm.reset();
        books.reset();
        EngineTest::TearDown();
    }

    db::Database& year() { return books->AccDB(); }
    void exec(char const* sql, QVariantList const& params = {}) { year().exec(QString::fromLatin1(sql), params); }

    void item(char const* partNo, double cost, double listPrice)
    {
        exec("INSERT INTO MItems (PartNo, Description, Cost, ListPrice) VALUES (?, ?, ?, ?)",
             {QString::fromLatin1(partNo), QStringLiteral("Item ") + QString::fromLatin1(partNo), cost, listPrice});
    }

    void stockRow(double storeN, QString const& partNo, QString const& vendorNo, QVariant onHand, QVariant onOrder = {})
    {
        exec("INSERT INTO Parts (StoreN, PartNo, VendorNo, OnHand, OnOrder) VALUES (?, ?, ?, ?, ?)",
             {storeN, partNo, vendorNo, onHand, onOrder});
    }

    // nullopt when the row does not exist.
    std::optional<Counters> counters(double storeN, QString const& partNo = QStringLiteral("P1"),
                                     QString const& vendorNo = QStringLiteral("V1"))
    {
        QSqlQuery q = year().exec(QStringLiteral("SELECT OnHand, OnOrder FROM Parts WHERE StoreN = ? AND PartNo = ? AND VendorNo = ?"),
                                  {storeN, partNo, vendorNo});
        if (!db::nextRow(q))
            return std::nullopt;
        auto read = [&](int c) { return q.value(c).isNull() ? std::optional<double>() : q.value(c).toDouble(); };
        return Counters{read(0), read(1)};
    }

    // A new transaction of the kind, numbered `no`, saved, with its lines open.
    void newOrder(QString const& kind, qint64 no, QVariantMap const& fields = {})
    {
        dm->setCurrentKind(kind);
        if (!dm->Orders.isActive())
            dm->Orders.open();
        if (!dm->Items.isActive())
            dm->Items.open();
        dm->nextOrderNo = no;
        dm->Orders.insert();
        dm->Orders.setValue(u"SaleDate", QDate(2004, 3, 1));
        for (auto it = fields.cbegin(); it != fields.cend(); ++it)
            dm->Orders.setValue(it.key(), it.value());
        dm->Orders.post();
    }

    // Enters a line as the window does; whether it was posted.
    bool addLine(Line const& l)
    {
        return dm->attempt([&] {
            dm->Items.insert();
            setLine(l);
            dm->Items.post();
        });
    }
    void setLine(Line const& l)
    {
        dm->Items.setValue(u"PartNo", l.partNo);
        dm->Items.setValue(u"StoreN", l.storeN);
        dm->Items.setValue(u"VendorNo", l.vendorNo);
        dm->Items.setValue(u"Qty", l.qty);
        dm->Items.setValue(u"EntryPrice", l.price);
        dm->Items.setValue(u"Discount", l.discount);
    }
    // Changes the current line; whether it was posted.
    bool editLine(std::function<void(db::Dataset&)> const& change)
    {
        return dm->attempt([&] {
            dm->Items.edit();
            change(dm->Items);
            dm->Items.post();
        });
    }

    // Changes an item's catalogue cost as the master window does; whether it was saved.
    bool setCost(QString const& partNo, double cost)
    {
        return dm->attempt([&] {
            if (!dm->MItemsT.isActive())
                dm->MItemsT.open();
            if (!dm->MItemsT.locate({QStringLiteral("PartNo")}, {partNo}))
                throw db::Abort{};
            dm->MItemsT.edit();
            dm->MItemsT.setValue(u"Cost", cost);
            dm->MItemsT.post();
        });
    }

    // A stored field of a transaction.
    QVariant orderField(QString const& kind, qint64 no, QString const& field)
    {
        return year().scalar(QStringLiteral("SELECT %1 FROM Orders WHERE OrderNo = ? AND Kind = ?").arg(field), {no, kind});
    }
    db::Money orderMoney(QString const& kind, qint64 no, QString const& field)
    {
        QVariant v = orderField(kind, no, field);
        return v.isNull() ? db::Money() : db::Money::fromDouble(v.toDouble());
    }
    // The engine refuses writes of rows of a table that meet a condition (in terms of NEW),
    // as a failing disk or a constraint of another program would.
    void refuseWrites(QString const& table, QString const& condition)
    {
        if (year().dialect().backend() == db::Backend::Postgres) {
            year().exec(QStringLiteral("CREATE FUNCTION refuse_%1() RETURNS trigger AS $$ BEGIN IF %2 THEN "
                                       "RAISE EXCEPTION 'write refused by the test'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql")
                            .arg(table, condition));
            year().exec(QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE INSERT OR UPDATE ON %1 FOR EACH ROW EXECUTE FUNCTION refuse_%1()")
                            .arg(table));
            return;
        }
        for (char const* op : {"INSERT", "UPDATE"})
            year().exec(QStringLiteral("CREATE TRIGGER refuse_%1_%2 BEFORE %2 ON %1 WHEN %3 BEGIN "
                                       "SELECT RAISE(ABORT, 'write refused by the test'); END")
                            .arg(table, QString::fromLatin1(op), condition));
    }

    // Every stored stock row, line and transaction total, as text to compare before and after.
    QString snapshot()
    {
        QString text;
        for (char const* sql : {"SELECT StoreN, PartNo, VendorNo, OnHand, OnOrder, BDate FROM Parts ORDER BY StoreN, PartNo, VendorNo",
                                "SELECT OrderNo, Kind, ItemNo, PartNo, StoreN, VendorNo, Qty, EntryPrice, Discount FROM Items "
                                "ORDER BY OrderNo, Kind, ItemNo",
                                "SELECT OrderNo, Kind, COALESCE(SumExtPrice, 0), COALESCE(SumCostPrice, 0), COALESCE(ItemsTotal, 0), "
                                "COALESCE(AmountPaid, 0), ShipDate, Post FROM Orders "
                                "ORDER BY OrderNo, Kind"}) {
            QSqlQuery q = year().exec(QString::fromLatin1(sql));
            while (db::nextRow(q)) {
                for (int c = 0; c < q.record().count(); ++c)
                    text += q.value(c).toString() + u'|';
                text += u'\n';
            }
        }
        return text;
    }

    qint64 count(QString const& sql, QVariantList const& params = {}) { return year().scalar(sql, params).toLongLong(); }

    RecordingNotifier notifier;
    std::unique_ptr<db::Session> session;
    std::unique_ptr<store::ActiveBooks> books;
    std::unique_ptr<stock::TAccDM> dm;
};

} // namespace orbalt::test
