// One workstation of bench_office: the accounting and the stock data module on the books, and a
// clerk's work through them in random turns until the time is up.

#include "Office.h"

#include "AccDM.h"
#include "Posting.h"
#include "StockDM.h"
#include "TrialBalance.h"

#include "db/Database.h"
#include "store/ActiveContext.h"
#include "store/Store.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <unistd.h>

namespace orbalt::bench::office {

using db::DsState;
using db::EngineError;
using db::Money;

namespace {

// What the modules' rules said last; a question is answered Yes, as a clerk in a hurry does.
class Clerk : public db::Notifier {
public:
    void inform(QString const& t, QString const&) override { last = t; }
    void warn(QString const& t, QString const&) override { last = t; }
    void error(QString const& t, QString const&) override { last = t; }
    bool ask(QString const&, QString const&) override { return true; }
    void recordLocked() override { last = QStringLiteral("Record locked by another user."); }
    QString last;
};

enum class Result { Ok, Locked, Busy, Duplicate, Lost, Refused, Failed };

char const* resultName(Result r)
{
    switch (r) {
    case Result::Ok: return "ok";
    case Result::Locked: return "locked";
    case Result::Busy: return "busy";
    case Result::Duplicate: return "duplicate";
    case Result::Lost: return "lost";
    case Result::Refused: return "refused";
    case Result::Failed: return "failed";
    }
    return "?";
}

bool lostText(QString const& text)
{
    return text.startsWith(QStringLiteral("The connection to the database server"))
           || text.startsWith(QStringLiteral("Cannot reach the database server"));
}

Result fromText(QString const& text)
{
    if (lostText(text))
        return Result::Lost;
    if (text.startsWith(QStringLiteral("Record locked")))
        return Result::Locked;
    if (text.startsWith(QStringLiteral("Table is busy")))
        return Result::Busy;
    if (text.startsWith(QStringLiteral("Key violation")) || text == u"Duplicate Data")
        return Result::Duplicate;
    return Result::Failed;
}

struct Failure {
    Result result;
    QString text;
};

class Workstation {
public:
    Workstation(int number, QString const& root, QString const& logPath, quint32 seed)
        : m_number(number), m_random(seed), m_root(root)
    {
        m_log = ::open(logPath.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (m_log < 0)
            throw std::runtime_error("cannot write " + logPath.toStdString());
        m_session.addPassword(Password);
    }
    ~Workstation()
    {
        m_stock.reset();
        m_acc.reset();
        m_books.reset();
        m_store.reset();
        ::close(m_log);
    }

    void start()
    {
        m_store = std::make_unique<store::Store>(store::Settings(m_root), m_session);
        m_books = std::make_unique<store::ActiveBooks>(*m_store, m_session);
        for (int attempt = 0;; ++attempt) {
            try {
                m_books->activate(1, QStringLiteral("Bench"), Year);
                break;
            } catch (EngineError const&) {
                if (attempt == 50)
                    throw;
                QThread::msleep(100);
            }
        }
        m_acc = std::make_unique<accounts::TAccDM>(*m_books, m_clerk);
        m_stock = std::make_unique<stock::TAccDM>(*m_books, m_clerk);
        m_stock->checkStock = false;
    }

    void ready() { record(QStringLiteral("R")); }

    void run(qint64 untilMs)
    {
        struct Kind {
            char const* name;
            int weight;
            void (Workstation::*op)();
        };
        static const Kind kinds[] = {
            {"voucher", 18, &Workstation::generalVoucher}, {"receipt", 12, &Workstation::receiptOrPayment},
            {"purchase", 10, &Workstation::purchase},      {"sale", 14, &Workstation::sale},
            {"transfer", 8, &Workstation::transfer},       {"line-edit", 14, &Workstation::lineEdit},
            {"lock-row", 10, &Workstation::lockedStockRow}, {"lock-voucher", 8, &Workstation::lockedVoucherLine},
            {"report", 6, &Workstation::report},
        };
        int total = 0;
        for (auto const& k : kinds)
            total += k.weight;
        int const kindCount = int(std::size(kinds));
        for (int done = 0; QDateTime::currentMSecsSinceEpoch() < untilMs; ++done) {
            // Every kind once first, each workstation from another one; then as the weights say.
            Kind const* kind = kinds + (done + m_number) % kindCount;
            if (done >= kindCount) {
                int roll = int(m_random() % unsigned(total));
                kind = kinds;
                while (roll >= kind->weight)
                    roll -= (kind++)->weight;
            }
            m_result = Result::Ok;
            QElapsedTimer clock;
            clock.start();
            try {
                (this->*kind->op)();
            } catch (Failure const& f) {
                m_result = f.result;
                m_lastFailure = f.text;
                if (f.result == Result::Failed)
                    std::fprintf(stderr, "workstation %d: %s failed: %s\n", m_number, kind->name, qPrintable(f.text));
            }
            // Why it was not done, for the summary (a record lock met is reason enough).
            if (m_result != Result::Ok && m_result != Result::Locked)
                record(QStringLiteral("W %1 %2").arg(QString::fromLatin1(kind->name), m_lastFailure.simplified().left(160)));
            record(QStringLiteral("O %1 %2 %3").arg(QString::fromLatin1(kind->name), QString::fromLatin1(resultName(m_result)))
                       .arg(clock.nsecsElapsed() / 1000));
            settle();
            if (m_result == Result::Lost) {
                m_open = Order();   // what its last step did is not known: a new write-off follows
                reconnect();
            }
        }
    }

private:
    // ---- the log

    void record(QString const& line)
    {
        QByteArray const bytes = (line + u'\n').toUtf8();
        // One write a record: a kill between records never leaves half a line.
        if (::write(m_log, bytes.constData(), size_t(bytes.size())) != bytes.size())
            throw std::runtime_error("cannot write the workstation's log");
    }

    // Runs one step (one engine transaction) of an entity: B before, S with the state after.
    // `after` is the state once the step is saved; a failed step leaves `before`.
    template <typename F>
    void step(QString const& entity, QString const& before, QString const& after, F&& work)
    {
        record(QStringLiteral("B ") + entity);
        Failure failure{Result::Ok, {}};
        for (int attempt = 0;; ++attempt) {
            failure = attemptOnce(work);
            // Deadlocks, lock waits past the timeout and numbers another workstation took
            // meanwhile are tried again, as the clerk would press Save again.
            bool const again = (failure.result == Result::Busy || failure.result == Result::Duplicate) && attempt < 8;
            if (!again)
                break;
            settle();
            QThread::msleep(5 + m_random() % 20);
        }
        if (failure.result == Result::Lost)
            throw failure;   // uncertain: no S
        record(QStringLiteral("S %1 %2").arg(entity, failure.result == Result::Ok ? after : before));
        if (failure.result != Result::Ok)
            throw failure;
    }

    template <typename F>
    Failure attemptOnce(F&& work)
    {
        m_clerk.last.clear();
        try {
            if (work())
                return {Result::Ok, {}};
            Result r = fromText(m_clerk.last);
            return {r == Result::Failed ? Result::Refused : r, m_clerk.last};
        } catch (db::Abort const&) {
            Result r = fromText(m_clerk.last);
            return {r == Result::Failed ? Result::Refused : r, m_clerk.last};
        } catch (EngineError const& e) {
            switch (e.code()) {
            case db::ErrorCode::ConnectionLost: return {Result::Lost, e.message()};
            case db::ErrorCode::TableBusy: return {Result::Busy, e.message()};
            case db::ErrorCode::RecordLocked: return {Result::Locked, e.message()};
            case db::ErrorCode::KeyViolation: return {Result::Duplicate, e.message()};
            default: return {Result::Failed, e.message()};
            }
        }
    }

    // Saves the header of a new voucher or transaction, trying again when another workstation took
    // the number meanwhile. The number names it once saved: until then the log has "new:type".
    template <typename F>
    void newHeader(QString const& type, F&& header)
    {
        record(QStringLiteral("B new:") + type);
        Failure f{Result::Ok, {}};
        for (int attempt = 0; attempt < 8; ++attempt) {
            f = attemptOnce(header);
            if (f.result != Result::Duplicate && f.result != Result::Busy)
                break;
            settle();
            QThread::msleep(5 + m_random() % 20);   // a posting may hold the next number a moment
        }
        if (f.result == Result::Lost)
            throw f;
        record(QStringLiteral("S new:%1 %2").arg(type).arg(f.result == Result::Ok ? 1 : 0));
        if (f.result != Result::Ok)
            throw f;
    }

    // A shared counter's increment: I when saved, N when surely not, neither when not known.
    template <typename F>
    void increment(QString const& counter, F&& work)
    {
        record(QStringLiteral("B ") + counter);
        Failure f = attemptOnce(work);
        if (f.result == Result::Lost)
            throw f;
        record((f.result == Result::Ok ? QStringLiteral("I ") : QStringLiteral("N ")) + counter);
        if (f.result != Result::Ok)
            throw f;
    }

    // After any operation: no dataset left mid-edit, nothing half-open.
    void settle()
    {
        auto quietly = [](auto&& f) {
            try {
                f();
            } catch (...) {
            }
        };
        for (db::Dataset* ds : {&m_acc->GlTrT, &m_acc->GlT, &m_acc->RecTrT, &m_acc->RecT4, &m_stock->Items, &m_stock->Orders,
                                &m_stock->Parts})
            quietly([&] { ds->cancel(); });
        m_acc->GlWindow.postingFlag = false;
        m_acc->RecWindow.postingFlag = false;
    }

    // The server went away: one line, then statements until one goes through again.
    void reconnect()
    {
        std::fprintf(stderr, "workstation %d: %s\n", m_number, qPrintable(m_lastFailure));
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            try {
                m_books->AccDB().scalar(QStringLiteral("SELECT 1"));
                break;
            } catch (EngineError const&) {
                if (clock.elapsed() > 120000)
                    throw;
                QThread::msleep(250);
            }
        }
        std::fprintf(stderr, "workstation %d: connected again after %.1f s\n", m_number, clock.elapsed() / 1000.0);
    }

