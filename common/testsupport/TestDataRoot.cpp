#include "TestDataRoot.h"

#include "store/DataRoot.h"

namespace orbalt::test {

::testing::internal::ParamGenerator<QString> engines()
{
    std::vector<QString> list{QStringLiteral("sqlite")};
    if (!qEnvironmentVariable("ORBALT_TEST_PG").isEmpty())
        list.push_back(QStringLiteral("postgresql"));
    return ::testing::ValuesIn(list);
}

std::string engineName(::testing::TestParamInfo<QString> const& info)
{
    return info.param.toStdString();
}

TestDataRoot::TestDataRoot(QString const& engine) : m_engine(engine)
{
    qputenv("ORBALT_CONFIG_DIR", configDir().toLocal8Bit());
    qunsetenv("ORBALT_DATA_ROOT");
    if (engine != u"sqlite")
        throw std::runtime_error("engine not available in this build: " + engine.toStdString());
    db::Session owner;
    store::Store(store::Settings(path()), owner).init();
}

TestDataRoot::~TestDataRoot()
{
    m_databases.clear();
    m_stores.clear();
}

store::Store& TestDataRoot::storeAs(QString const& password)
{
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
    if (alias.compare(store::MasterAlias, Qt::CaseInsensitive) == 0)
        d.setLocation({db::Backend::Sqlite, st.paths().masterDbPath(), {}, {}});
    else
        d.setAlias(alias);
    d.open();
    return d;
}

} // namespace orbalt::test
