// Random work on the transactions leaves every stock row and every total where the surviving
// lines put them; a write the engine refuses midway leaves everything as it was.
#include "StockCheck.h"
#include "StockFixture.h"

#include "Posting.h"
#include "TrialBalance.h"

#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <map>
#include <random>

using namespace orbalt;
using namespace orbalt::test;
using db::DsState;
using db::Money;
namespace kinds = stock::kinds;

namespace {

// Two stores × three parts × two vendors make the 12 stock rows checked throughout.
const QStringList partNos{"P1", "P2", "Q7"};
const QStringList vendorNos{"V1", "V2"};
constexpr double StartOnHand = 100;

using RowKey = std::tuple<double, QString, QString>;

} // namespace

class StockPropertyTest : public StockTest {
public:
    // This creates all 12 rows with StartOnHand on hand and nothing on order, so no line can find
    // its row missing.
    void everyRow()
    {
        for (double s : {1.0, 2.0})
            for (auto const& p : partNos)
                for (auto const& v : vendorNos)
                    stockRow(s, p, v, StartOnHand, 0);
    }

    // The counters the surviving lines account for, from the rows' starting quantities.
    std::map<RowKey, Counters> countersFromLines()
    {
        std::map<RowKey, Counters> rows;
        for (double s : {1.0, 2.0})
            for (auto const& p : partNos)
                for (auto const& v : vendorNos)
                    rows[{s, p, v}] = Counters{StartOnHand, 0};
        QSqlQuery q = year().exec(QStringLiteral("SELECT I.Kind, I.StoreN, O.StoreN2, I.PartNo, I.VendorNo, I.Qty, O.ShipDate "
                                                 "FROM Items I JOIN Orders O ON O.OrderNo = I.OrderNo AND O.Kind = I.Kind"));
        while (db::nextRow(q)) {
            QString const kind = q.value(0).toString();
            RowKey const from{q.value(1).toDouble(), q.value(3).toString(), q.value(4).toString()};
            double const qty = q.value(5).toDouble();
            bool const invoiced = !q.value(6).isNull();
            // The source row is taken here once, for every kind. A Stores line also needs its
            // destination row, keyed by the order's StoreN2.
            auto& src = rows[from];
            if (kind == kinds::Stores) {
                *src.onHand -= qty;
                *rows[{q.value(2).toDouble(), q.value(3).toString(), q.value(4).toString()}].onHand += qty;
            } else if (kind == kinds::Damaged || kind == kinds::PurchaseReturn) {
                *src.onHand -= qty;
            } else if (kind == kinds::SalesReturn) {
                *src.onHand += qty;
            } else if (kind == kinds::Sales) {
                *(invoiced ? src.onHand : src.onOrder) += invoiced ? -qty : qty;
            } else if (kind == kinds::Purchase) {
                *(invoiced ? src.onHand : src.onOrder) += invoiced ? qty : -qty;
            }
        }
        return rows;
    }

    void expectRowsFollowTheLines()
    {
        for (auto const& [key, expected] : countersFromLines()) {
            auto const& [s, p, v] = key;
            EXPECT_EQ(counters(s, p, v), expected) << s << " " << p.toStdString() << " " << v.toStdString();
        }
        // No work may create a stock row beyond the 12 set up.
        EXPECT_EQ(count("SELECT COUNT(*) FROM Parts"), 12);
    }