    // ---- what a clerk does

    int pick(int from, int to) { return from + int(m_random() % unsigned(to - from + 1)); }
    QDate someDate() { return QDate(2004, pick(1, 12), pick(1, 28)); }
    // A line's item: often one of the few every workstation uses.
    int someItem() { return m_random() % 2 ? pick(1, HotItems) : pick(1, ItemCount); }
    db::Database& books() { return m_books->AccDB(); }

    static QString amountText(Money m) { return QString::number(m.raw()); }

    // A general voucher as the voucher window enters it: the header, its lines, then "Close
    // Current Voucher".
    void generalVoucher()
    {
        auto& dm = *m_acc;
        qint64 no = 0;
        auto header = [&] {
            // The window's voucher dataset, cut down to the numbers from the next one on; the
            // number is taken when the header is saved.
            dm.GlT.setFilter(QStringLiteral("Gl_No >= :n"), {{QStringLiteral("n"), store::nextGlNo(books())}});
            if (!dm.GlT.isActive())
                dm.GlT.open();
            if (!dm.GlTrT.isActive())
                dm.GlTrT.open();
            dm.GlT.insert();
            dm.GlT.proposeNumber();
            dm.GlT.setValue(u"Gl_Date", someDate());
            dm.GlT.setValue(u"Gl_Rem", QStringLiteral("workstation %1").arg(m_number));
            dm.GlT.post();
            no = dm.GlT.asInt(u"Gl_No");
            return true;
        };
        newHeader(QStringLiteral("gl"), header);
        QString const entity = QStringLiteral("gl:%1").arg(no);
        int lines = 0;
        Money debit, credit;
        auto state = [&](bool posted) {
            return QStringLiteral("%1/%2/%3/%4").arg(posted ? 1 : 0).arg(lines).arg(amountText(debit), amountText(credit));
        };
        record(QStringLiteral("S %1 %2").arg(entity, state(false)));
        int const count = pick(1, 3);
        QString const names[] = {acc::Cash, acc::Bank, acc::Expenses, acc::Sales};
        for (int i = 0; i < count; ++i) {
            Money const amount = Money::fromRaw(qint64(pick(1, 500000)) * 10);
            for (bool isDebit : {true, false}) {
                QString const account = names[pick(0, 3)];
                QString const before = state(false);
                lines++;
                (isDebit ? debit : credit) += amount;
                QString const after = state(false);
                lines--;
                (isDebit ? debit : credit) -= amount;
                step(entity, before, after, [&] {
                    dm.GlTrT.insert();
                    dm.GlTrT.setValue(u"GlTr_AccNo", account);
                    dm.GlTrT.setValue(isDebit ? u"GlTr_D" : u"GlTr_C", amount);
                    dm.GlTrT.setValue(u"GlTr_Rem", QStringLiteral("line"));
                    dm.GlTrT.post();
                    return true;
                });
                lines++;
                (isDebit ? debit : credit) += amount;
            }
        }
        step(entity, state(false), state(true), [&] { return accounts::closeCurrentVoucher(dm); });
    }

