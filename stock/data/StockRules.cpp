/*
 * Computes the stock rules apart from any dataset: the kind table, the three-decimal rounding of
 * amounts, and the SQL that recomputes or adjusts a transaction's stored totals so that they match
 * the program's own arithmetic. Amounts are handled as whole 1/10000 (Money raw) both in C++ and
 * in the generated SQL; the SQL helpers build on roundedSql and r3Sql so that each step mirrors
 * r3, extPrice and extCostPrice. The functions that write (updateParts, invoiceLine, the totals
 * and recost updates) run inside the caller's transaction and leave commit or rollback to it.
 * changeOrCreate copes with a stock row another workstation creates at the same moment.
 */
#include "StockRules.h"

#include <QDate>
#include <cmath>
#include <optional>

namespace orbalt::stock {

QStringList const& allKinds()
{
    // Built once on first call; the order is the order of the transaction window's pages.
    static const QStringList kindsInOrder{kinds::Stores, kinds::Damaged, kinds::Sales, kinds::SalesReturn,
                                          kinds::Purchase, kinds::PurchaseReturn, kinds::Reserved};
    return kindsInOrder;
}

bool isKind(QString const& word)
{
    // Exact, case-sensitive match, so only the stored English words count as kinds.
    return allKinds().contains(word);
}

Money r3(Money amount)
{
    // Four stored decimals to three, a half away from zero as the display format rounds.
    std::int64_t const raw = amount.raw();
    // C++ remainder keeps the sign of raw, so negatives round symmetrically: raw 12345 gives rest
    // 5 and 12350 (1.235); raw -12345 gives rest -5 and -12350.
    std::int64_t const rest = raw % 10;
    std::int64_t tens = raw - rest;
    if (rest >= 5)
        tens += 10;
    else if (rest <= -5)
        tens -= 10;
    return Money::fromRaw(tens);
}

Money extPrice(Money entryPrice, qint64 qty, double discountPercent)
{
    Money const gross = r3(entryPrice) * qty;
    // A zero discount skips percent() entirely, and lineTotalsSql makes the same split (CASE WHEN
    // d = 0), so both paths leave an undiscounted gross untouched.
    return discountPercent == 0 ? gross : gross.percent(100 - discountPercent);
}

Money extCostPrice(Money cost, qint64 qty)
{
    return r3(cost) * qty;
}

namespace {

// A floating term to the nearest whole number, halves away from zero, exactly as Money does:
// the difference to the truncated value is exact in floating point, so no tie is misjudged.
QString roundedSql(db::Database& db, QString const& term)
{
    // A Postgres cast from a double to an integer rounds, so trunc() comes first; SQLite's CAST AS
    // INTEGER already truncates. Either way `whole` is the value cut toward zero.
    QString const whole = db.dialect().backend() == db::Backend::Postgres ? QStringLiteral("CAST(trunc(%1) AS BIGINT)").arg(term)
                                                                           : QStringLiteral("CAST(%1 AS INTEGER)").arg(term);
    // Example: 2.5 gives whole 2 and difference 0.5, so 3; -2.5 gives whole -2 and difference
    // -0.5, so -3.
    return QStringLiteral("(%1 + CASE WHEN %2 - %1 >= 0.5 THEN 1 WHEN %2 - %1 <= -0.5 THEN -1 ELSE 0 END)").arg(whole, term);
}

// A whole count of 1/10000 to three decimals, halves away from zero, as r3().
QString r3Sql(QString const& raw)
{
    // Integer division cuts toward zero on both engines: 12345 becomes 12350 / 10 * 10 = 12350,
    // and -12345 becomes -12350, matching r3.
    return QStringLiteral("(CASE WHEN %1 >= 0 THEN (%1 + 5) / 10 * 10 ELSE (%1 - 5) / 10 * 10 END)").arg(raw);
}

} // namespace

// The same steps as extPrice() and extCostPrice(), in the same floating operations where
// they use floating point, so that the server's sum is the program's to the last unit.
QString lineTotalsSql(db::Database& db, QString const& where)
{
    // A floating type is needed so that the discount factor divides as a double, as extPrice does.
    QString const real = db.dialect().backend() == db::Backend::Postgres ? QStringLiteral("CAST(%1 AS DOUBLE PRECISION)")
                                                                          : QStringLiteral("CAST(%1 AS REAL)");
    QString const hundred = real.arg(100);
    // p and c are EntryPrice and the catalogue Cost in whole 1/10000. The LEFT JOIN means a line
    // whose item the catalogue lacks is costed at 0 rather than dropped.
    QString const amounts =
        QStringLiteral("SELECT %1 AS p, %2 AS c, COALESCE(I.Qty, 0) AS q, COALESCE(I.Discount, 0) AS d "
                       "FROM Items I LEFT JOIN MItems M ON M.PartNo = I.PartNo WHERE %3")
            .arg(roundedSql(db, QStringLiteral("(COALESCE(I.EntryPrice, 0) * 10000)")),
                 roundedSql(db, QStringLiteral("(COALESCE(M.Cost, 0) * 10000)")), where);
    // g is r3(price) × Qty and k is r3(cost) × Qty, still in 1/10000 and exact in integer
    // arithmetic.
    QString const lines = QStringLiteral("SELECT %1 * q AS g, %2 * q AS k, d FROM (%3) a").arg(r3Sql(QStringLiteral("p")), r3Sql(QStringLiteral("c")), amounts);
    QString const discounted = roundedSql(db, QStringLiteral("(%1 * ((%2 - d) / %2))").arg(real.arg(QStringLiteral("g")), hundred));
    // COALESCE gives 0 for both sums when `where` selects no line.
    return QStringLiteral("SELECT COALESCE(SUM(CASE WHEN d = 0 THEN g ELSE %1 END), 0) AS e, COALESCE(SUM(k), 0) AS c FROM (%2) b")
        .arg(discounted, lines);
}

namespace {

Money rawMoney(QVariant const& v)
{
    bool ok = false;
    // A NULL reads as raw 0; only a value that is present but does not convert is refused.
    qlonglong const raw = v.toLongLong(&ok);
    if (!ok && !v.isNull())
        throw Money::outOfRange();
    return Money::fromRaw(raw);
}

} // namespace

LineTotals transactionTotals(db::Database& db, QVariant const& orderNo, QString const& kind)
{
    db::Database::Reused q = db.reuse(lineTotalsSql(db, QStringLiteral("I.OrderNo = ? AND I.Kind = ?")), {orderNo, kind}, db::Op::Read);
    // The aggregate normally yields one row; with none the totals stay zero.
    if (!db::nextRow(q.query()))
        return {};
    return {rawMoney(q.query().value(0)), rawMoney(q.query().value(1))};
}

namespace {

bool onServer(db::Database& db)
{
    return db.dialect().backend() == db::Backend::Postgres;
}

// A stored total in whole 1/10000, as Money reads it.
QString storedRaw(db::Database& db, QString const& field)
{
    return roundedSql(db, QStringLiteral("(COALESCE(Orders.%1, 0) * 10000)").arg(field));
}

LineTotals writtenTotals(db::Database::Reused& q)
{
    if (!db::nextRow(q.query()))
        return {};
    return {Money::fromDouble(q.query().value(0).toDouble()), Money::fromDouble(q.query().value(1).toDouble())};
}

} // namespace

LineTotals storeTransactionTotals(db::Database& db, QVariant const& orderNo, QString const& kind)
{
    // Dividing by 10000.0 turns the raw sums back into the stored decimal; the same e goes into
    // SumExtPrice, ItemsTotal and AmountPaid. RETURNING reports what was written, and empty totals
    // come back when no transaction matched.
    db::Database::Reused q = db.reuse(
        QStringLiteral("UPDATE Orders SET (SumExtPrice, ItemsTotal, AmountPaid, SumCostPrice) = "
                       "(SELECT e, e, e, c FROM (SELECT s.e / 10000.0 AS e, s.c / 10000.0 AS c FROM (%1) s) t) "
                       "WHERE OrderNo = ? AND Kind = ? RETURNING SumExtPrice, SumCostPrice")
            .arg(lineTotalsSql(db, QStringLiteral("I.OrderNo = ? AND I.Kind = ?"))),
        {orderNo, kind, orderNo, kind}, db::Op::Update);
    return writtenTotals(q);
}

// The stored totals are changed by the difference in place, so a line another workstation
// posts to the same transaction meanwhile still counts; the line taken out is read as stored.
LineTotals changeTransactionTotals(db::Database& db, QVariant const& orderNo, QString const& kind,
                                   std::optional<StoredLine> const& leftOut, LineTotals const& added)
{
    // With no line taken out the condition selects nothing, so s.e and s.c are 0 and only `added`
    // is applied.
    QString where = QStringLiteral("1 = 0");
    QVariantList params{qlonglong(added.ext.raw()), qlonglong(added.cost.raw())};
    if (leftOut) {
        if (onServer(db))
            catalogueCost(db, leftOut->partNo);
        where = QStringLiteral("I.OrderNo = ? AND I.Kind = ? AND I.ItemNo = ? AND I.PartNo = ?");
        params << orderNo << kind << leftOut->itemNo << leftOut->partNo;
    }
    params << orderNo << kind;
    db::Database::Reused q = db.reuse(
        QStringLiteral("UPDATE Orders SET (SumExtPrice, ItemsTotal, AmountPaid, SumCostPrice) = "
                       "(SELECT e, e, e, c FROM (SELECT (%1 + ? - s.e) / 10000.0 AS e, (%2 + ? - s.c) / 10000.0 AS c FROM (%3) s) t) "
                       "WHERE OrderNo = ? AND Kind = ? RETURNING SumExtPrice, SumCostPrice")
            .arg(storedRaw(db, QStringLiteral("SumExtPrice")), storedRaw(db, QStringLiteral("SumCostPrice")), lineTotalsSql(db, where)),
        params, db::Op::Update);
    return writtenTotals(q);
}

Money catalogueCost(db::Database& db, QString const& partNo, bool forChange)
{
    // An empty part number gives 0 without querying.
    if (partNo.isEmpty())
        return {};
    // SQLite's write transaction admits one writer at a time already.
    QString const lock = !onServer(db) ? QString() : forChange ? QStringLiteral(" FOR UPDATE") : QStringLiteral(" FOR SHARE");
    db::Database::Reused q = db.reuse(QStringLiteral("SELECT Cost FROM MItems WHERE PartNo = ?%1").arg(lock),
                                      {partNo}, db::Op::Read);
    return db::nextRow(q.query()) ? Money::fromDouble(q.query().value(0).toDouble()) : Money();
}

void recostLines(db::Database& db, QString const& partNo, Money change)
{
    if (change.isZero() || partNo.isEmpty())
        return;
    // Each unposted transaction's cost moves by change × its summed Qty of the item: a change of
    // raw 10 (0.001) with 5 units adds 50 raw, which is 0.005.
    db.reuse(QStringLiteral("UPDATE Orders SET SumCostPrice = (%1 + ? * q.n) / 10000.0 "
                            "FROM (SELECT OrderNo, Kind, SUM(COALESCE(Qty, 0)) AS n FROM Items WHERE PartNo = ? GROUP BY OrderNo, Kind) q "
                            "WHERE Orders.OrderNo = q.OrderNo AND Orders.Kind = q.Kind AND (Orders.Post IS NULL OR Orders.Post = %2)")
                 .arg(storedRaw(db, QStringLiteral("SumCostPrice")), db.dialect().boolLiteral(false)),
             {qlonglong(change.raw()), partNo}, db::Op::Update);
}

void recostOpenTransactions(db::Database& db)
{
    // A correlated subquery recomputes each open transaction from its own lines; posted ones keep
    // their cost.
    db.exec(QStringLiteral("UPDATE Orders SET SumCostPrice = (SELECT s.c / 10000.0 FROM (%1) s) WHERE Post IS NULL OR Post = %2")
                .arg(lineTotalsSql(db, QStringLiteral("I.OrderNo = Orders.OrderNo AND I.Kind = Orders.Kind")), db.dialect().boolLiteral(false)),
            {}, db::Op::Update);
}

AmountVoucher amountVoucher(AmountFigures const& f)
{
    AmountVoucher v;
    Money const main = r3(f.sumExtPrice);
    // A negative main amount stops the voucher before any line is added.
    if (main < Money()) {
        v.refusal = VoucherRefusal{VoucherRefusal::Negative, QStringLiteral("SumExtPrice"), {}, main};
        return v;
    }
    v.lines.append({f.accounts[0], main});
    std::pair<char const*, Money> const others[] = {
        {"AmountPaid", f.amountPaid}, {"Discount", f.discount}, {"CheckPaid", f.checkPaid}, {"VisaPaid", f.visaPaid}};
    Money due = main;
    // AmountPaid, Discount, CheckPaid and VisaPaid map to accounts[1..4] (Acc2 to Acc5). A zero
    // amount with no account adds no line but is still subtracted, which changes nothing.
    for (int i = 0; i < 4; ++i) {
        QString const field = QString::fromLatin1(others[i].first);
        QString const& account = f.accounts[i + 1];
        Money const amount = r3(others[i].second);
        if (amount < Money()) {
            v.refusal = VoucherRefusal{VoucherRefusal::Negative, field, account, amount};
            return v;
        }
        if (account.isEmpty() && !amount.isZero()) {
            v.refusal = VoucherRefusal{VoucherRefusal::NoAccount, field, QStringLiteral("Acc%1").arg(i + 2), amount};
            return v;
        }
        if (!account.isEmpty())
            v.lines.append({account, amount});
        due -= amount;
    }
    // Example: main 100, paid 60, discount 50 leaves due -10, refused with amount 110, the sum of
    // the others.
    if (due < Money()) {
        v.refusal = VoucherRefusal{VoucherRefusal::PaidTooMuch, QStringLiteral("AmountDue"), f.accounts[5], main - due};
        return v;
    }
    // A zero due with no due account is accepted and adds no line.
    if (f.accounts[5].isEmpty() && !due.isZero()) {
        v.refusal = VoucherRefusal{VoucherRefusal::NoAccount, QStringLiteral("AmountDue"), QStringLiteral("Acc6"), due};
        return v;
    }
    if (!f.accounts[5].isEmpty())
        v.lines.append({f.accounts[5], due});
    return v;
}

Money stockValue(double quantity, double cost)
{
    // The cost to eight decimals first, so that a cost stored as 1.2345 (a binary fraction a
    // little below it) values half a unit as 0.6173 and not 0.6172.
    double const fine = std::round(cost * 1e8);
    // fine × quantity is in 1/100000000; dividing by 1e4 brings it to 1/10000 before scaled()
    // rounds. Example: quantity 3, cost 0.1 gives fine 10000000, then 30000000 / 1e4 = 3000 raw,
    // which is 0.3.
    return Money::fromRaw(1).scaled(fine * quantity / 1e4);
}

qint64 roundHalfEven(double quantity)
{
    double const whole = std::floor(quantity);
    double const rest = quantity - whole;
    // floor makes the remainder non-negative, so negatives work too: 2.5 gives 2, 3.5 gives 4, and
    // -0.5 (floor -1, odd) gives 0.
    if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) != 0))
        return qint64(whole) + 1;
    return qint64(whole);
}

