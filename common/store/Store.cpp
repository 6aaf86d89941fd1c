/*
 * Manages one data root's books: the master database, the empty-year template and one database per
 * company year. Their locations are SQLite files under the data root, or schemas on a PostgreSQL
 * server, chosen from the settings. The master is opened lazily and cached. Companies live in its
 * CompData table and years in its AliasData table. A year is made from the template, and its alias
 * is registered in the per-workstation registry. Password changes are made in the master first,
 * then in the template and every year, each in its own transaction.
 */
#include "Store.h"

#include "MasterUpgrade.h"
#include "Migration.h"
#include "WriteAccess.h"

#include "db/DataFiles.h"
#include "db/Dataset.h"
#include "db/MonthlySums.h"
#include "db/PasswordHash.h"
#include "db/SystemTables.h"
#include "schema/Schema.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QSqlQuery>
#include <QSqlRecord>

namespace orbalt::store {

using db::Database;
using db::Dataset;
using db::EngineError;

namespace {

using schema::table;

} // namespace

// One registry file for the config folder, shared by every data root; the registry keeps a section
// per root.
QString Store::aliasRegistryPath()
{
    return Settings::configDir() + QStringLiteral("/aliases.ini");
}

// The registry gets this root and backend, so aliases resolve only to this root's databases.
Store::Store(Settings const& settings, db::Session& session)
    : m_settings(settings),
      m_session(session),
      m_paths(settings.dataRoot()),
      m_aliases(aliasRegistryPath(), settings.dataRoot(), settings.backend(), settings.pgConnection())
{
}

Store::~Store() = default;

namespace {

// PgSchemaPrefix of orbalt.ini (ORBALT_PG_SCHEMA_PREFIX overrides) goes before every schema
// name, so that data roots with books of their own share one server database; empty keeps
// `komaster`, `emptydata` and the alias names as they are.
QString pgSchemaPrefix(Settings const& s)
{
    // The environment variable wins over the ini. An empty prefix is valid, because the pattern's
    // group is optional.
    QString prefix = qEnvironmentVariable("ORBALT_PG_SCHEMA_PREFIX");
    if (prefix.isEmpty())
        prefix = QSettings(s.iniPath(), QSettings::IniFormat).value(QStringLiteral("PgSchemaPrefix")).toString();
    // Empty, or a lower-case letter followed by at most 29 letters, digits or underscores: 30
    // characters at most. The error shows only the first 40 characters.
    static QRegularExpression const fit(QStringLiteral("^([a-z][a-z0-9_]{0,29})?$"));
    if (!fit.match(prefix).hasMatch())
        throw StoreError(QStringLiteral("PgSchemaPrefix \"%1\" is not usable: up to 30 lower-case letters, digits and _, "
                                        "beginning with a letter").arg(prefix.left(40)));
    return prefix;
}

// The prefix is read again on every call, from the environment and the ini file. The schema is the
// prefix plus the lower-cased name: prefix "shop_2_" with alias "A12004" gives "shop_2_a12004".
db::DbLocation pgLocation(Settings const& s, QString const& schema)
{
    if (s.pgConnection().isEmpty())
        throw StoreError(QStringLiteral("Backend=postgresql needs a PgConnection setting (or ORBALT_PG)"));
    return db::DbLocation{db::Backend::Postgres, {}, s.pgConnection(), pgSchemaPrefix(s) + schema.toLower()};
}

// A schema prefix made from the data root's folder name: "/srv/Shop 2/" gives "shop_2_".
QString suggestedPrefix(QString const& root)
{
    // Every character other than a-z or 0-9 becomes '_', and that includes letters outside ASCII.
    // A name not starting with a letter gets 'b' in front: "9 Shop" gives "b9_shop_". At most 20
    // characters are kept before the '_', so the result fits the 30-character rule above.
    QString name;
    for (QChar c : QFileInfo(root).fileName().toLower())
        name += (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ? c : QChar(u'_');
    if (name.isEmpty() || !(name[0] >= u'a' && name[0] <= u'z'))
        name.prepend(u'b');
    return name.left(20) + u'_';
}

} // namespace

db::DbLocation Store::masterLocation() const
{
    // Postgres: schema "komaster", prefixed. SQLite: master.db directly under the data root.
    if (m_settings.backend() == db::Backend::Postgres)
        return pgLocation(m_settings, QStringLiteral("komaster"));
    return {db::Backend::Sqlite, m_paths.masterDbPath(), {}, {}};
}

db::DbLocation Store::templateLocation() const
{
    if (m_settings.backend() == db::Backend::Postgres)
        return pgLocation(m_settings, QStringLiteral("emptydata"));
    return {db::Backend::Sqlite, m_paths.emptyDataDbPath(), {}, {}};
}

db::DbLocation Store::yearLocation(int company, QString const& year) const
{
    // The schema uses the year text as given. The SQLite folder uses the year read as a number.
    if (m_settings.backend() == db::Backend::Postgres)
        return pgLocation(m_settings, DataRoot::aliasName(company, year));
    return {db::Backend::Sqlite, m_paths.yearDbPath(company, year), {}, {}};
}

db::Session Store::ownerSession() const
{
    // A fresh session carrying only the owner password from the settings.
    db::Session owner(QStringLiteral("Owner"));
    owner.addPassword(m_settings.ownerPassword());
    return owner;
}

bool Store::isInitialised() const
{
    // Only the master counts: a root with just a template is not initialised.
    return Database::exists(masterLocation());
}

// Only hashes are stored, so each row is verified against the text. A row with the same rights and
// a matching password counts as present, whatever its kind. A new row takes the highest PwNo plus
// one, or 1 in an empty table.
void Store::addPasswordRow(Database& db, QString const& password, db::Rights rights, QString const& kind)
{
    auto const& pw = db::passwordsTable();
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1, %2 FROM %3").arg(db.quote(u"PwHash"), db.quote(u"Rights"), db.quote(pw.name)));
    while (db::nextRow(q))
        if (q.value(1).toInt() == int(rights) && db::verifyPassword(q.value(0).toString(), password))
            return;   // already there
    qint64 next = db.scalar(QStringLiteral("SELECT COALESCE(MAX(%1), 0) + 1 FROM %2").arg(db.quote(u"PwNo"), db.quote(pw.name))).toLongLong();
    db.exec(QStringLiteral("INSERT INTO %1 VALUES (?, ?, ?, ?)").arg(db.quote(pw.name)),
            {next, db::hashPassword(password), int(rights), kind}, db::Op::Insert);
}

void Store::createDatabase(db::DbLocation const& location, QList<db::TableDef> const& tables)
{
    // Opened with the owner session, whatever session the Store itself was given.
    db::Session owner = ownerSession();
    Database db(QStringLiteral("Create"), owner);
    db.setLocation(location);
    db.create();
    db.createTables(tables);
    // Both password rows go in one transaction: the read-only key and the first user, with full
    // rights.
    db::Transaction tx(db);
    addPasswordRow(db, m_settings.readOnlyPassword(), db::Rights::ReadOnly, db::PwKind::ReadOnly);
    addPasswordRow(db, m_settings.firstUserPassword(), db::Rights::Full, db::PwKind::User);
    tx.commit();
    db.close();
}

void Store::init()
{
    // The PostgreSQL case is checked first, so a shared server gets the message that suggests a
    // prefix built from this root's folder name.
    if (isInitialised() && m_settings.backend() == db::Backend::Postgres)
        throw StoreError(QStringLiteral("The server already holds books in schema %1 (another data root's, or this one's): "
                                        "to keep this data root's books apart set PgSchemaPrefix in %2 (for example "
                                        "PgSchemaPrefix=%3) or give it a database of its own in PgConnection; nothing was written")
                             .arg(masterLocation().schema, m_settings.iniPath(), suggestedPrefix(m_paths.root())));
    if (isInitialised())
        throw StoreError(QStringLiteral("The data root %1 is already initialised").arg(m_paths.root()));
    if (!db::makeDataPath(m_paths.root()) || !QFileInfo(m_paths.root()).isWritable())
        throw StoreError(QStringLiteral("Cannot write to the data root %1").arg(m_paths.root()));
    try {
        // The template is made before the master. Because the master's existence is what marks the
        // root as initialised, an interrupted init never looks finished.
        Database::destroy(templateLocation());   // left over from an interrupted init
        createDatabase(templateLocation(), schema::yearTables());
        createDatabase(masterLocation(), schema::masterTables());
    } catch (...) {
        // A half-made data root would refuse the next init; leave nothing behind.
        Database::destroy(masterLocation());
        Database::destroy(templateLocation());
        throw;
    }
    // Made for either backend.
    db::makeDataPath(m_paths.sqlFilesDir());
    // Remove, then create: createAlias leaves an existing name unchanged, so this makes the
    // aliases point at the new locations.
    m_aliases.removeAlias(MasterAlias);
    m_aliases.createAlias(MasterAlias, masterLocation());
    m_aliases.removeAlias(EmptyDataAlias);
    m_aliases.createAlias(EmptyDataAlias, templateLocation());
}

Database& Store::master()
{
    // m_master is set only after the migration check and the upgrade succeed. If they throw,
    // nothing is cached and the next call tries again.
    if (!m_master) {
        if (!isInitialised())
            throw StoreError(QStringLiteral("There is no data at %1 (run init first)").arg(m_paths.root()));
        auto db = std::make_unique<Database>(QStringLiteral("AccMasterDb"), m_session);
        db->setLocation(masterLocation());
        db->open();
        requireFinishedMigration(*db);
        upgradeMaster(*db);
        m_master = std::move(db);
    }
    return *m_master;
}

bool Store::companyExists(int no)
{
    Database& m = master();
    return m.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?").arg(m.quote(u"CompData"), m.quote(u"Comp_No")),
                    {no}).toInt() > 0;
}

void Store::addCompany(int no, QString const& name)
{
    // Bounds are inclusive: 1 and 99999 are accepted, 0 and 100000 refused.
    if (no <= 0 || no > 99999)
        throw StoreError(QStringLiteral("A company number is a whole number from 1 to 99999"));
    if (name.trimmed().isEmpty())
        throw StoreError(QStringLiteral("A company needs a name"));
    if (companyExists(no))
        throw StoreError(QStringLiteral("Company %1 already exists").arg(no));
    Dataset comp(master(), table(u"CompData"));
    comp.open();
    comp.insert();
    comp.setValue(u"Comp_No", no);
    comp.setValue(u"Comp_AName", name.trimmed());
    comp.post();
}

QList<CompanyRow> Store::companies()
{
    QList<CompanyRow> out;
    Dataset comp(master(), table(u"CompData"));
    comp.open();
    // first() returns false on an empty table, so the loop adds nothing there.
    for (bool ok = comp.first(); ok && !comp.eof(); ok = comp.next())
        out.append({int(comp.asInt(u"Comp_No")), comp.asString(u"Comp_AName"), comp.asString(u"Comp_Addr")});
    return out;
}

QList<YearRow> Store::years(std::optional<int> company)
{
    QList<YearRow> out;
    Dataset al(master(), table(u"AliasData"));
    // Without a company every year of every company is listed; with one, a bound parameter filters
    // AliasData.
    if (company)
        al.setFilter(QStringLiteral("Alias_CN = :cn"), {{QStringLiteral("cn"), *company}});
    al.open();
    for (bool ok = al.first(); ok && !al.eof(); ok = al.next())
        out.append({int(al.asInt(u"Alias_CN")), al.asString(u"Alias_Year"), al.asString(u"Alias_Name"),
                    al.asBool(u"Alias_Post"), al.asBool(u"Alias_Close")});
    return out;
}

// Used only for PostgreSQL. All the template's password rows are read into memory before the year
// exists, and its hashes are copied unchanged.
void Store::createYearFromTemplate(db::DbLocation const& target)
{
    // The template's tables come from the definitions; its passwords are copied as they are.
    db::Session owner = ownerSession();
    Database templ(QStringLiteral("EmptyData"), owner);
    templ.setLocation(templateLocation());
    templ.open();
    auto const& pw = db::passwordsTable();
    QList<QVariantList> rows;
    {
        QSqlQuery q = templ.exec(QStringLiteral("SELECT %1, %2, %3, %4 FROM %5")
                                     .arg(templ.quote(u"PwNo"), templ.quote(u"PwHash"), templ.quote(u"Rights"),
                                          templ.quote(u"PwKind"), templ.quote(pw.name)));
        while (db::nextRow(q))
            rows.append({q.value(0), q.value(1), q.value(2), q.value(3)});
    }
    Database year(QStringLiteral("NewYear"), owner);
    year.setLocation(target);
    year.create();
    try {
        // Tables and passwords in one transaction: a year database either has its tables or
        // nothing that an interrupted Add Year could leave half made.
        db::Transaction tx(year);
        year.createTables(schema::yearTables());
        // Any rows already in the new year's password table are cleared, so the year holds exactly
        // the template's rows.
        year.exec(QStringLiteral("DELETE FROM %1").arg(year.quote(pw.name)), {}, db::Op::Delete);
        for (auto const& r : rows)
            year.exec(QStringLiteral("INSERT INTO %1 VALUES (?, ?, ?, ?)").arg(year.quote(pw.name)), r, db::Op::Insert);
        tx.commit();
    } catch (...) {
        year.close();
        // The target is closed before it is destroyed, and the error is then passed on.
        Database::destroy(target);
        throw;
    }
}

void Store::addYear(int company, QString const& year)
{
    // Exactly four ASCII digits; "04" or "２００４" are refused.
    bool digits = year.size() == 4 && std::all_of(year.begin(), year.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!digits)
        throw StoreError(QStringLiteral("A year has four digits, e.g. 2004"));
    if (!companyExists(company))
        throw StoreError(QStringLiteral("Company %1 does not exist").arg(company));
    Dataset al(master(), table(u"AliasData"));
    al.open();
    if (al.locate({QStringLiteral("Alias_CN"), QStringLiteral("Alias_Year")}, {company, year}))
        throw StoreError(QStringLiteral("Year Already Exist!"));
    // Without the template a year would have no tables at all.
    if (!Database::exists(templateLocation()))
        throw StoreError(QStringLiteral("The empty data template is missing"));
    // For SQLite the year is a file copy of the template folder. -wal and -shm files are skipped;
    // hidden files are included.
    bool const sqlite = m_settings.backend() == db::Backend::Sqlite;
    QDir templ(m_paths.emptyDataDir());
    QStringList files;
    if (sqlite)
        for (auto const& f : templ.entryList(QDir::Files | QDir::Hidden))
            if (!f.endsWith(u"-wal") && !f.endsWith(u"-shm"))
                files << f;

    QString const alias = DataRoot::aliasName(company, year);
    QString const dir = m_paths.yearDir(company, year);
    db::DbLocation const target = yearLocation(company, year);
    // Remembered so that rollback removes only a folder this call created.
    bool dirExisted = QFileInfo::exists(dir);
    QStringList copied;
    // The AliasData row is committed only after the files and the alias are in place.
    db::Transaction tx(master());
    try {
        // The row first: a concurrent Add Year of the same year stops at its key before
        // anything below touches the year's place.
        al.insert();
        al.setValue(u"Alias_CN", company);
        al.setValue(u"Alias_Name", alias);
        al.setValue(u"Alias_Year", year);
        al.post();
        // Runs after the row is posted, so two concurrent Add Years never both move aside or drop
        // the same place.
        discardLeftovers(target);
        if (!db::makeDataPath(dir))
            throw StoreError(QStringLiteral("Cannot create the folder %1").arg(dir));
        for (auto const& f : files) {
            QString target = dir + u'/' + f;
            if (QFileInfo::exists(target))
                continue;   // never overwrite data that is already there
            // Only files this call created go into copied, so rollback never removes files that
            // were already there.
            bool const made = QFile::copy(templ.filePath(f), target);
            if (made)
                copied << target;
            if (!made || !db::closeToOthers(target))
                throw StoreError(QStringLiteral("Cannot copy %1 into %2").arg(templ.filePath(f), dir));
        }
        if (!sqlite)
            createYearFromTemplate(target);
        // Remove, then create, so an alias left over at another location is replaced.
        m_aliases.removeAlias(alias);
        m_aliases.createAlias(alias, target);
        tx.commit();
    } catch (...) {
        // Rollback: the copied files are removed and the server schema is dropped. The folder is
        // removed only if it did not exist before; rmdir succeeds only on an empty folder.
        for (auto const& f : copied)
            QFile::remove(f);
        if (!sqlite)
            Database::destroy(target);
        if (!dirExisted)
            QDir().rmdir(dir);
        throw;
    }
}

void Store::discardLeftovers(db::DbLocation const& target)
{
    // No row holds this year, so a database at its place is what an interrupted Delete Year
    // left (its row goes first), or a folder put back by hand: never the new year's books.
    // A file is moved aside whole, with its -wal (replayed into the template's copy it would
    // bring rows back); a server schema is what Delete Year was dropping, so it is dropped.
    if (target.backend != db::Backend::Sqlite) {
        Database::destroy(target);   // refuses with the engine's error
        return;
    }
    // One stamp for all four files, so a moved database keeps its -wal and -journal beside it
    // under matching names.
    QString const stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmsszzz"));
    for (QString suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")}) {
        QString const from = target.path + suffix;
        if (!QFileInfo::exists(from))
            continue;
        QString aside = QStringLiteral("%1.removed-%2%3").arg(target.path, stamp, suffix);
        // On a clash a counter is added, starting at 2: "year.db.removed-<stamp>-2-wal".
        for (int n = 2; QFileInfo::exists(aside); ++n)
            aside = QStringLiteral("%1.removed-%2-%3%4").arg(target.path, stamp).arg(n).arg(suffix);
        if (!QFile::rename(from, aside))
            throw StoreError(QStringLiteral("Cannot move aside %1, left by a deleted year").arg(from));
    }
}

void Store::deleteYear(int company, QString const& year)
{
    Dataset al(master(), table(u"AliasData"));
    al.open();
    // The row is located before any change, so an unknown year changes nothing.
    if (!al.locate({QStringLiteral("Alias_CN"), QStringLiteral("Alias_Year")}, {company, year}))
        throw StoreError(QStringLiteral("Year Does Not Exist!"));
    writableYear(*this, company, year);   // a closed year's books are never deleted
    // The alias name is read before the row is removed.
    QString alias = al.asString(u"Alias_Name");
    // The row goes first: without it no program opens the year, and Add Year moves aside
    // whatever files are left. The alias follows at once; one left by an interruption here
    // is skipped at start-up.
    al.remove();
    m_aliases.removeAlias(alias);
    QStringList left;
    // A failed drop of the server schema is collected rather than thrown, so the files and folder
    // are still tried.
    if (m_settings.backend() != db::Backend::Sqlite) {
        try {
            Database::destroy(yearLocation(company, year));
        } catch (EngineError const& e) {
            left << QStringLiteral("schema %1 (%2)").arg(yearLocation(company, year).schema, e.message());
        }
    }
    QDir dir(m_paths.yearDir(company, year));
    if (dir.exists()) {
        // Only files are removed. A subfolder makes rmdir fail, and that is then reported.
        for (auto const& f : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            QFile file(dir.filePath(f));
            if (!file.remove())
                left << QStringLiteral("%1 (%2)").arg(file.fileName(), file.errorString());
        }
        // The folder is kept when anything was left, so the leftovers stay where the message says.
        if (left.isEmpty() && !dir.rmdir(dir.absolutePath()))
            left << QStringLiteral("the folder %1").arg(dir.absolutePath());
    }
    // Thrown after the row and alias are already gone: the year is deleted for every program even
    // though the error is raised.
    if (!left.isEmpty())
        throw StoreError(QStringLiteral("Year %1 of company %2 is deleted from the list, but this could not be removed: %3; "
                                        "remove it by hand")
                             .arg(year).arg(company).arg(left.join(QStringLiteral(", "))));
}

std::unique_ptr<Database> Store::openYear(int company, QString const& year)
{
    // The master's list is checked first, so a year the registry knows but the master does not is
    // refused.
    auto const all = years(company);
    if (std::none_of(all.begin(), all.end(), [&](YearRow const& y) { return y.year == year; }))
        throw StoreError(QStringLiteral("company %1 has no year %2").arg(company).arg(year));
    // Run on every open, so the registry follows the years the master lists, including ones added
    // on other workstations.
    registerAllAliases();
    // Opened by alias through the registry, which is its resolver, with the Store's own session.
    auto db = std::make_unique<Database>(QStringLiteral("AccDB"), m_session, &m_aliases);
    db->setAlias(DataRoot::aliasName(company, year));
    db->open();
    upgradeYear(*db);
    return db;
}

void upgradeYear(Database& year)
{
    // A read-only connection is left as it is and opens without the monthly-sum tables.
    if (year.isReadOnly())
        return;
    QList<db::TableDef> missing, outdated;
    // Only tables with monthly sums are considered. A table that is missing is created; one whose
    // triggers are missing or of an older form has its sums reinstalled.
    for (auto const& t : schema::yearTables())
        if (t.sums && !year.dialect().tableExists(year, t.name))
            missing << t;
        else if (t.sums && !year.dialect().sumsTriggersPresent(year, t))
            outdated << t;   // kept by triggers of an older form
    if (missing.isEmpty() && outdated.isEmpty())
        return;
    // A failure is logged and the year still opens; the next open tries again.
    try {
        if (!missing.isEmpty())
            year.createTables(missing);
        for (auto const& t : outdated)
            db::installMonthlySums(year, t);
    } catch (EngineError const& e) {
        // Another program may be adding it at this moment.
        qWarning("Year %s keeps reading its whole journal: %s", qPrintable(year.name()), qPrintable(e.message()));
    }
}

void upgradeMaster(Database& master)
{
    if (master.isReadOnly())
        return;
    // Columns added to a master table since the master was made.
    auto missing = [&](db::TableDef const& t) {
        // On PostgreSQL the table and column names are looked up in lower case. An empty record
        // means the table is absent, and then no columns are reported missing: tables are never
        // created here.
        QSqlRecord const have = master.connection().record(master.location().backend == db::Backend::Postgres ? t.name.toLower() : t.name);
        QList<db::FieldDef> out;
        if (have.isEmpty())
            return out;
        for (auto const& f : t.fields)
            if (have.indexOf(master.location().backend == db::Backend::Postgres ? f.name.toLower() : f.name) < 0)
                out << f;
        return out;
    };
    if (std::none_of(schema::masterTables().begin(), schema::masterTables().end(), [&](auto const& t) { return !missing(t).isEmpty(); }))
        return;
    // All added columns go in one transaction, so a failure leaves the master with its earlier
    // columns only.
    try {
        db::Transaction tx(master);
        for (auto const& t : schema::masterTables())
            for (auto const& f : missing(t))
                master.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                                .arg(master.quote(t.name), master.quote(f.name), master.dialect().columnType(f)));
        tx.commit();
    } catch (EngineError const& e) {
        // Another workstation may be adding them at this moment.
        qWarning("The master keeps its earlier columns: %s", qPrintable(e.message()));
    }
}