    // A receipt or a payment with its lines, then "Create G. Voucher".
    void receiptOrPayment()
    {
        auto& dm = *m_acc;
        bool const receipt = m_random() % 2;
        // Closed first: the kind's filter would select every voucher of the kind.
        dm.RecTrT.close();
        dm.RecT4.close();
        dm.setReceiptKind(receipt);
        QString const kind = receipt ? QStringLiteral("True") : QStringLiteral("False");
        qint64 no = 0;
        auto header = [&] {
            dm.RecT4.setFilter(QStringLiteral("IsRec = :kind AND Rec_No >= :n"),
                               {{QStringLiteral("kind"), kind}, {QStringLiteral("n"), accounts::nextRecNo(books(), kind)}});
            if (!dm.RecT4.isActive())
                dm.RecT4.open();
            if (!dm.RecTrT.isActive())
                dm.RecTrT.open();
            dm.RecT4.insert();
            dm.RecT4.proposeNumber();
            dm.RecT4.setValue(u"Rec_Date", someDate());
            dm.RecT4.setValue(u"Rec_AccN", m_random() % 2 ? acc::Cash : acc::Bank);
            dm.RecT4.setValue(u"Rec_Name", QStringLiteral("workstation %1").arg(m_number));
            dm.RecT4.setValue(u"Rec_Kind", QStringLiteral("Cash"));
            dm.RecT4.post();
            no = dm.RecT4.asInt(u"Rec_No");
            return true;
        };
        newHeader(QStringLiteral("rec"), header);
        QString const entity = QStringLiteral("rec:%1:%2").arg(kind).arg(no);
        int lines = 0;
        Money total;
        auto state = [&](qint64 glNo) { return QStringLiteral("%1/%2/%3").arg(glNo).arg(lines).arg(amountText(total)); };
        record(QStringLiteral("S %1 %2").arg(entity, state(0)));
        int const count = pick(1, 3);
        for (int i = 0; i < count; ++i) {
            Money const amount = Money::fromRaw(qint64(pick(1, 200000)) * 10);
            QString const before = state(0);
            ++lines;
            total += amount;
            QString const after = state(0);
            --lines;
            total -= amount;
            step(entity, before, after, [&] {
                dm.RecTrT.insert();
                dm.RecTrT.setValue(u"RecTr_AccNo", receipt ? acc::Sales : acc::Expenses);
                dm.RecTrT.setValue(u"RecTr_Amount", amount);
                dm.RecTrT.setValue(u"RecTr_Des", QStringLiteral("line"));
                dm.RecTrT.post();
                return true;
            });
            ++lines;
            total += amount;
        }
        // The journal number is known once posted: the step's state names it after.
        record(QStringLiteral("B ") + entity);
        std::optional<qint64> glNo;
        Failure posted{Result::Ok, {}};
        for (int attempt = 0; attempt < 8; ++attempt) {
            posted = attemptOnce([&] {
                glNo = accounts::postReceipt(dm);
                return glNo.has_value();
            });
            if (posted.result != Result::Duplicate && posted.result != Result::Busy)
                break;
            settle();
            QThread::msleep(5 + m_random() % 20);
        }
        if (posted.result == Result::Lost)
            throw posted;
        record(QStringLiteral("S %1 %2").arg(entity, state(glNo.value_or(0))));
        if (posted.result != Result::Ok)
            throw posted;
        // The journal voucher it wrote: posted, the lines and one for the cash or bank account.
        record(QStringLiteral("S gl:%1 1/%2/%3/%3").arg(*glNo).arg(lines + 1).arg(amountText(total)));
    }