namespace {

// Key text is cut to these lengths before it reaches Parts.
constexpr int PartNoSize = 20;
constexpr int VendorNoSize = 10;

QString const OnHand = QStringLiteral("OnHand");
QString const OnOrder = QStringLiteral("OnOrder");

// What a line of a kind does to its source row: the counter and the sign it gives q; and
// whether a row it has to create starts with that change (the others start empty).
struct SourceChange {
    QString counter;
    int factor;
    bool createdWithChange;
};

// Stores, Damaged and Purchase Return lower OnHand at the source, and Sales Return raises it.
// Sales raises OnOrder and Purchase lowers it; their invoice then moves both counters (see
// invoiceLine).
std::optional<SourceChange> sourceChange(QString const& kind)
{
    if (kind == kinds::Stores || kind == kinds::Damaged || kind == kinds::PurchaseReturn)
        return SourceChange{OnHand, -1, false};
    if (kind == kinds::Sales)
        return SourceChange{OnOrder, +1, false};
    if (kind == kinds::SalesReturn)
        return SourceChange{OnHand, +1, true};
    if (kind == kinds::Purchase)
        return SourceChange{OnOrder, -1, true};
    return std::nullopt;   // Reserved, or a word that is not a kind
}

QVariant textOrNull(QString const& text, int size)
{
    // An empty vendor is stored as NULL rather than as an empty text.
    return text.isEmpty() ? QVariant() : QVariant(text.left(size));
}

bool changeRow(db::Database& db, QString const& counter, double delta, double storeN, QString const& partNo,
               QString const& vendorNo)
{
    db::Database::Reused q = db.reuse(
        QStringLiteral("UPDATE Parts SET %1 = COALESCE(%1, 0) + ? WHERE StoreN = ? AND PartNo = ? AND VendorNo = ?")
            .arg(counter),
        {delta, storeN, partNo.left(PartNoSize), vendorNo}, db::Op::Update);
    // The caller uses the count to learn whether the row existed, since the update alone does not
    // create one.
    return q.query().numRowsAffected() > 0;
}

// Changes the counter of the row in place, creating the row when there is none: with the
// change when `createdWithChange`, else with empty counters. Another workstation may create
// the same row meanwhile; then its row is changed instead, so no quantity is lost.
void changeOrCreate(db::Database& db, QString const& counter, double delta, bool createdWithChange, double storeN,
                    QString const& partNo, QString const& vendorNo)
{
    if (changeRow(db, counter, delta, storeN, partNo, vendorNo))
        return;
    // The insert is skipped on a key conflict, that is when another writer created the row after
    // changeRow missed it.
    db::Database::Reused insert = db.reuse(
        QStringLiteral("INSERT INTO Parts (StoreN, PartNo, VendorNo, %1) VALUES (?, ?, ?, ?) "
                       "ON CONFLICT (StoreN, PartNo, VendorNo) DO NOTHING")
            .arg(counter),
        {storeN, partNo.left(PartNoSize), textOrNull(vendorNo, VendorNoSize),
         createdWithChange ? QVariant(delta) : QVariant()},
        db::Op::Insert);
    // A row created empty needs no further step: either this insert made it, or the other writer's
    // row exists and, as created empty, receives nothing.
    if (insert.query().numRowsAffected() > 0 || !createdWithChange)
        return;
    // The conflicting row must take the change; if it is already gone too, the whole step fails.
    if (!changeRow(db, counter, delta, storeN, partNo, vendorNo))
        throw db::EngineError(db::ErrorCode::General, QStringLiteral("Record/Key deleted."));
}

} // namespace