int Store::registerAllAliases()
{
    // Returns how many aliases were newly created. Existing aliases at other locations are left
    // alone, because createAlias keeps them.
    int added = 0;
    for (auto const& y : years()) {
        db::DbLocation const place = yearLocation(y.company, y.year);
        // A server's schema follows from the settings alone: one registered under another
        // schema prefix is put right.
        if (auto known = m_aliases.resolve(y.alias); known && known->backend == db::Backend::Postgres
            && place.backend == db::Backend::Postgres && known->schema != place.schema
            && known->schema.endsWith(y.alias.toLower()))
            m_aliases.removeAlias(y.alias);
        if (m_aliases.createAlias(y.alias, place))
            ++added;
    }
    return added;
}

namespace {

struct PasswordMatch {
    qint64 no = 0;
    db::Rights rights = db::Rights::None;
};

// The user rows of one database whose password is the given text.
QList<PasswordMatch> userRowsOf(Database& db, QString const& password)
{
    QList<PasswordMatch> found;
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5 = ?")
                              .arg(db.quote(u"PwNo"), db.quote(u"PwHash"), db.quote(u"Rights"),
                                   db.quote(db::passwordsTable().name), db.quote(u"PwKind")),
                          {db::PwKind::User}, db::Op::Read);
    while (db::nextRow(q))
        if (db::verifyPassword(q.value(1).toString(), password))
            found.append({q.value(0).toLongLong(), db::Rights(q.value(2).toInt())});
    return found;
}