    // ---- stock

    struct Order {
        QString kind;
        qint64 no = 0;
        std::map<qint64, std::pair<int, qint64>> lines;   // ItemNo -> item, qty
        bool invoiced = false, posted = false;
        QString entity() const { return QStringLiteral("ord:%1:%2").arg(kind).arg(no); }
        QString state() const
        {
            qint64 qty = 0;
            for (auto const& [n, l] : lines)
                qty += l.second;
            return QStringLiteral("%1/%2/%3/%4").arg(lines.size()).arg(qty).arg(invoiced ? 1 : 0).arg(posted ? 1 : 0);
        }
    };

    // A new transaction of the kind, as the transaction window saves it.
    Order newOrder(QString const& kind, std::function<void(db::Dataset&)> const& fields)
    {
        auto& dm = *m_stock;
        Order o;
        o.kind = kind;
        auto header = [&] {
            useKind(kind);
            dm.Orders.setFilter(QStringLiteral("Kind = :kind AND OrderNo >= :no"),
                                {{QStringLiteral("kind"), kind}, {QStringLiteral("no"), dm.nextOrderNumber()}});
            for (db::Dataset* ds : {&dm.Orders, &dm.Items})
                if (!ds->isActive())
                    ds->open();
            dm.nextOrderNo = 0;   // as the window: numbered when saved
            dm.Orders.insert();
            dm.Orders.setValue(u"SaleDate", someDate());
            fields(dm.Orders);
            dm.Orders.post();
            o.no = dm.Orders.asInt(u"OrderNo");
            return true;
        };
        newHeader(QStringLiteral("ord"), header);
        record(QStringLiteral("S %1 %2").arg(o.entity(), o.state()));
        return o;
    }