    // Each transaction's stored totals (or those of `only`) are exactly what its lines add up
    // to at the catalogue's cost of now.
    void expectTotalsFollowTheLines(std::optional<std::pair<qint64, QString>> const& only = {})
    {
        std::map<std::pair<qint64, QString>, std::pair<Money, Money>> sums;
        QSqlQuery lines = year().exec(QStringLiteral("SELECT I.OrderNo, I.Kind, I.EntryPrice, I.Qty, I.Discount, M.Cost FROM Items I "
                                                     "JOIN MItems M ON M.PartNo = I.PartNo"));
        while (db::nextRow(lines)) {
            auto& [ext, cost] = sums[{lines.value(0).toLongLong(), lines.value(1).toString()}];
            ext += stock::extPrice(Money::fromDouble(lines.value(2).toDouble()), lines.value(3).toLongLong(), lines.value(4).toDouble());
            cost += stock::extCostPrice(Money::fromDouble(lines.value(5).toDouble()), lines.value(3).toLongLong());
        }
        QSqlQuery orders = year().exec(QStringLiteral("SELECT OrderNo, Kind, SumExtPrice, SumCostPrice, AmountPaid, ItemsTotal FROM Orders"));
        while (db::nextRow(orders)) {
            std::pair<qint64, QString> const key{orders.value(0).toLongLong(), orders.value(1).toString()};
            // With `only` given, orders other than that kind and number are skipped, so a step
            // checks just the order it changed.
            if (only && key != *only)
                continue;
            auto const [ext, cost] = sums[key];
            auto stored = [&](int c) { return Money::fromDouble(orders.value(c).toDouble()); };
            SCOPED_TRACE(orders.value(1).toString().toStdString() + " " + orders.value(0).toString().toStdString());
            EXPECT_EQ(stored(2), ext);
            EXPECT_EQ(stored(3), cost);
            EXPECT_EQ(stored(4), ext);
            EXPECT_EQ(stored(5), ext);
        }
    }

    // Ranges: store 1 or 2, quantity 0 to 9, price 0.00 to 9.99 in cents, and discount 0 to 29.
    Line randomLine(std::mt19937& rng)
    {
        return {.partNo = partNos[rng() % partNos.size()],
                .storeN = double(1 + rng() % 2),
                .vendorNo = vendorNos[rng() % vendorNos.size()],
                .qty = qint64(rng() % 10),
                .price = double(rng() % 1000) / 100,
                .discount = double(rng() % 30)};
    }
};

// Each step draws r from 0 to 99. Below 12, or when there is no order yet, it opens an order of a
// random kind among seven. Below 55 it adds a line, below 75 it edits one, below 87 it deletes
// one, and below 94 it invoices. Otherwise it deletes the whole order. An order without lines
// always gets a line added instead.
TEST_P(StockPropertyTest, RandomWorkLeavesRowsAndTotalsWhereTheSurvivingLinesPutThem)
{
    everyRow();
    std::map<QString, qint64> lastNo;
    std::vector<std::pair<QString, qint64>> orders;
    // The fixed seed makes every run draw the same sequence of steps.
    std::mt19937 rng(20040301);
    int refused = 0;
    for (int step = 1; step <= 300; ++step) {
        unsigned const r = rng() % 100;
        if (r < 12 || orders.empty()) {
            QString const kind = stock::allKinds()[rng() % 7];
            newOrder(kind, ++lastNo[kind], {{"StoreN2", double(1 + rng() % 2)}});
            orders.push_back({kind, lastNo[kind]});
            continue;
        }
        std::size_t const pick = rng() % orders.size();
        auto const [kind, no] = orders[pick];
        if (dm->currentKind() != kind)
            dm->setCurrentKind(kind);
        ASSERT_TRUE(dm->Orders.locate({QStringLiteral("OrderNo")}, {no}));
        bool ok = true;
        // The add branch also catches an order without lines, since the edit and delete branches
        // need a line to pick.
        if (r < 55 || dm->Items.isEmpty()) {
            ok = addLine(randomLine(rng));
        } else if (r < 75) {
            dm->Items.setRecNo(int(rng() % dm->Items.recordCount()));
            Line const l = randomLine(rng);
            // Only one of Qty, PartNo, or StoreN with VendorNo changes, but price and discount
            // change every time.
            unsigned const what = rng() % 4;
            ok = editLine([&](db::Dataset& line) {
                if (what == 0)
                    line.setValue(u"Qty", l.qty);
                if (what == 1)
                    line.setValue(u"PartNo", l.partNo);
                if (what == 2) {
                    line.setValue(u"StoreN", l.storeN);
                    line.setValue(u"VendorNo", l.vendorNo);
                }
                line.setValue(u"EntryPrice", l.price);
                line.setValue(u"Discount", l.discount);
            });
        } else if (r < 87) {
            dm->Items.setRecNo(int(rng() % dm->Items.recordCount()));
            ok = dm->attempt([&] { dm->Items.remove(); });
        } else if (r < 94) {
            ok = dm->createInvoice(QDate(2004, 3, 10));
        } else {
            // This answers yes to the deletion's confirmation in advance. A deleted order is
            // dropped from the list so later steps do not try to locate it.
            notifier.answer(true);
            ok = dm->attempt([&] { dm->Orders.remove(); });
            if (ok)
                orders.erase(orders.begin() + long(pick));
        }
        if (!ok) {
            // Lines of invoiced transactions, invoices of other kinds, and a line that
            // repeats one of its transaction's keys are refused; nothing may stay pending.
            ++refused;
            // Any line left in Insert or Edit is cancelled, and the data module must not leave an
            // engine transaction open.
            dm->attempt([&] { dm->Items.cancel(); });
            ASSERT_EQ(year().inTransaction(), false) << step;
        }
        // Every 50 steps, both the stock rows and the totals are checked against a replay of the
        // surviving lines.
        if (step % 50 == 0) {
            SCOPED_TRACE(step);
            expectRowsFollowTheLines();
            expectTotalsFollowTheLines();
        }
    }
    // The run must have met refusals, built up lines and invoiced something; otherwise it proved
    // little.
    EXPECT_GT(refused, 0);
    EXPECT_GT(count("SELECT COUNT(*) FROM Items"), 30);
    EXPECT_GT(count("SELECT COUNT(*) FROM Orders WHERE ShipDate IS NOT NULL"), 0);

    // A full recomputation of every transaction arrives where the line changes did.
    QString const before = snapshot();
    for (auto const& [kind, no] : orders) {
        dm->setCurrentKind(kind);
        ASSERT_TRUE(dm->Orders.locate({QStringLiteral("OrderNo")}, {no}));
        // Recomputing each surviving order from scratch must leave the snapshot exactly as the
        // incremental line changes left it.
        dm->recalculateTotals();
    }
    EXPECT_EQ(snapshot(), before);

    // The stock check proves the same from the rows' openings.
    exec("UPDATE Parts SET InitQ = ?", {StartOnHand});
    auto const check = stock::StockCheck::run(year());
    EXPECT_TRUE(check.clean()) << check.lines().join(u'\n').toStdString();
    EXPECT_EQ(check.rowsChecked, 12);
}

