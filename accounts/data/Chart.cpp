/*
 * Supplies the stored choice lists of the chart window, the save check on an account's number and
 * parent, and the roll-up of opening balances into parent accounts. storedParents builds a parent
 * lookup over AccData that ancestors walks upward. openingBalanceChanges turns an account's old
 * and new parent chains into per-account deltas, which applyBalanceChanges writes as increments.
 * The lookup holds the database by reference, so it must not outlive it.
 */
#include "Chart.h"

#include <QCoreApplication>
#include <QSet>
#include <QSqlQuery>

namespace orbalt::accounts {

QStringList const& accountKinds()
{
    static const QStringList list{KindMaster, KindBranch};
    return list;
}

QStringList const& accountNatures()
{
    static const QStringList list{NatureDebit, NatureCredit, NatureBoth};
    return list;
}

QStringList const& reportClasses()
{
    static const QStringList list{QStringLiteral("Balance Sheet"), QStringLiteral("Profit and Loss"),
                                  QStringLiteral("TAccount"), QStringLiteral("Others")};
    return list;
}

QStringList const& trueFalse()
{
    static const QStringList list{QStringLiteral("True"), QStringLiteral("False")};
    return list;
}

std::optional<Refusal> chartSaveRefusal(QString const& accNo, QString const& upNo)
{
#ifdef ORBALT_ACCOUNTS2
    // An empty upNo gives an empty left part, so a blank parent passes; e.g. number "1203" with
    // parent "12" passes, with parent "13" it is refused.
    if (accNo.left(upNo.size()) != upNo)
        return Refusal{QCoreApplication::translate("TAccDM", "Wrong Master Account !"),
                       QCoreApplication::translate("TAccDM", "Error in selection")};
#else
    // One-character numbers are the top of the tree and have no parent.
    if (accNo.size() > 1 && upNo.isEmpty())
        return Refusal{QCoreApplication::translate("TAccDM", "You Must Enter Account Up No"), QString()};
#endif
    return std::nullopt;
}

ParentOf storedParents(db::Database& db)
{
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                      .arg(db.quote(u"Acc_Up_No"), db.quote(u"AccData"), db.quote(u"Acc_No"));
    // Each call runs one read; a stored NULL parent comes back as an empty text, which ends the
    // walk in ancestors.
    return [&db, sql](QString const& accNo) -> std::optional<QString> {
        QSqlQuery q = db.exec(sql, {accNo}, db::Op::Read);
        if (!db::nextRow(q))
            return std::nullopt;
        return q.value(0).toString();
    };
}

QStringList ancestors(QString const& self, QString const& upNo, ParentOf const& parentOf)
{
    QStringList chain;
    // Seeding with self stops a loop back to the account: self "12", upNo "1", parent of "1" is
    // "12" gives the chain ["1"].
    QSet<QString> seen{self};
    QString next = upNo;
    while (!next.isEmpty() && !seen.contains(next)) {
        std::optional<QString> parent = parentOf(next);
        if (!parent)
            break;
        chain << next;
        seen.insert(next);
        next = *parent;
    }
    return chain;
}

BalanceChanges openingBalanceChanges(QString const& accNo, std::optional<ChainSide> const& before,
                                     std::optional<ChainSide> const& after, ParentOf const& parentOf)
{
    BalanceChanges changes;
    auto add = [&](ChainSide const& side, Money delta) {
        if (delta.isZero())
            return;
        for (auto const& a : ancestors(accNo, side.upNo, parentOf))
            changes[a] += delta;
    };
    // Example: a move from parent "11" with 100 to parent "12" with 150, both under "1", gives 11:
    // −100, 12: +150, 1: +50.
    if (before)
        add(*before, -before->balance);
    if (after)
        add(*after, after->balance);
    // Entries that cancelled out are dropped, so an unchanged parent and balance yield an empty
    // map and no UPDATE is run.
    for (auto it = changes.begin(); it != changes.end();)
        it = it->isZero() ? changes.erase(it) : std::next(it);
    return changes;
}

void applyBalanceChanges(db::Database& db, BalanceChanges const& changes)
{
    QString fbal = db.quote(u"Acc_FBal");
    QString sql = QStringLiteral("UPDATE %1 SET %2 = COALESCE(%2, 0) + ? WHERE %3 = ?")
                      .arg(db.quote(u"AccData"), fbal, db.quote(u"Acc_No"));
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        db.exec(sql, {db.dialect().toDb(db::FieldType::Money, QVariant::fromValue(it.value())), it.key()}, db::Op::Update);
}

} // namespace orbalt::accounts