    // The transaction window's page of a kind; its datasets are opened on one transaction only.
    void useKind(QString const& kind)
    {
        auto& dm = *m_stock;
        if (dm.currentKind() == kind)
            return;
        dm.Items.close();
        dm.Orders.close();
        dm.setCurrentKind(kind);
    }

    // Shows the transaction in the window again (after other work moved the datasets).
    void showOrder(Order const& o)
    {
        auto& dm = *m_stock;
        useKind(o.kind);
        dm.Orders.setFilter(QStringLiteral("Kind = :kind AND OrderNo = :no"), {{QStringLiteral("kind"), o.kind}, {QStringLiteral("no"), o.no}});
        for (db::Dataset* ds : {&dm.Orders, &dm.Items})
            if (!ds->isActive())
                ds->open();
        dm.Orders.refresh();
        dm.Items.refresh();
    }

    void addLine(Order& o, int item, int store, qint64 qty, Money price)
    {
        auto& dm = *m_stock;
        Order after = o;
        after.lines[-1] = {item, qty};   // numbered once saved
        qint64 itemNo = 0;
        step(o.entity(), o.state(), after.state(), [&] {
            showOrder(o);   // the window shows this transaction again
            dm.Items.insert();
            dm.Items.setValue(u"PartNo", partNo(item));
            dm.Items.setValue(u"StoreN", store);
            dm.Items.setValue(u"VendorNo", QStringLiteral("V1"));
            dm.Items.setValue(u"Qty", qty);
            dm.Items.setValue(u"EntryPrice", price.toDouble());
            dm.Items.setValue(u"Discount", 0);
            dm.Items.post();
            itemNo = dm.Items.asInt(u"ItemNo");
            return true;
        });
        o.lines[itemNo] = {item, qty};
    }

    Money extTotal(Order const& o, bool cost, Money price = {}) const
    {
        Money sum;
        for (auto const& [n, l] : o.lines)
            sum += (cost ? stock::r3(itemCost(l.first)) : stock::r3(price.raw() ? price : itemPrice(l.first))) * l.second;
        return sum;
    }

    // "Post to Accounts": the vouchers it wrote must be in the journal, balanced.
    void post(Order& o, bool amountVoucher, bool costVoucher)
    {
        auto& dm = *m_stock;
        Order after = o;
        after.posted = true;
        std::optional<stock::PostedVouchers> vouchers;
        step(o.entity(), o.state(), after.state(), [&] {
            showOrder(o);
            vouchers = dm.postToAccounts();
            return vouchers.has_value();
        });
        o.posted = true;
        Money const amount = stock::r3(extTotal(o, false)), cost = stock::r3(extTotal(o, true));
        if (amountVoucher)
            record(QStringLiteral("S glp:%1 2/%2/%2").arg(vouchers->glNo).arg(amountText(amount)));
        if (costVoucher)
            record(QStringLiteral("S glp:%1 2/%2/%2").arg(vouchers->glNo2).arg(amountText(cost)));
    }