void deleteRows(Database& db, QList<PasswordMatch> const& rows)
{
    for (auto const& r : rows)
        db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(db.quote(db::passwordsTable().name), db.quote(u"PwNo")),
                {r.no}, db::Op::Delete);
}

} // namespace

// The first-user password is not among the refused keys: it may be chosen again.
void Store::checkNewPassword(QString const& password) const
{
    if (password.isEmpty())
        throw StoreError(QStringLiteral("A password cannot be empty"));
    if (password.size() > db::MaxPasswordLength)
        throw StoreError(QStringLiteral("A password has at most %1 characters: the login never matches a longer one")
                             .arg(db::MaxPasswordLength));
    // Compared exactly, case included.
    for (QString const& key : {m_settings.ownerPassword(), m_settings.readOnlyPassword(), m_settings.supervisorPassword()})
        if (password == key)
            throw StoreError(QStringLiteral("That text is one of the built-in keys, never a user's password"));
}

void Store::changeEveryDatabase(std::function<void(Database&)> const& masterChange, std::function<void(Database&)> const& change)
{
    {
        // The master's change is committed first. If it throws, no other database is touched.
        db::Transaction tx(master());
        masterChange(master());
        tx.commit();
    }
    QList<db::DbLocation> places{templateLocation()};
    QStringList names{EmptyDataAlias};
    for (auto const& y : years()) {
        places << yearLocation(y.company, y.year);
        names << y.alias;
    }
    QStringList failed;
    // Each database has its own transaction, and a missing one is skipped. An engine error is
    // collected and the rest still run; any other exception stops the loop. A partial change is
    // therefore possible, and the message names where it failed.
    for (int i = 0; i < places.size(); ++i) {
        if (!Database::exists(places[i]))
            continue;
        Database db(QStringLiteral("Password"), m_session);
        db.setLocation(places[i]);
        try {
            db.open();
            db::Transaction tx(db);
            change(db);
            tx.commit();
        } catch (EngineError const& e) {
            failed << QStringLiteral("%1 (%2)").arg(names[i], e.message());
        }
    }
    if (!failed.isEmpty())
        throw StoreError(QStringLiteral("The passwords were not changed in: %1").arg(failed.join(QStringLiteral(", "))));
}

