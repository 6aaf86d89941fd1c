/*
 * Carries out the maintenance tool's repair work on a company year, and its login rule. Free
 * functions work on an open Database: rebuildOrder fixes the table sequence, and rebuildYear
 * creates missing tables, takes the monthly-sum triggers off, rebuilds each table, reinstalls the
 * triggers, re-applies the master's user passwords and ends with checkYear and checkStock. TAccDm
 * owns an owner session, the Store built on it and ActiveBooks on a data session. Its pack,
 * rebuild and mendStock run through withYearClosed, which closes the tool's own year connection,
 * opens a separate one through openForRepair and reopens the own one afterwards.
 */
#include "TAccDm.h"

#include "db/Dataset.h"
#include "db/Maintenance.h"
#include "db/MonthlySums.h"
#include "db/PasswordHash.h"
#include "db/Structure.h"
#include "db/SystemTables.h"
#include "schema/Schema.h"

#include <QSqlQuery>
#include <algorithm>

namespace orbalt::maintain {

using db::Database;
using db::EngineError;
using db::TableDef;

QList<TableDef> rebuildOrder()
{
    QList<TableDef> order;
    // Names compare case-insensitively and the first occurrence wins, so a table in both passes
    // keeps its accounting-pass position.
    auto add = [&](TableDef const& t) {
        if (std::none_of(order.begin(), order.end(), [&](TableDef const& o) { return o.name.compare(t.name, Qt::CaseInsensitive) == 0; }))
            order << t;
    };
    for (auto const* pass : {&schema::accountingPass(), &schema::stockPass()})
        for (auto const& name : *pass)
            add(schema::table(name));
    for (auto const& t : schema::yearTables())
        add(t);
    add(db::passwordsTable());
    add(db::recordLocksTable());
    return order;
}

namespace {

struct UserPassword {
    QString hash;
    int rights = 0;
};

QList<UserPassword> userPasswords(Database& db)
{
    QList<UserPassword> out;
    // Reads only user rows, in PwNo order; owner and read-only kinds are never read here.
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ? ORDER BY %5")
                              .arg(db.quote(u"PwHash"), db.quote(u"Rights"), db.quote(db::passwordsTable().name),
                                   db.quote(u"PwKind"), db.quote(u"PwNo")),
                          {db::PwKind::User}, db::Op::Read);
    while (db::nextRow(q))
        out.append({q.value(0).toString(), q.value(1).toInt()});
    return out;
}

} // namespace

int applyUserPasswords(Database& year, Database& master)
{
    QList<UserPassword> const wanted = userPasswords(master);
    if (wanted.isEmpty())
        return 0;   // a master without users would shut everyone out of the year
    QList<UserPassword> const had = userPasswords(year);
    // A hash carries its own salt, so the same password hashed twice differs: the year takes
    // the master's rows as they are, which also makes a second run change nothing.
    int added = 0;
    // Counts master rows that have no year row with the same hash and rights. Master {A/full,
    // B/read} against year {A/full} gives added = 1.
    for (auto const& w : wanted)
        if (std::none_of(had.begin(), had.end(), [&](UserPassword const& h) { return h.hash == w.hash && h.rights == w.rights; }))
            ++added;
    // Nothing is written only when every master row is present and the counts match. A year with
    // one extra user row (added 0, sizes 3 and 2) is still rewritten, and 0 is returned.
    if (added == 0 && had.size() == wanted.size())
        return 0;
    QString const table = year.quote(db::passwordsTable().name);
    db::Transaction tx(year);
    year.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table, year.quote(u"PwKind")), {db::PwKind::User}, db::Op::Delete);
    // Numbering continues after the highest PwNo left once user rows are gone, so new rows cannot
    // collide with owner or read-only rows. With those at 1 and 2, the users become 3, 4 and so
    // on.
    qint64 next = year.scalar(QStringLiteral("SELECT COALESCE(MAX(%1), 0) + 1 FROM %2").arg(year.quote(u"PwNo"), table)).toLongLong();
    // Values are bound by position as number, hash, rights and kind, so this depends on the
    // table's column order.
    for (auto const& w : wanted)
        year.exec(QStringLiteral("INSERT INTO %1 VALUES (?, ?, ?, ?)").arg(table), {next++, w.hash, w.rights, db::PwKind::User},
                  db::Op::Insert);
    tx.commit();
    return added;
}

QStringList checkYear(Database& year)
{
    QList<TableDef> const tables = rebuildOrder();
    // An empty list means the year passed the structure, the monthly-sum and the engine's
    // integrity checks.
    return db::structureProblems(year, tables) + db::checkMonthlySums(year, tables) + year.dialect().integrityProblems(year);
}

stock::StockCheckResult checkStock(Database& year, QStringList& problems)
{
    try {
        // An engine error becomes one problem line and a default result, so the rebuild report is
        // still returned.
        return stock::StockCheck::run(year);
    } catch (EngineError const& e) {
        problems << QStringLiteral("The stock check could not run: ") + e.message();
        return {};
    }
}

