/*
 * Builds a complete data root for one test. The constructor points the process environment at the
 * place's config folder and engine, then initialises the master database through a throwaway
 * session. Later calls create sessions, stores and open databases, and the root owns all of them
 * until it is destroyed.
 */
#include "TestDataRoot.h"

#include "store/DataRoot.h"

namespace orbalt::test {

TestDataRoot::TestDataRoot(QString const& engine) : m_engine(engine), m_place(engine)
{
    qputenv("ORBALT_CONFIG_DIR", configDir().toLocal8Bit());
    qunsetenv("ORBALT_DATA_ROOT");
    if (backendOf(engine) == db::Backend::Postgres) {
        qputenv("ORBALT_BACKEND", "postgresql");
        qputenv("ORBALT_PG", m_place.connInfo().toLocal8Bit());
    } else {
        qunsetenv("ORBALT_BACKEND");
        qunsetenv("ORBALT_PG");
    }
    // A temporary session is enough for init; it and its store end with the constructor.
    db::Session owner;
    store::Store(store::Settings(path()), owner).init();
}

TestDataRoot::~TestDataRoot()
{
    // Databases go first, since each holds its store's master session and a pointer to its alias
    // table.
    m_databases.clear();
    m_stores.clear();
}

store::Store& TestDataRoot::storeAs(QString const& password)
{
    // Each call adds a new session and store; the unique_ptrs keep earlier returned references
    // valid as the vectors grow.
    m_sessions.push_back(std::make_unique<db::Session>());
    m_sessions.back()->addPassword(password);
    m_stores.push_back(std::make_unique<store::Store>(store::Settings(path()), *m_sessions.back()));
    return *m_stores.back();
}

void TestDataRoot::addCompanyYear(int company, QString const& year, QString const& name)
{
    auto& st = storeAs(QStringLiteral("7593"));
    if (!st.companyExists(company))
        st.addCompany(company, name);
    st.addYear(company, year);
}

db::Database& TestDataRoot::open(QString const& alias, QString const& password)
{
    auto& st = storeAs(password);
    m_databases.push_back(std::make_unique<db::Database>(alias, st.master().session(), &st.aliases()));
    auto& d = *m_databases.back();
    // The master alias is matched case-insensitively and opened at the store's master location;
    // any other alias is looked up through the store's aliases.
    if (alias.compare(store::MasterAlias, Qt::CaseInsensitive) == 0)
        d.setLocation(st.masterLocation());
    else
        d.setAlias(alias);
    d.open();
    return d;
}

} // namespace orbalt::test
