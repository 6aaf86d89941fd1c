/*
 * Closes a company's year in two stages, recorded in two flags of its AliasData row in the master
 * database: Alias_Post (the new year is created and changes are still allowed) and Alias_Close
 * (final). run rereads the flags and picks the step. createNewYear adds the next year if it is
 * missing, replaces its master rows, clears its running totals and carries closing balances into
 * Acc_FBal, all in one transaction of the next year. closeThisYear only recarries the balances
 * into an existing next year. Each step ends with mark, and stepBackClosing clears the latest
 * flag.
 */
#include "YearClosing.h"

#include "Balance.h"

#include "db/Dataset.h"
#include "schema/Schema.h"
#include "store/Migration.h"

#include <QSet>

namespace orbalt::accounts {

using db::Database;
using db::Dataset;
using store::StoreError;
using store::YearState;

namespace {

using schema::table;

// Carried into the new year in this order; every other table comes empty from the template.
QStringList const& masterTables()
{
    // Copied in this order, one table at a time, within the next year's transaction.
    static QStringList const names{QStringLiteral("EmpData"), QStringLiteral("CostData"), QStringLiteral("AccData"),
                                   QStringLiteral("BSGroup"), QStringLiteral("ACCState")};
    return names;
}

QStringList const& yearKey()
{
    // The columns that identify a company's year in AliasData.
    static QStringList const key{QStringLiteral("Alias_CN"), QStringLiteral("Alias_Year")};
    return key;
}

// The AliasData row of a company's year, positioned; refuses a year the company lacks.
void locateYear(Dataset& al, int company, QString const& year)
{
    al.open();
    // Throws StoreError when the company lacks the year, so callers can rely on a positioned row.
    if (!al.locate(yearKey(), {company, year}))
        throw StoreError(QStringLiteral("company %1 has no year %2").arg(company).arg(year));
}

// This year's rows replace the rows with the same key in the next year. Rows only the next
// year has stay: its vouchers may use them.
void replaceRows(Database& from, Database& to, db::TableDef const& t)
{
    // Rows are replaced by a single key column; the tables in masterTables() are expected to have
    // one.
    Q_ASSERT(t.primaryKey.size() == 1);
    QString const key = t.primaryKey.first();
    QSqlQuery keys = from.exec(QStringLiteral("SELECT %1 FROM %2").arg(from.quote(key), from.quote(t.name)));
    QString const remove = QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(to.quote(t.name), to.quote(key));
    // Each row of this year removes the row with the same key in the next year before copyTable
    // writes this year's rows. With this year holding keys 1 and 2 and the next year 2 and 3, key
    // 2 is replaced, 3 stays and 1 is added.
    while (db::nextRow(keys))
        to.exec(remove, {keys.value(0)}, db::Op::Delete);
    store::copyTable(from, to, t);
}

void reach(ClosingHooks const& hooks, QString const& point)
{
    // The checkpoint hook is optional.
    if (hooks.checkpoint)
        hooks.checkpoint(point);
}

} // namespace

ClosingStep closingStep(YearState state)
{
    // Open leads to CreateNewYear, ClosedEntryAllowed to CloseThisYear, and ClosedReadOnly to
    // Nothing.
    switch (state) {
    case YearState::Open:
        return ClosingStep::CreateNewYear;
    case YearState::ClosedEntryAllowed:
        return ClosingStep::CloseThisYear;
    case YearState::ClosedReadOnly:
        break;
    }
    return ClosingStep::Nothing;
}

ClosingTexts YearClosing::texts(YearState state)
{
    switch (state) {
    case YearState::Open:
        return {tr("This will close the current period Temporary,"), tr("Modification Still Allowed"), tr("Create New Year")};
    case YearState::ClosedEntryAllowed:
        return {tr("This will close the current period Finaly,"), tr("Modification Not Allowed"), tr("Close This Year")};
    case YearState::ClosedReadOnly:
        break;
    }
    return {tr("You Already closed this current period Finaly,"), tr("Modification Not Allowed"), {}};
}

QString YearClosing::closeOtherStations()
{
    return tr("Please Close all other Work Stations");
}

QString YearClosing::progressCaption()
{
    return tr("Transfering Data to New Year Progress Bar- please do not intrupt during processing");
}

QString YearClosing::restartMessage()
{
    return QStringLiteral("Please run Orbalt data Maintenance|Regenerate Data Indexes and restart your program");
}

// The next year is the number after this one, so "2023" gives "2024". readState throws StoreError
// if the company lacks this year.
YearClosing::YearClosing(store::Settings const& settings, int company, QString const& year)
    : m_owner(QStringLiteral("Closing")), m_store(settings, m_owner), m_company(company), m_year(year),
      m_nextYear(QString::number(year.toInt() + 1))
{
    m_owner.addPassword(settings.ownerPassword());
    readState();
}

YearClosing::~YearClosing() = default;

void YearClosing::readState()
{
    Dataset al(m_store.master(), table(u"AliasData"));
    locateYear(al, m_company, m_year);
    m_state = store::yearState(al.asBool(u"Alias_Post"), al.asBool(u"Alias_Close"));
}

ClosingStep YearClosing::run(ClosingHooks const& hooks)
{
    // The flags are read again, so the step follows what is stored now rather than what was stored
    // at construction.
    readState();
    ClosingStep const step = nextStep();
    if (step == ClosingStep::CreateNewYear)
        createNewYear(hooks);
    else if (step == ClosingStep::CloseThisYear)
        closeThisYear(hooks);
    else
        throw StoreError(QStringLiteral("Year %1 of company %2 is closed read-only: there is nothing left to close")
                             .arg(m_year).arg(m_company));
    // After the step, m_state reflects the flag that mark has just set.
    readState();
    return step;
}

YearState YearClosing::stepBack()
{
    m_state = stepBackClosing(m_store.master(), m_company, m_year);
    return m_state;
}

bool YearClosing::nextYearExists()
{
    auto const years = m_store.years(m_company);
    return std::any_of(years.begin(), years.end(), [&](store::YearRow const& y) { return y.year == m_nextYear; });
}

void YearClosing::createNewYear(ClosingHooks const& hooks)
{
    // The next year's row, folder, alias and tables; an existing next year is kept as it is.
    bool const created = !nextYearExists();
    // created records whether this run added the year, so a cancelled run deletes only a year it
    // made itself.
    if (created)
        m_store.addYear(m_company, m_nextYear);
    reach(hooks, QStringLiteral("year created"));

    try {
        auto thisYear = m_store.openYear(m_company, m_year);
        auto nextYear = m_store.openYear(m_company, m_nextYear);
        // Master rows, cleared totals and carried openings commit together in the next year's
        // database.
        db::Transaction tx(*nextYear);
        for (auto const& name : masterTables())
            replaceRows(*thisYear, *nextYear, table(name));
        reach(hooks, QStringLiteral("master tables copied"));
        // The new chart's running totals and openings start empty; the carry fills the openings.
        nextYear->exec(QStringLiteral("UPDATE AccData SET Acc_Date = NULL, Acc_TD = NULL, Acc_TC = NULL, Acc_FBal = NULL"),
                       {}, db::Op::Update);
        carryBalances(*thisYear, *nextYear, hooks);
        tx.commit();
    } catch (db::Cancelled const&) {
        // Stopped by the person (the databases are closed by now): nothing of this run stays.
        if (created)
            m_store.deleteYear(m_company, m_nextYear);
        // The cancel is rethrown and mark is skipped, so this year keeps its flags unchanged.
        throw;
    }
    reach(hooks, QStringLiteral("next year written"));
    // The flag is set only after the next year's transaction has committed.
    mark(ClosingStep::CreateNewYear);
}

void YearClosing::closeThisYear(ClosingHooks const& hooks)
{
    if (!nextYearExists())
        throw StoreError(QStringLiteral("Year %1 of company %2 does not exist: the balances have no year to go to")
                             .arg(m_nextYear).arg(m_company));
    auto thisYear = m_store.openYear(m_company, m_year);
    auto nextYear = m_store.openYear(m_company, m_nextYear);
    db::Transaction tx(*nextYear);
    // Balances are recomputed from this year's whole journal and overwrite the openings carried
    // before, so entries made after the new year was created also reach it.
    carryBalances(*thisYear, *nextYear, hooks);
    tx.commit();
    reach(hooks, QStringLiteral("next year written"));
    mark(ClosingStep::CloseThisYear);
}

void YearClosing::carryBalances(Database& thisYear, Database& nextYear, ClosingHooks const& hooks)
{
    Dataset chart(thisYear, table(u"AccData"));
    chart.open();
    // Every line of the year counts, whatever its date; Masters are rolled up by prefix.
    JournalTotals const totals = JournalTotals::load(thisYear);

    QSet<QString> present;
    {
        // The next year's account numbers decide, for each account, between an update and an
        // insert.
        QSqlQuery q = nextYear.exec(QStringLiteral("SELECT Acc_No FROM AccData"));
        while (db::nextRow(q))
            present.insert(q.value(0).toString());
    }
    auto const& dialect = nextYear.dialect();
    int const total = chart.recordCount();
    int done = 0;
    // Progress starts at 0 of the chart's row count and rises by one per account.
    if (hooks.progress)
        hooks.progress(0, total);
    if (hooks.work)
        hooks.work->begin(progressCaption(), total);
    for (bool ok = chart.first(); ok && !chart.eof(); ok = chart.next()) {
        QString const accNo = chart.asString(u"Acc_No");
        Movement const m = totals.movement(accNo, chart.asString(u"Acc_Kind"));
        // The closing balance comes from this year's opening Acc_FBal, the journal movement and
        // the account's debit or credit side, Acc_D_C.
        Money const closing = accountBalance(chart.asString(u"Acc_D_C"), chart.asMoney(u"Acc_FBal"), m.debit, m.credit);
        // The value is converted with the next year's dialect, because that is the database it is
        // written to.
        QVariant const fbal = dialect.toDb(db::FieldType::Money, QVariant::fromValue(closing));
        // An account the new chart lacks gets a row with its number and opening only.
        if (present.contains(accNo))
            nextYear.exec(QStringLiteral("UPDATE AccData SET Acc_FBal = ? WHERE Acc_No = ?"), {fbal, accNo}, db::Op::Update);
        else
            nextYear.exec(QStringLiteral("INSERT INTO AccData (Acc_No, Acc_FBal) VALUES (?, ?)"), {accNo, fbal}, db::Op::Insert);
        ++done;
        if (hooks.progress)
            hooks.progress(done, total);
        if (hooks.work)
            hooks.work->step(done);
        reach(hooks, QStringLiteral("carried %1").arg(done));
    }
    if (hooks.work)
        hooks.work->end();
}

void YearClosing::mark(ClosingStep step)
{
    Database& master = m_store.master();
    db::Transaction tx(master);
    Dataset al(master, table(u"AliasData"));
    locateYear(al, m_company, m_year);
    al.edit();
    // CreateNewYear sets Alias_Post and CloseThisYear sets Alias_Close, in one master transaction.
    al.setValue(step == ClosingStep::CreateNewYear ? u"Alias_Post" : u"Alias_Close", true);
    al.post();
    if (step == ClosingStep::CreateNewYear) {
        // The next start opens the new year.
        Dataset comp(master, table(u"CompData"));
        comp.open();
        // If CompData lacks the company, the name is recorded blank.
        QString const name = comp.findKey({m_company}) ? comp.asString(u"Comp_AName") : QString();
        store::recordLastOpened(master, {m_company, name, m_nextYear});
    }
    tx.commit();
}

// Clears Alias_Close if it is set, otherwise Alias_Post; a year with neither flag is left
// unchanged and reported Open. After clearing Alias_Close, the state returned is the one yearState
// gives for the remaining Alias_Post.
YearState stepBackClosing(Database& master, int company, QString const& year)
{
    db::Transaction tx(master);
    Dataset al(master, table(u"AliasData"));
    locateYear(al, company, year);
    bool const closed = al.asBool(u"Alias_Close");
    if (closed || al.asBool(u"Alias_Post")) {
        al.edit();
        al.setValue(closed ? u"Alias_Close" : u"Alias_Post", false);
        al.post();
    }
    tx.commit();
    return closed ? store::yearState(al.asBool(u"Alias_Post"), false) : YearState::Open;
}

} // namespace orbalt::accounts