// Three fixed orders take random line changes while part costs change in between. A cost change
// must reprice SumCostPrice on every order at once, so all totals are checked after it. A line
// change is checked on its own order only.
TEST_P(StockPropertyTest, TotalsEqualAFullRecomputationAfterEveryLineChangeWhateverTheCatalogueCosts)
{
    everyRow();
    std::vector<std::pair<QString, qint64>> const orders{{kinds::Sales, 1}, {kinds::Damaged, 1}, {kinds::Purchase, 1}};
    for (auto const& [kind, no] : orders)
        newOrder(kind, no, {{"StoreN2", 2}});
    std::mt19937 rng(20040303);
    int costChanges = 0, lineChanges = 0;
    for (int step = 1; step <= 240; ++step) {
        unsigned const r = rng() % 100;
        if (r < 20) {
            // The catalogue's cost changes, from the master window.
            double const scale = rng() % 2 ? 1000 : 10000;
            ASSERT_TRUE(setCost(partNos[rng() % partNos.size()], double(rng() % 100'000) / scale));
            ++costChanges;
            SCOPED_TRACE(step);
            expectTotalsFollowTheLines();
            continue;
        }
        auto const& [kind, no] = orders[rng() % orders.size()];
        if (dm->currentKind() != kind)
            dm->setCurrentKind(kind);
        ASSERT_TRUE(dm->Orders.locate({QStringLiteral("OrderNo")}, {no}));
        bool ok;
        // Edits and deletions need at least two lines, so a smaller order always gets a line
        // added.
        if (r < 60 || dm->Items.recordCount() < 2) {
            ok = addLine(randomLine(rng));
        } else if (r < 80) {
            dm->Items.setRecNo(int(rng() % dm->Items.recordCount()));
            Line const l = randomLine(rng);
            ok = editLine([&](db::Dataset& line) {
                line.setValue(u"Qty", l.qty);
                line.setValue(u"EntryPrice", l.price);
            });
        } else {
            dm->Items.setRecNo(int(rng() % dm->Items.recordCount()));
            ok = dm->attempt([&] { dm->Items.remove(); });
        }
        if (!ok) {   // a line repeating one of its transaction's keys
            dm->attempt([&] { dm->Items.cancel(); });
            continue;
        }
        ++lineChanges;
        SCOPED_TRACE(step);
        expectTotalsFollowTheLines(std::pair{no, kind});
        // The test stops at the first failure so that later steps do not repeat it.
        if (HasFailure())
            return;
    }
    // Enough of both sorts of change must happen for the comparison to mean something.
    EXPECT_GT(costChanges, 30);
    EXPECT_GT(lineChanges, 150);
}

// ---- postings ---------------------------------------------------------------------------------

TEST_P(StockPropertyTest, EveryPostedVoucherBalancesExactlyAndTheTrialBalanceAgrees)
{
    // Q7's four-decimal cost forces rounding on the cost vouchers. Each Acc1 to Acc8 is set with
    // 85% chance, so some orders lack an account that their amounts need.
    everyRow();
    QStringList const accounts{"411", "121", "415", "122", "123", "131", "511", "141"};
    for (auto const& acc : accounts)
        exec("INSERT INTO AccData (Acc_No, Acc_AName, Acc_Kind, Acc_D_C) VALUES (?, ?, 'Branch', 'Debit')", {acc, "Account " + acc});
    exec("UPDATE MItems SET Cost = 1.0005 WHERE PartNo = 'Q7'");
    std::mt19937 rng(20040302);
    // This picks a random raw amount from 0 up to and including `whole`; zero or a negative whole
    // gives 0.
    auto part = [&](Money whole) { return Money::fromRaw(whole.raw() <= 0 ? 0 : qint64(rng() % quint64(whole.raw() + 1))); };
    std::map<QString, qint64> lastNo;
    int posted = 0, refused = 0;
    for (int t = 0; t < 70; ++t) {
        QString const kind = stock::allKinds()[rng() % 6];   // every kind that posts
        SCOPED_TRACE(kind.toStdString() + " " + std::to_string(t));
        QVariantMap fields{{"StoreN2", double(1 + rng() % 2)}};
        for (int i = 1; i <= 8; ++i)
            if (rng() % 100 < 85)
                fields.insert(QStringLiteral("Acc%1").arg(i), accounts[i - 1]);
        newOrder(kind, ++lastNo[kind], fields);
        // Each order gets one to four lines with a quantity of 1 to 20, a price in three or four
        // decimals, and a discount in a third of the lines.
        for (int l = 1 + int(rng() % 4); l > 0; --l) {
            double const scale = rng() % 2 ? 1000 : 10000;   // three or four decimals
            ASSERT_TRUE(addLine({.partNo = partNos[rng() % partNos.size()],
                                 .storeN = double(1 + rng() % 2),
                                 .vendorNo = vendorNos[rng() % vendorNos.size()],
                                 .qty = qint64(1 + rng() % 20),
                                 .price = double(rng() % 10'000'000) / scale,
                                 .discount = rng() % 3 ? double(rng() % 10'000) / 100 : 0}))
                << notifier.texts().join(u'|').toStdString();
        }
        // Partial payments typed after the lines, in four decimals; sometimes paid in full.
        if (rng() % 4) {
            Money left = dm->Orders.asMoney(u"SumExtPrice");
            QVariantMap paid;
            for (char const* f : {"AmountPaid", "Discount", "CheckPaid", "VisaPaid"}) {
                Money const a = rng() % 5 == 0 ? left : part(left);
                paid.insert(QString::fromLatin1(f), a.toDouble());
                left -= a;
            }
            ASSERT_TRUE(dm->attempt([&] {
                dm->Orders.edit();
                for (auto it = paid.cbegin(); it != paid.cend(); ++it)
                    dm->Orders.setValue(it.key(), it.value());
                dm->Orders.post();
            }));
        }
        if (kind == kinds::Sales || kind == kinds::Purchase) {
            ASSERT_TRUE(dm->createInvoice(QDate(2004, 3, 2)));
        }
        qint64 const before = count("SELECT COUNT(*) FROM GlData") + count("SELECT COUNT(*) FROM GlTrData");
        notifier.clear();
        // An order that posts counts and moves on. A refusal must carry one notice naming a
        // payment field or AmountDue, write nothing, and leave Post false.
        if (dm->postToAccounts()) {
            ++posted;
            continue;
        }
        ++refused;
        ASSERT_EQ(notifier.log().size(), 1);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^(AmountPaid|Discount|CheckPaid|VisaPaid|AmountDue)\\b"))
                        .match(notifier.log()[0].text).hasMatch())
            << notifier.log()[0].text.toStdString();
        EXPECT_EQ(count("SELECT COUNT(*) FROM GlData") + count("SELECT COUNT(*) FROM GlTrData"), before);
        EXPECT_FALSE(dm->Orders.asBool(u"Post"));
    }
    // The draws must produce both outcomes, and often enough.
    EXPECT_GT(posted, 35);
    EXPECT_GT(refused, 3);

    // Every voucher balances to the last unit, its header carries that total, and no amount is negative.
    EXPECT_EQ(count("SELECT COUNT(*) FROM (SELECT Gl_No FROM GlTrData GROUP BY Gl_No "
                    "HAVING SUM(COALESCE(GlTr_D, 0)) <> SUM(COALESCE(GlTr_C, 0))) u"), 0);
    // Each header's two totals must be equal and must match the sum of its debit lines.
    EXPECT_EQ(count("SELECT COUNT(*) FROM GlData G WHERE Gl_TD <> Gl_TC OR Gl_TD <> "
                    "(SELECT SUM(COALESCE(GlTr_D, 0)) FROM GlTrData T WHERE T.Gl_No = G.Gl_No)"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM GlTrData WHERE GlTr_D < 0 OR GlTr_C < 0"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM GlTrData WHERE COALESCE(GlTr_D, 0) % 10 <> 0 OR COALESCE(GlTr_C, 0) % 10 <> 0"), 0);

    // The accounting program closes every one of them, and its trial balance agrees.
    RecordingNotifier accountsNotifier;
    // Every voucher written above is closed in the accounting module. The resulting trial balance
    // must be non-zero and balanced.
    accounts::TAccDM adm(*books, accountsNotifier);
    adm.GlT.open();
    QSqlQuery gl = year().exec(QStringLiteral("SELECT Gl_No FROM GlData ORDER BY Gl_No"));
    while (db::nextRow(gl)) {
        ASSERT_TRUE(adm.GlT.locate({QStringLiteral("Gl_No")}, {gl.value(0)}));
        EXPECT_TRUE(accounts::closeCurrentVoucher(adm)) << accountsNotifier.texts().join(u'|').toStdString();
    }
    auto const tb = accounts::reports::computeTrialBalance(year(), {});
    EXPECT_GT(tb.totals.periodDebit, Money());
    EXPECT_EQ(tb.totals.periodDebit, tb.totals.periodCredit);
}

// ---- a write the engine refuses midway -------------------------------------------------------

TEST_P(StockPropertyTest, RefusedStockRowWriteLeavesLineRowsAndTotalsUnchanged)
{
    // Each case sets a Parts trigger condition and an action that meets it partway through its
    // stock row writes. `lineState` is the state the line dataset must be left in for the clerk.
    struct Case {
        char const* name;
        QString kind;
        char const* refused;   // rows the engine refuses to write, in terms of NEW
        std::function<bool(StockPropertyTest&)> act;
        DsState lineState;     // where the line is left
    } const cases[] = {
        {"new transfer line: destination row refused after the source moved", kinds::Stores, "NEW.StoreN = 2",
         [](StockPropertyTest& t) { return t.addLine({.qty = 4, .price = 1}); }, DsState::Insert},
        {"edited quantity: refused after the old line was taken back", kinds::Stores, "NEW.StoreN = 2",
         [](StockPropertyTest& t) { return t.editLine([](db::Dataset& l) { l.setValue(u"Qty", 7); }); }, DsState::Edit},
        {"edited item: the new item's row refused", kinds::Sales, "NEW.PartNo = 'Q7'",
         [](StockPropertyTest& t) { return t.editLine([](db::Dataset& l) { l.setValue(u"PartNo", QStringLiteral("Q7")); }); },
         DsState::Edit},
        {"deleted line", kinds::Damaged, "NEW.PartNo = 'P2'",
         [](StockPropertyTest& t) { return t.dm->attempt([&] { t.dm->Items.remove(); }); }, DsState::Browse},
        {"deleted transaction: second line refused after the first was deleted", kinds::Purchase, "NEW.PartNo = 'P2'",
         [](StockPropertyTest& t) {
             t.notifier.answer(true);
             return t.dm->attempt([&] { t.dm->Orders.remove(); });
         },
         DsState::Browse},
    };
    // Each case builds an order with a default line of 2 at 3 and a P2 line of 5 at 1.5. It takes
    // a snapshot, then installs the trigger.
    everyRow();
    qint64 no = 0;
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        newOrder(c.kind, ++no, {{"StoreN2", 2}});
        ASSERT_TRUE(addLine({.qty = 2, .price = 3}));
        ASSERT_TRUE(addLine({.partNo = QStringLiteral("P2"), .qty = 5, .price = 1.5}));
        QString const before = snapshot();
        Money const shownTotal = dm->Orders.asMoney(u"SumExtPrice");
        refuseWrites(QStringLiteral("Parts"), QString::fromLatin1(c.refused));
        notifier.clear();

        EXPECT_FALSE(c.act(*this));
        // The purchase deletion expects two notices; the last one must be the engine's refusal.
        ASSERT_EQ(notifier.log().size(), c.kind == kinds::Purchase ? 2 : 1);
        EXPECT_TRUE(notifier.log().back().text.contains(u"write refused by the test")) << notifier.log().back().text.toStdString();
        // Nothing stored may change, no transaction may stay open, and the total shown on screen
        // stays as it was.
        EXPECT_EQ(snapshot(), before);
        EXPECT_FALSE(year().inTransaction());
        EXPECT_EQ(dm->Items.state(), c.lineState);
        EXPECT_EQ(dm->Orders.asMoney(u"SumExtPrice"), shownTotal);
        // Cancelling discards the pending edit or insert, leaving the order's two lines.
        dm->Items.cancel();
        EXPECT_EQ(dm->Items.recordCount(), 2);

        // Once the engine accepts the row again the same work goes through.
        if (year().dialect().backend() == db::Backend::Postgres)
            exec("DROP TRIGGER refuse_Parts ON Parts; DROP FUNCTION refuse_Parts()");
        else
            for (char const* t : {"DROP TRIGGER refuse_Parts_INSERT", "DROP TRIGGER refuse_Parts_UPDATE"})
                exec(t);
        // With the trigger dropped (a trigger function on Postgres, separate insert and update
        // triggers on the other engines), the same action succeeds. Any line it leaves pending is
        // cancelled.
        EXPECT_TRUE(c.act(*this)) << notifier.texts().join(u'|').toStdString();
        dm->attempt([&] { dm->Items.cancel(); });
    }
    // After all five cases, rows and totals must still follow the lines that remain.
    expectRowsFollowTheLines();
    expectTotalsFollowTheLines();
}

// ---- workstations posting on the same rows at once -------------------------------------------

TEST_P(StockPropertyTest, WorkstationsPostingOnTheSameRowsAtOnceLoseNothing)
{
    // Row A (store 1, P1) does not exist yet: the first purchase and sales return lines race
    // to create it. Row B (store 1, P2) holds 1000.
    stockRow(1, "P2", "V1", 1000, 0);
    // This workstation's books and data module are released before the four writer processes
    // start, and reopened only after all of them have finished.
    books.reset();
    dm.reset();
    struct Writer { QString kind; int lines; int qty; bool alternate; } const writers[] = {
        {kinds::Purchase, 30, 1, true}, {kinds::SalesReturn, 30, 2, true}, {kinds::Sales, 30, 3, false}, {kinds::Damaged, 30, 4, false},
    };
    std::vector<std::unique_ptr<QProcess>> procs;
    for (auto const& w : writers) {
        auto& p = procs.emplace_back(std::make_unique<QProcess>());
        p->setProcessChannelMode(QProcess::MergedChannels);
        // Each writer gets the data root, kind, line count, quantity, and A to alternate P1 and P2
        // or B for P2 only.
        p->start(QStringLiteral(STOCK_LINE_WRITER_PATH),
                 {root().path(), w.kind, QString::number(w.lines), QString::number(w.qty), w.alternate ? "A" : "B"});
    }
    for (std::size_t i = 0; i < procs.size(); ++i) {
        // Each writer has up to two minutes and must print that all its lines were posted.
        ASSERT_TRUE(procs[i]->waitForFinished(120000));
        QByteArray const out = procs[i]->readAll();
        EXPECT_EQ(procs[i]->exitCode(), 0) << out.toStdString();
        EXPECT_TRUE(out.contains(QByteArray("posted ") + QByteArray::number(writers[i].lines))) << out.toStdString();
    }
    // A fresh session with the same password the writers use reopens the company-year, so the
    // counts read what the writers committed.
    session = std::make_unique<db::Session>();
    session->addPassword(QStringLiteral("7593"));
    books = std::make_unique<store::ActiveBooks>(root().storeAs(QStringLiteral("7593")), *session);
    books->activate(1, QStringLiteral("Test Company"), QStringLiteral("2004"));
    // A: 15 purchase lines of 1 on order, 15 sales return lines of 2 on hand.
    EXPECT_EQ(counters(1, "P1"), (Counters{30, -15}));
    // B: the other halves, 30 sales of 3 on order and 30 write-offs of 4.
    EXPECT_EQ(counters(1, "P2"), (Counters{1000 + 30 - 120, -15 + 90}));
    // Expected figures for P2: the purchase adds −15 on order and the sales return adds 2 × 15 =
    // 30 on hand. Sales add 3 × 30 = 90 on order and write-offs take 4 × 30 = 120 off hand. That
    // gives 1000 + 30 − 120 on hand and −15 + 90 on order, across 120 lines in 4 orders.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Items"), 120);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Orders"), 4);
    expectTotalsFollowTheLines();
}

// Two writers post 40 lines each on P1 and P2 while this process keeps changing both parts' costs.
// The final totals must match the last costs exactly.
TEST_P(StockPropertyTest, CatalogueCostChangedWhileOtherWorkstationsPostLinesLeavesExactTotals)
{
    stockRow(1, "P1", "V1", 1000, 0);
    stockRow(1, "P2", "V1", 1000, 0);
    struct Writer { QString kind; int lines; int qty; } const writers[] = {{kinds::Damaged, 40, 1}, {kinds::Sales, 40, 2}};
    std::vector<std::unique_ptr<QProcess>> procs;
    for (auto const& w : writers) {
        auto& p = procs.emplace_back(std::make_unique<QProcess>());
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(QStringLiteral(STOCK_LINE_WRITER_PATH), {root().path(), w.kind, QString::number(w.lines), QString::number(w.qty), "A"});
    }
    // This workstation changes the items' costs in the master window meanwhile; a change that
    // meets the others' write lock is simply made again.
    int changes = 0;
    // This waits 5 ms for a writer and reports whether it is still running, so the loop keeps
    // changing costs until both writers have exited.
    auto running = [](auto& p) {
        p->waitForFinished(5);
        return p->state() != QProcess::NotRunning;
    };
    for (int round = 0; std::any_of(procs.begin(), procs.end(), running); ++round)
        changes += setCost(round % 2 ? "P1" : "P2", 1 + (round % 7) * 0.12345);
    for (std::size_t i = 0; i < procs.size(); ++i) {
        QByteArray const out = procs[i]->readAll();
        EXPECT_EQ(procs[i]->exitCode(), 0) << out.toStdString();
        EXPECT_TRUE(out.contains(QByteArray("posted ") + QByteArray::number(writers[i].lines))) << out.toStdString();
    }
    EXPECT_GT(changes, 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Items"), 80);
    expectTotalsFollowTheLines();
}

INSTANTIATE_TEST_SUITE_P(Engines, StockPropertyTest, orbalt::test::engines(), orbalt::test::engineName);
