#include "StockRules.h"

#include <QDate>
#include <cmath>
#include <optional>

namespace orbalt::stock {

QStringList const& allKinds()
{
    static const QStringList kindsInOrder{kinds::Stores, kinds::Damaged, kinds::Sales, kinds::SalesReturn,
                                          kinds::Purchase, kinds::PurchaseReturn, kinds::Reserved};
    return kindsInOrder;
}

bool isKind(QString const& word)
{
    return allKinds().contains(word);
}

Money r3(Money amount)
{
    // Four stored decimals to three, a half away from zero as the display format rounds.
    std::int64_t const raw = amount.raw();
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
    return discountPercent == 0 ? gross : gross.percent(100 - discountPercent);
}

Money extCostPrice(Money cost, qint64 qty)
{
    return r3(cost) * qty;
}

qint64 roundHalfEven(double quantity)
{
    double const whole = std::floor(quantity);
    double const rest = quantity - whole;
    if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) != 0))
        return qint64(whole) + 1;
    return qint64(whole);
}

namespace {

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
    return text.isEmpty() ? QVariant() : QVariant(text.left(size));
}

// The vendor of the row a line moves: its own, or the first row of the store and item.
QString rowVendor(db::Database& db, double storeN, QString const& partNo, QString const& vendorNo)
{
    if (!vendorNo.isEmpty())
        return vendorNo.left(VendorNoSize);
    db::Database::Reused q = db.reuse(
        QStringLiteral("SELECT VendorNo FROM Parts WHERE StoreN = ? AND PartNo = ? ORDER BY VendorNo LIMIT 1"),
        {storeN, partNo.left(PartNoSize)}, db::Op::Read);
    return db::nextRow(q.query()) ? q.query().value(0).toString() : QString();
}

bool changeRow(db::Database& db, QString const& counter, double delta, double storeN, QString const& partNo,
               QString const& vendorNo)
{
    db::Database::Reused q = db.reuse(
        QStringLiteral("UPDATE Parts SET %1 = COALESCE(%1, 0) + ? WHERE StoreN = ? AND PartNo = ? AND VendorNo = ?")
            .arg(counter),
        {delta, storeN, partNo.left(PartNoSize), vendorNo}, db::Op::Update);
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
    db::Database::Reused insert = db.reuse(
        QStringLiteral("INSERT INTO Parts (StoreN, PartNo, VendorNo, %1) VALUES (?, ?, ?, ?) "
                       "ON CONFLICT (StoreN, PartNo, VendorNo) DO NOTHING")
            .arg(counter),
        {storeN, partNo.left(PartNoSize), textOrNull(vendorNo, VendorNoSize),
         createdWithChange ? QVariant(delta) : QVariant()},
        db::Op::Insert);
    if (insert.query().numRowsAffected() > 0 || !createdWithChange)
        return;
    if (!changeRow(db, counter, delta, storeN, partNo, vendorNo))
        throw db::EngineError(db::ErrorCode::General, QStringLiteral("Record/Key deleted."));
}

} // namespace

void updateParts(db::Database& db, LineMove const& line, int sign)
{
    auto const change = sourceChange(line.kind);
    if (!change || line.partNo.isEmpty() || line.qty == 0)
        return;
    double const q = double(sign) * double(line.qty);
    QString const vendor = rowVendor(db, line.storeN, line.partNo, line.vendorNo);
    changeOrCreate(db, change->counter, change->factor * q, change->createdWithChange, line.storeN, line.partNo,
                   vendor.isEmpty() ? line.vendorNo : vendor);
    if (line.kind == kinds::Stores) {
        QString const to = rowVendor(db, line.storeN2, line.partNo, line.vendorNo);
        changeOrCreate(db, OnHand, q, true, line.storeN2, line.partNo, to.isEmpty() ? line.vendorNo : to);
    }
}

bool invoiceLine(db::Database& db, QString const& kind, double storeN, QString const& partNo,
                 QString const& vendorNo, qint64 qty, QDate const& bDate)
{
    int const factor = kind == kinds::Sales ? -1 : kind == kinds::Purchase ? +1 : 0;
    if (factor == 0 || partNo.isEmpty() || qty == 0)
        return false;
    double const q = double(factor) * double(qty);
    db::Database::Reused u = db.reuse(
        QStringLiteral("UPDATE Parts SET OnOrder = COALESCE(OnOrder, 0) + ?, OnHand = COALESCE(OnHand, 0) + ?, BDate = ? "
                       "WHERE StoreN = ? AND PartNo = ? AND VendorNo = ?"),
        {q, q, db.dialect().toDb(db::FieldType::Date, bDate), storeN, partNo.left(PartNoSize),
         vendorNo.left(VendorNoSize)},
        db::Op::Update);
    return u.query().numRowsAffected() > 0;
}

} // namespace orbalt::stock