QString stockRowVendor(db::Database& db, double storeN, QString const& partNo, QString const& vendorNo)
{
    // A vendor on the line wins and is cut to the stored length; otherwise the first vendor in
    // order for the store and item is used.
    if (!vendorNo.isEmpty())
        return vendorNo.left(VendorNoSize);
    db::Database::Reused q = db.reuse(
        QStringLiteral("SELECT VendorNo FROM Parts WHERE StoreN = ? AND PartNo = ? ORDER BY VendorNo LIMIT 1"),
        {storeN, partNo.left(PartNoSize)}, db::Op::Read);
    return db::nextRow(q.query()) ? q.query().value(0).toString() : QString();
}

void updateParts(db::Database& db, LineMove const& line, int sign)
{
    auto const change = sourceChange(line.kind);
    if (!change || line.partNo.isEmpty() || line.qty == 0)
        return;
    // sign -1 reverses every counter change the line made when posted.
    double const q = double(sign) * double(line.qty);
    QString const vendor = stockRowVendor(db, line.storeN, line.partNo, line.vendorNo);
    changeOrCreate(db, change->counter, change->factor * q, change->createdWithChange, line.storeN, line.partNo,
                   vendor.isEmpty() ? line.vendorNo : vendor);
    // A transfer also adds the quantity to OnHand at the destination store, creating that row with
    // the quantity.
    if (line.kind == kinds::Stores) {
        QString const to = stockRowVendor(db, line.storeN2, line.partNo, line.vendorNo);
        changeOrCreate(db, OnHand, q, true, line.storeN2, line.partNo, to.isEmpty() ? line.vendorNo : to);
    }
}

bool invoiceLine(db::Database& db, QString const& kind, double storeN, QString const& partNo,
                 QString const& vendorNo, qint64 qty, QDate const& bDate)
{
    // Only Sales and Purchase have an invoice step; any other kind returns false and touches
    // nothing.
    int const factor = kind == kinds::Sales ? -1 : kind == kinds::Purchase ? +1 : 0;
    if (factor == 0)
        return false;
    if (partNo.isEmpty() || qty == 0)
        return true;
    double const q = double(factor) * double(qty);
    // OnOrder and OnHand move by the same signed quantity, and BDate is converted through the
    // dialect for the engine.
    db::Database::Reused u = db.reuse(
        QStringLiteral("UPDATE Parts SET OnOrder = COALESCE(OnOrder, 0) + ?, OnHand = COALESCE(OnHand, 0) + ?, BDate = ? "
                       "WHERE StoreN = ? AND PartNo = ? AND VendorNo = ?"),
        {q, q, db.dialect().toDb(db::FieldType::Date, bDate), storeN, partNo.left(PartNoSize),
         vendorNo.left(VendorNoSize)},
        db::Op::Update);
    return u.query().numRowsAffected() > 0;
}

} // namespace orbalt::stock
