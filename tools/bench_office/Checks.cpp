// The check of the books after a bench_office run, by its own SQL and sums: nothing here uses
// the program's totals, rules or reports.

#include "Office.h"

#include "db/Database.h"
#include "db/RecordLock.h"
#include "store/Store.h"

#include <QFile>
#include <QSet>
#include <QSqlQuery>
#include <cmath>
#include <cstdlib>

namespace orbalt::bench::office {

using db::Money;

// Reads one workstation's log back line by line, splitting each record on spaces: the first field
// picks the record type and the second names the entity, counter or kind. A log that cannot be
// opened yields an empty Log. A record type it does not know is skipped.
Log readLog(QString const& path)
{
    Log log;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return log;
    // Keeps the last non-empty line so the end state can be judged after the loop.
    QString last;
    for (QByteArray const& raw : f.readAll().split('\n')) {
        QString const line = QString::fromUtf8(raw);
        if (line.isEmpty())
            continue;
        last = line;
        QStringList const w = line.split(u' ');
        QString const what = w.value(1);
        // A B on a "part:" or "line:" name is a counter increment and adds one pending. Any other
        // name is an entity step and is marked pending until its S arrives.
        if (w[0] == u"B") {
            if (what.startsWith(u"part:") || what.startsWith(u"line:"))
                ++log.counters[what].pending;
            else
                log.entities[what].pending = true;
        } else if (w[0] == u"S") {
            auto& e = log.entities[what];
            e.pending = false;
            // A state is a single space-free field such as "1/2/50/50", so the third field holds
            // all of it.
            e.state = w.value(2);
        } else if (w[0] == u"I" || w[0] == u"N") {
            auto& c = log.counters[what];
            --c.pending;
            if (w[0] == u"I")
                ++c.committed;
        } else if (w[0] == u"R") {
            log.ready = true;
        } else if (w[0] == u"W") {
            // section from the third field to the end keeps the whole reason text, spaces
            // included, keyed as "kind: text" and counted.
            ++log.reasons[what + QStringLiteral(": ") + line.section(u' ', 2)];
        } else if (w[0] == u"O") {
            log.ops.push_back({what, w.value(2), w.value(3).toLongLong()});
        }
    }
    // True when the last record is a B, meaning the workstation stopped between a step's start and
    // its end.
    log.endsInsideAStep = last.startsWith(u"B ");
    return log;
}

namespace {

// A stock amount (stored as a number) as the exact amount it stands for.
Money fromNumber(QVariant const& v)
{
    // A NULL column becomes a default Money, so missing amounts count as zero in the sums below.
    return v.isNull() ? Money() : Money::fromDouble(v.toDouble());
}

// Rounds the raw value to the nearest multiple of ten, halves away from zero. For example, 12345
// gives 12350 and 12344 gives 12340. For -12345, C++ % gives -5, so it becomes -12340 - 10 =
// -12350.
Money r3(Money m)
{
    qint64 const raw = m.raw(), rest = raw % 10;
    qint64 tens = raw - rest;
    if (rest >= 5)
        tens += 10;
    else if (rest <= -5)
        tens -= 10;
    return Money::fromRaw(tens);
}

// Prints the raw integer, the same text the workstations write for amounts, so states compare as
// strings.
QString moneyText(qint64 raw) { return QString::number(raw); }

} // namespace

Findings checkBooks(QString const& root, std::vector<Log> const& logs)
{
    Findings out;
    // Collects at most 100 problem texts, then adds one "and more" marker. Later problems are
    // dropped, so the list never exceeds 101 entries.
    auto problem = [&](QString const& text) {
        // The first hundred say enough; the count says the rest.
        if (out.problems.size() < 100)
            out.problems << text;
        else if (out.problems.size() == 100)
            out.problems << QStringLiteral("… and more");
    };
    db::Session session;
    session.addPassword(Password);
    store::Store st{store::Settings(root), session};
    // Opens year 1 of Year in the store under root with the shared password. The books stay open
    // until the function returns.
    std::unique_ptr<db::Database> year = st.openYear(1, Year);
    db::Database& db = *year;
    db::Dialect const& dl = db.dialect();
    auto rows = [&](char const* sql, QVariantList const& params = {}) { return db.exec(QString::fromLatin1(sql), params, db::Op::Read); };

    // ---- numbers are never shared
    struct Key {
        char const* what;
        char const* sql;
    };
    // Each query counts the key values that occur more than once in its table. The last one pools
    // the voucher numbers named by GlNo, GlNo2 and RGl_No, so a voucher claimed by two postings
    // counts even across tables.
    const Key keys[] = {
        {"vouchers", "SELECT COUNT(*) FROM (SELECT Gl_No FROM GlData GROUP BY Gl_No HAVING COUNT(*) > 1) d"},
        {"journal lines", "SELECT COUNT(*) FROM (SELECT Gl_No, GL_Count FROM GlTrData GROUP BY Gl_No, GL_Count HAVING COUNT(*) > 1) d"},
        {"receipts and payments", "SELECT COUNT(*) FROM (SELECT Rec_No, IsRec FROM RecData GROUP BY Rec_No, IsRec HAVING COUNT(*) > 1) d"},
        {"stock transactions", "SELECT COUNT(*) FROM (SELECT OrderNo, Kind FROM Orders GROUP BY OrderNo, Kind HAVING COUNT(*) > 1) d"},
        {"stock lines", "SELECT COUNT(*) FROM (SELECT OrderNo, Kind, ItemNo FROM Items GROUP BY OrderNo, Kind, ItemNo HAVING COUNT(*) > 1) d"},
        {"postings (two sources, one voucher)",
         "SELECT COUNT(*) FROM (SELECT n FROM (SELECT GlNo AS n FROM Orders WHERE GlNo > 0 UNION ALL SELECT GlNo2 FROM Orders "
         "WHERE GlNo2 > 0 UNION ALL SELECT RGl_No FROM RecData WHERE RGl_No > 0) p GROUP BY n HAVING COUNT(*) > 1) d"},
    };
    for (auto const& k : keys)
        if (qint64 const n = db.scalar(QString::fromLatin1(k.sql)).toLongLong(); n > 0)
            problem(QStringLiteral("%1 numbers shared by two or more %2").arg(n).arg(QString::fromLatin1(k.what)));

    // ---- the journal: every voucher that must balance does; the monthly sums equal the lines
    struct Voucher {
        bool posted = false;
        qint64 td = 0, tc = 0, d = 0, c = 0;
        int lines = 0;
    };
    // Keyed by Gl_No and filled from both headers and lines. A line whose voucher has no header
    // still gets an entry, with posted false and zero header totals.
    std::map<qint64, Voucher> vouchers;
    {
        QSqlQuery q = rows("SELECT Gl_No, Gl_Post, Gl_TD, Gl_TC FROM GlData");
        while (db::nextRow(q)) {
            Voucher& v = vouchers[q.value(0).toLongLong()];
            v.posted = q.value(1).toBool();
            v.td = q.value(2).toLongLong();
            v.tc = q.value(3).toLongLong();
        }
    }
    struct MonthSums {
        qint64 d = 0, c = 0, dn = 0, cn = 0, lines = 0;
        bool operator==(MonthSums const&) const = default;
    };
    // Keyed by upper-cased account and year*100+month, so March 2004 is 200403. A NULL or invalid
    // date falls under month 0. fromLines is rebuilt from the journal lines and kept is read from
    // GlTrMonth.
    std::map<std::pair<QString, int>, MonthSums> fromLines, kept;
    qint64 journalLines = 0;
    {
        QSqlQuery q = rows("SELECT Gl_No, GlTr_AccNo, Gltr_Date, GlTr_D, GlTr_C FROM GlTrData");
        while (db::nextRow(q)) {
            ++journalLines;
            Voucher& v = vouchers[q.value(0).toLongLong()];
            ++v.lines;
            v.d += q.value(3).toLongLong();
            v.c += q.value(4).toLongLong();
            QDate const date = dl.fromDb(db::FieldType::Date, q.value(2)).toDate();
            MonthSums& m = fromLines[{q.value(1).toString().toUpper(), date.isValid() ? date.year() * 100 + date.month() : 0}];
            m.d += q.value(3).toLongLong();
            m.c += q.value(4).toLongLong();
            // dn and cn count the non-NULL debit and credit cells. A NULL amount still adds 0 to d
            // or c.
            m.dn += q.value(3).isNull() ? 0 : 1;
            m.cn += q.value(4).isNull() ? 0 : 1;
            ++m.lines;
        }
        QSqlQuery k = rows("SELECT GlTr_AccNo, Mon, GlTr_D, GlTr_C, GlTr_D_N, GlTr_C_N, Lines FROM GlTrMonth");
        while (db::nextRow(k))
            kept[{k.value(0).toString().toUpper(), k.value(1).toInt()}] = {k.value(2).toLongLong(), k.value(3).toLongLong(),
                                                                          k.value(4).toLongLong(), k.value(5).toLongLong(),
                                                                          k.value(6).toLongLong()};
    }
    // kept[key] inserts an all-zero entry when GlTrMonth has no row for the key. The comparison
    // then fails, because the rebuilt sums count at least one line.
    for (auto const& [key, sums] : fromLines)
        if (kept[key] != sums)
            problem(QStringLiteral("GlTrMonth of account %1, month %2 differs from its journal lines").arg(key.first).arg(key.second));
    // A stored month with no journal lines is accepted only when every one of its sums is zero.
    for (auto const& [key, sums] : kept)
        if (!fromLines.contains(key) && sums != MonthSums{})
            problem(QStringLiteral("GlTrMonth of account %1, month %2 sums lines that do not exist").arg(key.first).arg(key.second));

    // Voucher numbers that stock transactions or receipts say they posted. The receipts' second
    // column is 0 and is skipped by the > 0 test.
    QSet<qint64> postings;
    {
        QSqlQuery q = rows("SELECT GlNo, GlNo2 FROM Orders UNION ALL SELECT RGl_No, 0 FROM RecData");
        while (db::nextRow(q))
            for (int c : {0, 1})
                if (q.value(c).toLongLong() > 0)
                    postings.insert(q.value(c).toLongLong());
    }
    int mustBalance = 0;
    // Only closed vouchers and vouchers named by a posting must balance. Open vouchers with no
    // posting are skipped, whatever their lines hold.
    for (auto const& [no, v] : vouchers) {
        bool const posting = postings.contains(no);
        if (!v.posted && !posting)
            continue;
        ++mustBalance;
        // A voucher without lines fails even though its zero debit and credit are equal. Header
        // totals are compared with the lines only for postings, and only once the lines balance.
        if (v.d != v.c || v.lines == 0)
            problem(QStringLiteral("voucher %1 (%2) does not balance: %3 lines, debit %4, credit %5")
                        .arg(no).arg(posting ? u"a posting" : u"closed").arg(v.lines)
                        .arg(Money::fromRaw(v.d).toString(), Money::fromRaw(v.c).toString()));
        else if (posting && (v.td != v.d || v.tc != v.c))
            problem(QStringLiteral("voucher %1: header totals %2 / %3, lines %4").arg(no)
                        .arg(Money::fromRaw(v.td).toString(), Money::fromRaw(v.tc).toString(), Money::fromRaw(v.d).toString()));
    }
    // A posting whose number has neither a header nor a line in the journal.
    for (auto const& id : postings)
        if (!vouchers.contains(id))
            problem(QStringLiteral("voucher %1, named by a posting, is not in the journal").arg(id));

    // ---- stock rows: opening plus what every line does under the quantity rules
    struct Counters {
        double onHand = 0, onOrder = 0;
    };
    using RowKey = std::tuple<double, QString, QString>;
    // A stock row is keyed by store number, part and vendor. expected starts from the opening
    // quantity InitQ with nothing on order, and stored holds OnHand and OnOrder as saved.
    // orderLimit is kept for the counter check further down.
    std::map<RowKey, Counters> expected, stored;
    std::map<RowKey, double> orderLimit;
    {
        QSqlQuery q = rows("SELECT StoreN, PartNo, VendorNo, InitQ, OnHand, OnOrder, OrderLimit FROM Parts");
        while (db::nextRow(q)) {
            RowKey const key{q.value(0).toDouble(), q.value(1).toString(), q.value(2).toString()};
            expected[key].onHand += q.value(3).toDouble();
            stored[key] = {q.value(4).toDouble(), q.value(5).toDouble()};
            orderLimit[key] = q.value(6).toDouble();
        }
    }
    struct Order {
        int lines = 0;
        qint64 qty = 0;
        bool invoiced = false, posted = false;
        Money ext, cost, sumExt, sumCost, itemsTotal, amountPaid;
    };
    std::map<std::pair<QString, qint64>, Order> orders;
    QHash<QString, Money> costs;
    {
        QSqlQuery q = rows("SELECT PartNo, Cost FROM MItems");
        while (db::nextRow(q))
            costs.insert(q.value(0).toString(), fromNumber(q.value(1)));
        QSqlQuery o = rows("SELECT Kind, OrderNo, ShipDate, Post, SumExtPrice, SumCostPrice, ItemsTotal, AmountPaid FROM Orders");
        while (db::nextRow(o)) {
            // OrderNo is read as a number and cast, so the key matches the integer form used in
            // the log's entity names.
            Order& r = orders[{o.value(0).toString(), qint64(o.value(1).toDouble())}];
            r.invoiced = !o.value(2).isNull();
            r.posted = o.value(3).toBool();
            r.sumExt = fromNumber(o.value(4));
            r.sumCost = fromNumber(o.value(5));
            r.itemsTotal = fromNumber(o.value(6));
            r.amountPaid = fromNumber(o.value(7));
        }
    }
    qint64 stockLines = 0;
    {
        QSqlQuery q = rows("SELECT i.Kind, i.OrderNo, i.StoreN, i.PartNo, i.VendorNo, i.Qty, i.EntryPrice, i.Discount, o.StoreN2, o.ShipDate "
                           "FROM Items i JOIN Orders o ON o.OrderNo = i.OrderNo AND o.Kind = i.Kind");
        while (db::nextRow(q)) {
            ++stockLines;
            QString const kind = q.value(0).toString();
            qint64 const qty = q.value(5).toLongLong();
            double const store = q.value(2).toDouble();
            QString const part = q.value(3).toString(), vendor = q.value(4).toString();
            bool const invoiced = !q.value(9).isNull();
            Counters& from = expected[{store, part, vendor}];
            // Under the quantity rules, an uninvoiced Sales line of 5 adds 5 on order; once
            // invoiced, the order count nets to zero and on hand drops by 5. Purchase mirrors
            // this: minus on order while uninvoiced, plus on hand once invoiced. Transfers,
            // write-offs and purchase returns take from the line's store.
            if (kind == u"Stores" || kind == u"Damaged" || kind == u"Purchase Return")
                from.onHand -= double(qty);
            else if (kind == u"Sales") {
                from.onOrder += double(qty);
                if (invoiced)
                    from.onOrder -= double(qty), from.onHand -= double(qty);
            } else if (kind == u"Sales Return")
                from.onHand += double(qty);
            else if (kind == u"Purchase") {
                from.onOrder -= double(qty);
                if (invoiced)
                    from.onOrder += double(qty), from.onHand += double(qty);
            }
            // A transfer also adds its quantity to the same part and vendor at the target store
            // StoreN2. That row is created in expected if it does not exist yet.
            if (kind == u"Stores")
                expected[{q.value(8).toDouble(), part, vendor}].onHand += double(qty);

            Order& o = orders[{kind, q.value(1).toLongLong()}];
            ++o.lines;
            o.qty += qty;
            // The line amount is the rounded entry price times the quantity. A non-zero discount
            // keeps percent(100 - discount) of it. Cost uses the part's MItems cost, and a part
            // missing there costs zero.
            Money const gross = r3(fromNumber(q.value(6))) * qty;
            double const discount = q.value(7).toDouble();
            o.ext += discount == 0 ? gross : gross.percent(100 - discount);
            o.cost += r3(costs.value(part)) * qty;
        }
    }
    for (auto const& [key, want] : expected) {
        auto const it = stored.find(key);
        // A row that lines imply but Parts lacks compares as zeros. Quantities are doubles, so a
        // tolerance of 1e-6 is allowed.
        Counters const have = it == stored.end() ? Counters{} : it->second;
        if (std::abs(have.onHand - want.onHand) > 1e-6 || std::abs(have.onOrder - want.onOrder) > 1e-6)
            problem(QStringLiteral("stock row store %1, %2, vendor %3: OnHand %4 and OnOrder %5, its opening and lines say %6 and %7")
                        .arg(std::get<0>(key)).arg(std::get<1>(key), std::get<2>(key)).arg(have.onHand).arg(have.onOrder)
                        .arg(want.onHand).arg(want.onOrder));
    }
    // Allows a difference of up to 5 raw units for rounding between the saved totals and this
    // recomputation.
    auto near = [](Money a, Money b) { return std::llabs(a.raw() - b.raw()) <= 5; };
    // A transaction's sale total, items total and amount paid must all match its line amounts, and
    // its cost total must match the line costs. A header with no lines must show all four near
    // zero.
    for (auto const& [key, o] : orders)
        if (!near(o.sumExt, o.ext) || !near(o.sumCost, o.cost) || !near(o.itemsTotal, o.ext) || !near(o.amountPaid, o.ext))
            problem(QStringLiteral("%1 %2: totals %3, cost %4, items total %5, paid %6; its lines add up to %7 and cost %8")
                        .arg(key.first).arg(key.second)
                        .arg(o.sumExt.toString(), o.sumCost.toString(), o.itemsTotal.toString(), o.amountPaid.toString(),
                             o.ext.toString(), o.cost.toString()));

    // ---- no operation lost, nothing rolled back kept
    std::map<std::pair<QString, qint64>, std::tuple<qint64, int, qint64>> receipts;   // RGl_No, lines, total
    {
        // For each receipt or payment, reads its journal number plus the count and sum of its
        // lines. With no lines, the NULL sum reads as 0.
        QSqlQuery q = rows("SELECT r.IsRec, r.Rec_No, r.RGl_No, (SELECT COUNT(*) FROM RecTrData t WHERE t.Rec_No = r.Rec_No AND "
                           "t.IsRec = r.IsRec), (SELECT SUM(RecTr_Amount) FROM RecTrData t WHERE t.Rec_No = r.Rec_No AND t.IsRec = r.IsRec) "
                           "FROM RecData r");
        while (db::nextRow(q))
            receipts[{q.value(0).toString(), q.value(1).toLongLong()}] = {q.value(2).toLongLong(), q.value(3).toInt(),
                                                                         q.value(4).toLongLong()};
    }
    // Rebuilds an entity's state from the books in the same format a workstation writes in its S
    // records. gl is posted/lines/debit/credit, glp leaves out the posted flag, rec is journal
    // number/lines/total, and ord is lines/qty/invoiced/posted. An unknown prefix or a missing
    // entity gives nullopt.
    auto actual = [&](QString const& entity) -> std::optional<QString> {
        QStringList const p = entity.split(u':');
        if (p[0] == u"gl" || p[0] == u"glp") {
            auto it = vouchers.find(p[1].toLongLong());
            if (it == vouchers.end())
                return std::nullopt;
            Voucher const& v = it->second;
            QString const sums = QStringLiteral("%1/%2/%3").arg(v.lines).arg(moneyText(v.d), moneyText(v.c));
            return p[0] == u"glp" ? sums : QStringLiteral("%1/").arg(v.posted ? 1 : 0) + sums;
        }
        if (p[0] == u"rec") {
            auto it = receipts.find({p[1], p[2].toLongLong()});
            if (it == receipts.end())
                return std::nullopt;
            auto const& [glNo, lines, total] = it->second;
            return QStringLiteral("%1/%2/%3").arg(glNo).arg(lines).arg(moneyText(total));
        }
        if (p[0] == u"ord") {
            auto it = orders.find({p[1], p[2].toLongLong()});
            if (it == orders.end())
                return std::nullopt;
            Order const& o = it->second;
            return QStringLiteral("%1/%2/%3/%4").arg(o.lines).arg(o.qty).arg(o.invoiced ? 1 : 0).arg(o.posted ? 1 : 0);
        }
        return std::nullopt;
    };
    int checked = 0, uncertain = 0;
    QSet<qint64> loggedVouchers;
    QSet<QString> loggedReceipts, loggedOrders;
    int pendingNew = 0, pendingPostings = 0;
    std::map<QString, Log::Counter> counters;
    // For every logged entity, gathers the voucher, receipt and transaction numbers the
    // workstations named. A receipt also brings in the number of its journal voucher.
    for (Log const& log : logs) {
        for (auto const& [entity, e] : log.entities) {
            QStringList const p = entity.split(u':');
            if (p[0] == u"gl" || p[0] == u"glp")
                loggedVouchers.insert(p[1].toLongLong());
            else if (p[0] == u"rec") {
                loggedReceipts.insert(p[1] + u':' + p[2]);
                if (auto const& r = receipts.find({p[1], p[2].toLongLong()}); r != receipts.end())
                    loggedVouchers.insert(std::get<0>(r->second));
            } else if (p[0] == u"ord") {
                loggedOrders.insert(p[1] + u':' + p[2]);
            }
            // A "new:" entity is a header whose number was never logged. It is only counted when
            // its step was cut short.
            if (p[0] == u"new") {
                pendingNew += e.pending ? 1 : 0;
                continue;
            }
            // A cut-short step cannot be compared with the books. A pending receipt or transaction
            // allows two unlogged vouchers from a posting that may have gone through.
            if (e.pending) {
                ++uncertain;
                pendingPostings += (p[0] == u"rec" || p[0] == u"ord") ? 2 : 0;
                continue;
            }
            ++checked;
            std::optional<QString> const have = actual(entity);
            if (!have)
                problem(QStringLiteral("%1 was saved by a workstation and is not in the books").arg(entity));
            else if (*have != e.state)
                problem(QStringLiteral("%1 is %2 in the books; the workstation saved it as %3").arg(entity, *have, e.state));
        }
        // Sums each counter's committed and pending increments over all workstations.
        for (auto const& [name, c] : log.counters) {
            counters[name].committed += c.committed;
            counters[name].pending += c.pending;
        }
    }
    // The postings' vouchers of the transactions a workstation logged.
    {
        // Adds the posting vouchers of every logged transaction, building the same "kind:number"
        // text as the entities.
        QSqlQuery q = rows("SELECT Kind, OrderNo, GlNo, GlNo2 FROM Orders");
        while (db::nextRow(q))
            if (loggedOrders.contains(q.value(0).toString() + u':' + QString::number(qint64(q.value(1).toDouble()))))
                for (int c : {2, 3})
                    if (q.value(c).toLongLong() > 0)
                        loggedVouchers.insert(q.value(c).toLongLong());
    }
    // Anything in the books that no workstation saved came from a step whose end is not known,
    // or is a rolled-back write that stayed.
    int unlogged = 0;
    // Vouchers 1 to SharedVouchers are in the books from the start and no workstation creates
    // them, so they are left out.
    for (auto const& [no, v] : vouchers)
        if (no > SharedVouchers && !loggedVouchers.contains(no))
            ++unlogged;
    for (auto const& [key, r] : receipts)
        if (!loggedReceipts.contains(key.first + u':' + QString::number(key.second)))
            ++unlogged;
    for (auto const& [key, o] : orders)
        if (!loggedOrders.contains(key.first + u':' + QString::number(key.second)))
            ++unlogged;
    // Every unlogged entry must be covered by a cut-short header or posting. Otherwise something
    // was written that no workstation saved, or kept after a rollback.
    if (unlogged > pendingNew + pendingPostings)
        problem(QStringLiteral("%1 vouchers, receipts or transactions are in the books that no workstation saved "
                               "(at most %2 can stem from steps cut short)")
                    .arg(unlogged).arg(pendingNew + pendingPostings));

    // Shared rows changed under record locks: every saved change counted once, none twice.
    for (auto const& [name, c] : counters) {
        // A "part:store:Pn" counter is checked against the OrderLimit of that row with vendor V1.
        // A "line:voucher:D|C" counter is checked against the Cash debit or the Sales credit of
        // that voucher, taken as a number less 100. A missing line reads as -1, which always
        // fails.
        QStringList const p = name.split(u':');
        double have = 0;
        if (p[0] == u"part")
            have = orderLimit[{p[1].toDouble(), p[2], QStringLiteral("V1")}];
        else {
            QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM GlTrData WHERE Gl_No = ? AND GlTr_AccNo = ?")
                                      .arg(p[2] == u"D" ? QStringLiteral("GlTr_D") : QStringLiteral("GlTr_C")),
                                  {p[1].toInt(), p[2] == u"D" ? acc::Cash : acc::Sales}, db::Op::Read);
            have = db::nextRow(q) ? Money::fromRaw(q.value(0).toLongLong()).toDouble() - 100 : -1;
        }
        // The stored value must lie between the committed increments and committed plus uncertain
        // ones. For example, 40 committed and 3 pending accept 40 to 43.
        if (have < double(c.committed) - 1e-9 || have > double(c.committed + c.pending) + 1e-9)
            problem(QStringLiteral("%1 was changed %2 times under its record lock (%3 more not known), the books show %4")
                        .arg(name).arg(c.committed).arg(c.pending).arg(have));
        uncertain += int(c.pending);
    }