RebuildReport rebuildYear(Database& year, Database& master, db::Notifier& notifier, Progress const& progress)
{
    RebuildReport report;
    QList<TableDef> const order = rebuildOrder();
    // There is one step per table plus one for the passwords. With 10 tables, total is 11: done
    // runs 0 to 9, then 10 for the passwords, then 11 at the end, so progress is called 12 times.
    int const total = int(order.size()) + 1;
    auto step = [&](int done, QString const& table) {
        if (progress)
            progress(done, total, table);
    };
    // Busy tables are kept apart from real failures, so a caller can tell another program's lock
    // from an engine error. Both kinds are named to the notifier, and the work goes on.
    auto failed = [&](QString const& table, EngineError const& e) {
        if (e.code() == db::ErrorCode::TableBusy) {
            report.busy << table;
            notifier.error(QStringLiteral("Tabela ") + table + QStringLiteral(" is Busy!"));
        } else {
            report.failed << table + QStringLiteral(": ") + e.message();
            notifier.error(QStringLiteral("Tabela ") + table + QStringLiteral(" está com problemas!\n") + e.message());
        }
    };

    // Tables the year lacks are made together, so that each link finds its master.
    QList<TableDef> missing;
    // Existence is checked before anything is created, so missing also tells the loop below which
    // tables to skip.
    for (auto const& t : order)
        if (!year.dialect().tableExists(year, t.name))
            missing << t;
    if (!missing.isEmpty()) {
        try {
            // All missing tables are created in one call; if it throws, each of them is reported
            // with the same error.
            year.createTables(missing);
            for (auto const& t : missing)
                report.rebuilt << t.name;
        } catch (EngineError const& e) {
            for (auto const& t : missing)
                failed(t.name, e);
        }
    }

    // The journal's monthly sums are kept by triggers naming their table, which a rebuild swaps
    // for a new one: they come off first and go back with a refill once every table is done.
    QList<TableDef> sums;
    // This runs after creation, so a sums table created above also has its triggers dropped and
    // reinstalled.
    for (auto const& t : order)
        if (t.sums && year.dialect().tableExists(year, t.name))
            sums << t;
    for (auto const& t : sums)
        for (auto const& sql : year.dialect().dropSumsTriggerSql(t))
            year.exec(sql);

    for (int i = 0; i < order.size(); ++i) {
        TableDef const& t = order[i];
        step(i, t.name);
        // A table that was just created, or whose creation failed, is not rebuilt again.
        if (std::any_of(missing.begin(), missing.end(), [&](TableDef const& m) { return m.name == t.name; }))
            continue;
        try {
            // Each table is its own attempt: an error is recorded for that table and the loop
            // continues.
            year.dialect().rebuildTable(year, t);
            report.rebuilt << t.name;
        } catch (EngineError const& e) {
            failed(t.name, e);
        }
    }

    // Reinstalled only once every table is done, for each sums table found earlier, including one
    // whose rebuild failed.
    for (auto const& t : sums) {
        try {
            db::installMonthlySums(year, t);
        } catch (EngineError const& e) {
            failed(t.name, e);
        }
    }

    // This is the extra step counted in total, labelled with the passwords table.
    step(int(order.size()), db::passwordsTable().name);
    try {
        report.passwordsAdded = applyUserPasswords(year, master);
    } catch (EngineError const& e) {
        failed(db::passwordsTable().name, e);
    }
    // The checks see whatever state the year reached, so tables left busy or failed show up as
    // problems too.
    report.problems = checkYear(year);
    report.stock = checkStock(year, report.problems);
    step(total, {});
    return report;
}

void packYear(Database& year, Database& master, Progress const& progress)
{
    // The label is the database file on SQLite and the schema name on other engines.
    if (progress)
        progress(0, 2, year.location().backend == db::Backend::Sqlite ? year.location().path : year.location().schema);
    db::pack(year);
    if (progress)
        progress(1, 2, db::passwordsTable().name);
    // The count is not needed; a pack only needs the passwords present afterwards.
    applyUserPasswords(year, master);
    if (progress)
        progress(2, 2, {});
}

std::unique_ptr<Database> openForRepair(store::Store& store, db::Session& owner, int company, QString const& year,
                                        bool requireExclusive)
{
    auto const years = store.years(company);
    // A year the store does not list is refused before any alias is registered or connection made.
    if (std::none_of(years.begin(), years.end(), [&](store::YearRow const& y) { return y.year == year; }))
        throw store::StoreError(QStringLiteral("Year Does Not Exist!"));
    store.registerAllAliases();
    auto db = std::make_unique<Database>(QStringLiteral("MaintDB"), owner, &store.aliases());
    db->setAlias(store::DataRoot::aliasName(company, year));
    db->setExclusive(true);
    try {
        db->open();
    } catch (EngineError const& e) {
        // Only TableBusy with requireExclusive false falls back to a shared open. Any other error,
        // or busy under requireExclusive, propagates.
        if (requireExclusive || e.code() != db::ErrorCode::TableBusy)
            throw;
        db->setExclusive(false);
        db->open();
    }
    return db;
}

// ---- TAccDm ----------------------------------------------------------------------------------