void Store::addPassword(QString const& password, db::Rights rights)
{
    checkNewPassword(password);
    // The same change runs everywhere. Because addPasswordRow skips a row already present, running
    // it again after a partial failure fills in only the gaps.
    auto add = [&](Database& db) { addPasswordRow(db, password, rights, db::PwKind::User); };
    changeEveryDatabase(add, add);
}

QList<PasswordRow> Store::passwords()
{
    // Read from the master only, ordered by PwNo.
    QList<PasswordRow> out;
    Database& m = master();
    QSqlQuery q = m.exec(QStringLiteral("SELECT %1, %2, %3 FROM %4 ORDER BY %1")
                             .arg(m.quote(u"PwNo"), m.quote(u"PwKind"), m.quote(u"Rights"), m.quote(db::passwordsTable().name)),
                         {}, db::Op::Read);
    while (db::nextRow(q))
        out.append({q.value(0).toLongLong(), q.value(1).toString(), db::Rights(q.value(2).toInt())});
    return out;
}

void Store::changePassword(QString const& old, QString const& replacement, std::optional<db::Rights> rights)
{
    // Only the replacement is checked; the old text just has to match on the master.
    checkNewPassword(replacement);
    replacePassword(old, &replacement, rights);
}

void Store::removePassword(QString const& password)
{
    replacePassword(password, nullptr, std::nullopt);
}

