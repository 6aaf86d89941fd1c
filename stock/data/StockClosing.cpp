/*
 * Carries a company year's stock master tables into the next year and starts its stock rows at
 * their counted quantities; it also sums a store's stock value and gives the window's texts. The
 * constructor reads the year's posted and closed state once, and run refuses on it before anything
 * is touched. run adds the next year when it is absent, then, in one transaction of the next
 * year's database, empties and copies the carried tables, recosts that year's transactions and
 * sets the opening quantities. Only after that commit does it point the master's AliasData row at
 * the new year. The hooks report progress and named checkpoints along the way.
 */
#include "StockClosing.h"

#include "StockRules.h"

#include "db/Dataset.h"
#include "schema/Schema.h"
#include "store/ActiveContext.h"
#include "store/Migration.h"
#include "store/WriteAccess.h"

namespace orbalt::stock {

using db::Database;
using db::Dataset;
using store::StoreError;

namespace {

using schema::table;

void reach(StockClosingHooks const& hooks, QString const& point)
{
    // Every hook is optional; an unset one is skipped.
    if (hooks.checkpoint)
        hooks.checkpoint(point);
}

// The new year's tables get exactly the closing year's rows. Deleted last-first, written
// first-first, so that no stock row is ever without its catalogue row.
qint64 carryTables(Database& from, Database& to, StockClosingHooks const& hooks)
{
    QStringList const& names = StockClosing::carriedTables();
    // Reverse order empties Parts before MItems.
    for (auto it = names.crbegin(); it != names.crend(); ++it)
        to.exec(QStringLiteral("DELETE FROM %1").arg(to.quote(*it)), {}, db::Op::Delete);
    qint64 rows = 0;
    int done = 0;
    for (auto const& name : names) {
        // copyTable's counts are summed into the result; tableCarried reports 1-based progress,
        // for example 3 of 7 after Parts.
        rows += store::copyTable(from, to, table(name));
        if (hooks.tableCarried)
            hooks.tableCarried(name, ++done, int(names.size()));
    }
    return rows;
}

// OnHand = InitQ = the closing year's count, rounded half to even; no count is 0.
int setOpeningQuantities(Database& from, Database& to, StockClosingHooks const& hooks)
{
    // The total and done both count the closing year's rows, not the rows the UPDATE changed in
    // the new year.
    int const total = from.scalar(QStringLiteral("SELECT COUNT(*) FROM Parts")).toInt();
    if (hooks.openingSet)
        hooks.openingSet(0, total);
    QSqlQuery counts = from.exec(QStringLiteral("SELECT StoreN, PartNo, VendorNo, C_OnHand FROM Parts ORDER BY StoreN, PartNo, VendorNo"));
    QString const update = QStringLiteral("UPDATE Parts SET OnHand = ?, InitQ = ? WHERE StoreN = ? AND PartNo = ? AND VendorNo = ?");
    int done = 0;
    while (db::nextRow(counts)) {
        QVariant const count = counts.value(3);
        // Half to even: a count of 2.5 opens at 2 and 3.5 opens at 4. A NULL count opens at 0.
        double const opening = count.isNull() ? 0.0 : double(roundHalfEven(count.toDouble()));
        // OnHand and InitQ both take the opening, so the new year's lines start from the same
        // figure.
        to.reuse(update, {opening, opening, counts.value(0), counts.value(1), counts.value(2)}, db::Op::Update);
        ++done;
        if (hooks.openingSet)
            hooks.openingSet(done, total);
    }
    // After all openings are written, every count in the new year is emptied, so no row keeps its
    // old count.
    to.exec(QStringLiteral("UPDATE Parts SET C_OnHand = NULL"), {}, db::Op::Update);
    return done;
}

// The year opened last becomes the company's new year (the first AliasData row).
void switchLastOpened(Database& master, int company, QString const& year)
{
    db::Transaction tx(master);
    Dataset al(master, table(u"AliasData"));
    al.open();
    // With no AliasData row there is nothing to switch, and the function returns before the
    // commit.
    if (al.isEmpty())
        return;
    al.edit();
    // The company's name is looked up only when the company changes; a company missing from
    // CompData leaves the name empty.
    if (al.asInt(u"Alias_LastN") != company) {
        Dataset comp(master, table(u"CompData"));
        comp.open();
        al.setValue(u"Alias_LastN", company);
        al.setValue(u"Alias_LastNa", comp.findKey({company}) ? comp.asString(u"Comp_AName") : QString());
    }
    al.setValue(u"Alias_LastD", year);
    al.post();
    tx.commit();
}

} // namespace

std::pair<int, QString> StockClosing::lastOpened(store::Store& store)
{
    auto const last = store::readLastOpened(store.master());
    if (!last)
        throw StoreError(QStringLiteral("There is no company year to close"));
    return {last->compNo, last->year};
}

StockClosing::StockClosing(store::Store& store, int company, QString const& year)
    : m_store(store), m_company(company), m_year(year), m_nextYear(QString::number(year.toInt() + 1))
{
    auto const years = m_store.years(company);
    auto row = std::find_if(years.begin(), years.end(), [&](store::YearRow const& y) { return y.year == year; });
    if (row == years.end())
        throw StoreError(QStringLiteral("company %1 has no year %2").arg(company).arg(year));
    // Decided once here, from the posted and closed flags of the year's row, and checked first by
    // run.
    m_readOnly = !store::yearTakesEntries(store::yearState(row->posted, row->closed));
}

QString StockClosing::nextAlias() const
{
    return store::DataRoot::aliasName(m_company, m_nextYear);
}

QStringList const& StockClosing::carriedTables()
{
    static QStringList const names{QStringLiteral("Employee"), QStringLiteral("MItems"), QStringLiteral("Parts"),
                                   QStringLiteral("Vendors"), QStringLiteral("StoreData"), QStringLiteral("VList"),
                                   QStringLiteral("Customer")};
    return names;
}

StockClosingResult StockClosing::run(StockClosingHooks const& hooks)
{
    if (m_readOnly)
        throw StoreError(QStringLiteral("Year %1 of company %2 is closed read-only: its stock cannot be transferred; nothing was changed")
                             .arg(m_year).arg(m_company));
    // Full rights are required before either year database is opened.
    store::requireFullRights(m_store);
    auto thisYear = m_store.openYear(m_company, m_year);
    // Every year database takes the same passwords: one this session may not change here
    // would be refused in the new year too, after the new year was made.
    if (thisYear->isReadOnly())
        throw db::EngineError(db::ErrorCode::ReadOnly, QStringLiteral("read-only"));

    StockClosingResult result;
    auto const years = m_store.years(m_company);
    // Computed from the years list read before addYear, so it records whether this run made the
    // year.
    result.yearCreated = std::none_of(years.begin(), years.end(), [&](store::YearRow const& y) { return y.year == m_nextYear; });
    if (result.yearCreated)
        m_store.addYear(m_company, m_nextYear);
    reach(hooks, QStringLiteral("year created"));

    auto nextYear = m_store.openYear(m_company, m_nextYear);
    {
        // The commit at the end of this block is reached only when carrying, recosting and the
        // openings all succeeded.
        db::Transaction tx(*nextYear);
        result.rows = carryTables(*thisYear, *nextYear, hooks);
        // Transactions the next year holds already follow its new catalogue.
        recostOpenTransactions(*nextYear);
        reach(hooks, QStringLiteral("tables carried"));
        result.stockRows = setOpeningQuantities(*thisYear, *nextYear, hooks);
        reach(hooks, QStringLiteral("opening quantities set"));
        tx.commit();
    }
    reach(hooks, QStringLiteral("next year written"));
    // Runs in the master database, outside the next year's transaction and only after its commit.
    switchLastOpened(m_store.master(), m_company, m_nextYear);
    return result;
}

db::Money storeStockCost(Database& year, double storeN)
{
    // The inner join leaves out stock rows whose item has no MItems row.
    QSqlQuery q = year.exec(QStringLiteral("SELECT m.Cost, p.OnHand FROM Parts p JOIN MItems m ON m.PartNo = p.PartNo "
                                           "WHERE p.StoreN = ? ORDER BY p.PartNo, p.VendorNo"),
                            {storeN});
    db::Money total;
    // Each row adds stockValue(OnHand, Cost); the total passes requireWithinLimit before it is
    // returned.
    while (db::nextRow(q))
        total += stockValue(q.value(1).toDouble(), q.value(0).toDouble());
    return total.requireWithinLimit();
}

QStringList StockClosing::warnings()
{
    return {tr("This will Transfer Current Stock Data to new year Stock Data "),
            tr("Warning !! This procedure should be processed once only at the end of the year"),
            tr("Repeating this prcedure will replace your New data with the previous year data"),
            tr("Please Close all other Work Stations")};
}

QString StockClosing::progressCaption()
{
    return tr("Transfering Data  Progress Bar- please do not interrupt during processing");
}

QString StockClosing::restartMessage()
{
    return QStringLiteral("Please run Orbalt data Maintenance|Regenerate Data Indexes and restart your program");
}

} // namespace orbalt::stock