TAccDm::TAccDm(store::Settings const& settings) : m_settings(settings), m_data(QStringLiteral("Session1_1"))
{
    // The owner session gets its password before the Store and ActiveBooks are built on the
    // sessions.
    m_owner.addPassword(m_settings.ownerPassword());
    m_store = std::make_unique<store::Store>(m_settings, m_owner);
    m_books = std::make_unique<store::ActiveBooks>(*m_store, m_data);
}

TAccDm::~TAccDm() = default;

bool TAccDm::checkPassword(QString const& typed)
{
    // Empty or over-long text is refused before any database is opened.
    if (typed.isEmpty() || typed.size() > db::MaxPasswordLength)
        return false;
    // A built-in key is refused even if a user row carries the same text.
    for (QString const& key : {m_settings.readOnlyPassword(), m_settings.ownerPassword(), m_settings.supervisorPassword()})
        if (typed == key)
            return false;

    Database& master = m_store->master();
    auto const last = lastUsedYear();
    // The last-used year decides when one exists; otherwise the master's rows decide.
    std::unique_ptr<Database> year = last ? m_store->openYear(last->company, last->year) : nullptr;
    Database& where = year ? *year : master;
    // Only full rights count, so a read-only user's password verifies but is still rejected.
    for (auto const& pw : userPasswords(where))
        if (pw.rights == int(db::Rights::Full) && db::verifyPassword(pw.hash, typed))
            return true;
    return false;
}

void TAccDm::acceptPassword(QString const& typed)
{
    auto const last = lastUsedYear();
    context().YearPosted = last && last->posted;
    context().YearClosed = last && last->closed;
    // A closed year gets the read-only password in place of the typed one; with no year, both
    // flags are false.
    m_books->installSessionPassword(context().YearClosed ? m_settings.readOnlyPassword() : typed);
}

std::optional<store::YearRow> TAccDm::lastUsedYear()
{
    // As the main window opens it: the pair the first row points at, else the first row.
    QList<store::YearRow> const years = m_store->years();
    if (years.isEmpty())
        return std::nullopt;
    auto const last = store::readLastOpened(m_store->master());
    auto row = std::find_if(years.begin(), years.end(),
                            [&](store::YearRow const& y) { return last && y.company == last->compNo && y.year == last->year; });
    // Falls back to the first row when nothing was recorded or the recorded pair no longer exists.
    return row != years.end() ? *row : years.first();
}

void TAccDm::openLastUsed()
{
    m_books->openLastUsed(QStringLiteral("Opening Company"));
}

QString TAccDm::title() const
{
    return m_books->caption() + QString(12, u' ') + QStringLiteral("Orbalt Data Maintenance");
}

bool TAccDm::deactivateClosingYear()
{
    auto& ctx = context();
    db::Dataset al(m_store->master(), schema::table(u"AliasData"));
    al.open();
    // If the row is not found, or Alias_Close is already false, nothing changes.
    if (!al.locate({QStringLiteral("Alias_CN"), QStringLiteral("Alias_Year")}, {ctx.ActiveCompNo, ctx.ActiveYear})
        || !al.asBool(u"Alias_Close"))
        return false;
    al.edit();
    al.setValue(u"Alias_Close", false);
    al.post();
    ctx.YearClosed = false;
    // Alias_Post is only read back from the row, never changed here.
    ctx.YearPosted = al.asBool(u"Alias_Post");
    return true;
}

template <typename F>
auto TAccDm::withYearClosed(bool exclusive, F work)
{
    if (!m_books->hasYear())
        throw store::StoreError(QStringLiteral("No company year is open"));
    // The tool's own connection would count as another user of the year.
    Database& own = m_books->AccDB();
    // Its destructor runs on a normal return and on an exception alike, so the own connection is
    // reopened either way.
    struct Reopen {
        Database& db;
        bool wasOpen;
        ~Reopen()
        {
            if (wasOpen)
                try {
                    db.open();
                } catch (...) {
                    // The next command that needs the year says why it cannot open.
                }
        }
    } reopen{own, own.isOpen()};
    own.close();
    // year is declared after reopen, so the repair connection is destroyed before Reopen reopens
    // the tool's own one.
    auto year = openForRepair(*m_store, m_owner, context().ActiveCompNo, context().ActiveYear, exclusive);
    return work(*year);
}

void TAccDm::pack(Progress const& progress)
{
    // Exclusive is required: while another program has the year, openForRepair throws TableBusy
    // instead of packing a shared database.
    withYearClosed(true, [&](Database& year) {
        packYear(year, m_store->master(), progress);
        return 0;
    });
}

RebuildReport TAccDm::rebuild(db::Notifier& notifier, Progress const& progress)
{
    // The shared fallback is allowed here, so busy tables are reported instead of the whole
    // rebuild being refused.
    return withYearClosed(false, [&](Database& year) { return rebuildYear(year, m_store->master(), notifier, progress); });
}

stock::StockCheck::Mended TAccDm::mendStock()
{
    return withYearClosed(false, [&](Database& year) { return stock::StockCheck::mend(year); });
}

} // namespace orbalt::maintain