    void invoice(Order& o)
    {
        Order after = o;
        after.invoiced = true;
        step(o.entity(), o.state(), after.state(), [&] {
            showOrder(o);
            return m_stock->createInvoice(QDate(2004, 12, 31));
        });
        o.invoiced = true;
    }

    void purchase()
    {
        Order o = newOrder(stock::kinds::Purchase, [](db::Dataset& h) {
            h.setValue(u"Acc1", acc::Purchases);
            h.setValue(u"Acc2", acc::Payables);
        });
        for (int i = pick(1, 3); i > 0; --i) {
            int const item = someItem();
            addLine(o, item, pick(1, Stores), pick(1, 20), itemPrice(item));
        }
        invoice(o);
        post(o, true, false);
    }

    void sale()
    {
        Order o = newOrder(stock::kinds::Sales, [](db::Dataset& h) {
            h.setValue(u"Acc1", acc::Sales);
            h.setValue(u"Acc2", acc::Cash);
            h.setValue(u"Acc7", acc::CostOfSales);
            h.setValue(u"Acc8", acc::Stock);
        });
        for (int i = pick(1, 3); i > 0; --i) {
            int const item = someItem();
            addLine(o, item, pick(1, Stores), pick(1, 10), itemPrice(item));
        }
        invoice(o);
        post(o, true, true);
    }

    // A transfer between two stores; its lines meet the opposite transfers on the same rows.
    void transfer()
    {
        int const from = pick(1, Stores);
        int to = pick(1, Stores - 1);
        if (to >= from)
            ++to;
        Order o = newOrder(stock::kinds::Stores, [&](db::Dataset& h) {
            h.setValue(u"StoreN2", to);
            h.setValue(u"JobNo", QStringLiteral("W%1").arg(m_number));
            h.setValue(u"Acc7", acc::Stock);
            h.setValue(u"Acc8", acc::Stock);
        });
        for (int i = pick(1, 3); i > 0; --i) {
            int const item = someItem();
            addLine(o, item, from, pick(1, 5), itemPrice(item));
        }
        post(o, false, true);
    }

    // The workstation's open write-off: lines added, changed and deleted over the run.
    void lineEdit()
    {
        auto& dm = *m_stock;
        if (!m_open.no) {
            m_open = newOrder(stock::kinds::Damaged, [](db::Dataset&) {});
            return;
        }
        Order& o = m_open;
        // Add while short, otherwise change or delete a line.
        int const what = o.lines.size() < 2 || (o.lines.size() < 6 && m_random() % 3 == 0) ? 0 : pick(1, 2);
        if (what == 0) {
            int const item = someItem();
            addLine(o, item, pick(1, Stores), pick(1, 4), itemCost(item));
            return;
        }
        auto it = o.lines.begin();
        std::advance(it, pick(0, int(o.lines.size()) - 1));
        qint64 const itemNo = it->first;
        Order after = o;
        bool const remove = what == 2;
        qint64 const qty = pick(1, 6);
        if (remove)
            after.lines.erase(itemNo);
        else
            after.lines[itemNo].second = qty;
        step(o.entity(), o.state(), after.state(), [&] {
            showOrder(o);
            if (!dm.Items.locate({QStringLiteral("ItemNo")}, {itemNo}))
                throw EngineError(db::ErrorCode::General, QStringLiteral("line %1 of write-off %2 is gone").arg(itemNo).arg(o.no));
            if (remove) {
                dm.Items.remove();
            } else {
                dm.Items.edit();
                dm.Items.setValue(u"Qty", qty);
                QThread::msleep(2);   // the clerk types
                dm.Items.post();
            }
            return true;
        });
        o = after;
    }

    // Two clerks at the same stock row: the record lock lets one change it at a time.
    void lockedStockRow()
    {
        auto& dm = *m_stock;
        int const store = pick(1, Stores), item = pick(1, HotItems);
        dm.Parts.setFilter(QStringLiteral("StoreN = :s AND PartNo = :p AND VendorNo = 'V1'"),
                           {{QStringLiteral("s"), store}, {QStringLiteral("p"), partNo(item)}});
        increment(partCounter(store, item), [&] {
            if (!dm.Parts.isActive())
                dm.Parts.open();
            else
                dm.Parts.refresh();
            dm.Parts.edit();
            double const limit = dm.Parts.asDouble(u"OrderLimit");
            QThread::msleep(pick(1, 10));   // the clerk types
            dm.Parts.setValue(u"OrderLimit", limit + 1);
            dm.Parts.post();
            return true;
        });
    }