    // The record locks of every workstation, the killed one's too, are free again.
    int freed = 0;
    // Takes and then releases the record lock on each hot item's V1 row in every store. A lock
    // that cannot be taken means some workstation's lock outlived it.
    for (int store = 1; store <= Stores; ++store)
        for (int item = 1; item <= HotItems; ++item) {
            QVariantList const key{dl.toDb(db::FieldType::Number, double(store)), partNo(item), QStringLiteral("V1")};
            try {
                db.locks().lock(QStringLiteral("Parts"), key);
                db.locks().unlock(QStringLiteral("Parts"), key);
                ++freed;
            } catch (db::EngineError const& e) {
                problem(QStringLiteral("stock row %1/%2 is still locked after every workstation ended: %3").arg(store).arg(partNo(item), e.message()));
            }
        }

    // Summary counts for the report. kept includes any all-zero entries added by the month
    // comparison above.
    out.notes << QStringLiteral("%1 vouchers (%2 that must balance), %3 journal lines, %4 monthly sums; %5 receipts and payments; "
                                "%6 stock transactions, %7 lines, %8 stock rows")
                     .arg(vouchers.size()).arg(mustBalance).arg(journalLines).arg(kept.size()).arg(receipts.size())
                     .arg(orders.size()).arg(stockLines).arg(stored.size());
    out.notes << QStringLiteral("%1 saved states matched against the workstations' logs, %2 steps cut short (checked by the "
                                "invariants only), %3 of %4 unlogged entries allowed for them; %5 locked rows free again")
                     .arg(checked).arg(uncertain).arg(unlogged).arg(pendingNew + pendingPostings).arg(freed);
    // Returns the findings; an empty problems list means every check passed.
    return out;
}

} // namespace orbalt::bench::office