void Store::replacePassword(QString const& password, QString const* replacement, std::optional<db::Rights> rights)
{
    // Set by the master's change, which runs first, so every other database gets the same rights.
    db::Rights newRights = db::Rights::None;
    auto onMaster = [&](Database& m) {
        QList<PasswordMatch> const rows = userRowsOf(m, password);
        if (rows.isEmpty())
            throw StoreError(QStringLiteral("No user password matches; nothing was changed"));
        if (replacement && *replacement != password && !userRowsOf(m, *replacement).isEmpty())
            throw StoreError(QStringLiteral("That password is in use already; nothing was changed"));
        bool const wasFull = std::any_of(rows.begin(), rows.end(), [](PasswordMatch const& r) { return r.rights == db::Rights::Full; });
        // Without given rights, the new row is Full if any matched row was Full, and ReadOnly
        // otherwise.
        newRights = rights.value_or(wasFull ? db::Rights::Full : db::Rights::ReadOnly);
        qint64 const full = m.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ? AND %3 = ?")
                                         .arg(m.quote(db::passwordsTable().name), m.quote(u"PwKind"), m.quote(u"Rights")),
                                     {db::PwKind::User, int(db::Rights::Full)}).toLongLong();
        // Full user rows that would remain. Example: two Full rows, one of them matching, leaves 1
        // and the change is allowed. One Full row, matching, removed or turned ReadOnly, leaves 0
        // with no replacement keeping Full, so it is refused.
        qint64 const fullLeft = full - std::count_if(rows.begin(), rows.end(), [](PasswordMatch const& r) { return r.rights == db::Rights::Full; });
        bool const keepsFull = replacement && newRights == db::Rights::Full;
        if (fullLeft == 0 && !keepsFull)
            throw StoreError(QStringLiteral("This is the last password with full rights: add another one first; nothing was changed"));
        deleteRows(m, rows);
        if (replacement)
            addPasswordRow(m, *replacement, newRights, db::PwKind::User);
    };
    // The other databases run no checks: they drop whatever rows match there and add the
    // replacement with the rights decided on the master.
    changeEveryDatabase(onMaster, [&](Database& db) {
        deleteRows(db, userRowsOf(db, password));
        if (replacement)
            addPasswordRow(db, *replacement, newRights, db::PwKind::User);
    });
}

} // namespace orbalt::store