    // The same with a line of one of the shared open vouchers.
    void lockedVoucherLine()
    {
        auto& dm = *m_acc;
        int const voucher = pick(1, SharedVouchers);
        bool const debit = m_random() % 2;
        dm.GlT.setFilter(QStringLiteral("Gl_No = :n"), {{QStringLiteral("n"), voucher}});
        increment(sharedLineCounter(voucher, debit), [&] {
            if (!dm.GlT.isActive())
                dm.GlT.open();
            else
                dm.GlT.refresh();
            if (!dm.GlTrT.isActive())
                dm.GlTrT.open();
            else
                dm.GlTrT.refresh();
            if (!dm.GlTrT.locate({QStringLiteral("GlTr_AccNo")}, {debit ? acc::Cash : acc::Sales}))
                throw EngineError(db::ErrorCode::General, QStringLiteral("shared voucher %1 lost its line").arg(voucher));
            dm.GlTrT.edit();
            QStringView const field = debit ? u"GlTr_D" : u"GlTr_C";
            Money const amount = dm.GlTrT.asMoney(field);
            QThread::msleep(pick(1, 10));
            dm.GlTrT.setValue(field, amount + Money::fromRaw(10000));
            dm.GlTrT.post();
            return true;
        });
    }

    // Reports in between: the trial balance, and the stock rows with their items as the part
    // chooser lists them.
    void report()
    {
        auto work = [&] {
            accounts::reports::computeTrialBalance(books(), {});
            m_stock->SpartsT.close();
            m_stock->SpartsT.open();
            m_stock->SpartsT.close();
            return true;
        };
        Failure f = attemptOnce(work);
        if (f.result != Result::Ok)
            throw f;
    }

    int m_number;
    std::mt19937 m_random;
    QString m_root;
    int m_log = -1;
    db::Session m_session;
    Clerk m_clerk;
    std::unique_ptr<store::Store> m_store;
    std::unique_ptr<store::ActiveBooks> m_books;
    std::unique_ptr<accounts::TAccDM> m_acc;
    std::unique_ptr<stock::TAccDM> m_stock;
    Order m_open;
    Result m_result = Result::Ok;
    QString m_lastFailure;
};

} // namespace

QString partCounter(int store, int item)
{
    return QStringLiteral("part:%1:%2").arg(store).arg(partNo(item));
}

QString sharedLineCounter(int voucher, bool debit)
{
    return QStringLiteral("line:%1:%2").arg(voucher).arg(debit ? QStringLiteral("D") : QStringLiteral("C"));
}

int runWorkstation(int number, QString const& root, QString const& logPath, QString const& goFile, quint32 seed)
{
    // The driver's complaints for each prepared statement it could not free on a dropped
    // connection, and the server's notice as it went, say nothing the one line about the loss
    // does not.
    static QtMessageHandler const qtDefault = qInstallMessageHandler(nullptr);
    qInstallMessageHandler([](QtMsgType type, QMessageLogContext const& context, QString const& text) {
        if (text.startsWith(QStringLiteral("Unable to free statement")) || text.startsWith(QStringLiteral("FATAL:  terminating connection")))
            return;
        if (qtDefault)
            qtDefault(type, context, text);
        else
            std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
    });
    try {
        Workstation w(number, root, logPath, seed);
        w.start();
        // Ready: the run begins for every workstation at once, when the go file names its end.
        w.ready();
        qint64 untilMs = 0;
        for (; untilMs == 0; QThread::msleep(20)) {
            QFile go(goFile);
            if (go.open(QIODevice::ReadOnly))
                untilMs = go.readAll().trimmed().toLongLong();
        }
        w.run(untilMs);
    } catch (Failure const& f) {
        std::fprintf(stderr, "workstation %d: %s\n", number, qPrintable(f.text));
        return 1;
    } catch (std::exception const& e) {
        std::fprintf(stderr, "workstation %d: %s\n", number, e.what());
        return 1;
    }
    return 0;
}

} // namespace orbalt::bench::office
