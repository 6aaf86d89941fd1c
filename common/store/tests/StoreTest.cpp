// Companies, years, aliases and passwords on a real data root in a temporary folder.
#include "store/Store.h"

#include "db/Dataset.h"
#include "schema/Schema.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include "QtPrinters.h"

#include <gtest/gtest.h>

using namespace orbalt;
using store::Store;
using store::StoreError;

namespace {

struct StoreFixture : ::testing::Test {
    QTemporaryDir tmp;
    QString root() const { return tmp.filePath(QStringLiteral("Data")); }

    void SetUp() override
    {
        qputenv("ORBALT_CONFIG_DIR", tmp.filePath(QStringLiteral("config")).toLocal8Bit());
        qunsetenv("ORBALT_DATA_ROOT");
        db::Session owner;
        Store(store::Settings(root()), owner).init();
    }

    // A store acting with one presented password.
    std::unique_ptr<Store> storeAs(QString const& password)
    {
        sessions.push_back(std::make_unique<db::Session>());
        sessions.back()->addPassword(password);
        return std::make_unique<Store>(store::Settings(root()), *sessions.back());
    }

    std::vector<std::unique_ptr<db::Session>> sessions;
};

QString refusal(std::function<void()> f)
{
    try {
        f();
    } catch (StoreError const& e) {
        return e.message();
    }
    return {};
}

} // namespace

TEST_F(StoreFixture, AddYearBuildsFolderAliasAndEveryTable)
{
    auto st = storeAs(QStringLiteral("7593"));
    st->addCompany(1, QStringLiteral("Alpha Trading"));
    st->addYear(1, QStringLiteral("2004"));

    QString dbPath = root() + QStringLiteral("/1/2004/year.db");
    ASSERT_TRUE(QFileInfo::exists(dbPath));
    auto loc = st->aliases().resolve(QStringLiteral("a12004"));   // names compare without case
    ASSERT_TRUE(loc.has_value());
    EXPECT_EQ(loc->path, dbPath);

    db::Database year(QStringLiteral("AccDB"), *sessions.back(), &st->aliases());
    year.setAlias(QStringLiteral("A12004"));
    year.open();
    QStringList tables = year.dialect().tableNames(year);
    for (auto const& t : schema::yearTables())
        EXPECT_TRUE(tables.contains(t.name)) << t.name.toStdString();
    QSqlQuery idx = year.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND name = 'MVoucher_VNo'"));
    EXPECT_TRUE(idx.next());

    auto rows = st->years(1);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].alias, QStringLiteral("A12004"));
    EXPECT_FALSE(rows[0].posted);
    EXPECT_FALSE(rows[0].closed);
}

TEST_F(StoreFixture, RefusalsChangeNothing)
{
    auto st = storeAs(QStringLiteral("7593"));
    st->addCompany(1, QStringLiteral("Alpha"));
    st->addYear(1, QStringLiteral("2004"));
    QFile marker(root() + QStringLiteral("/1/2004/keep.txt"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();

    struct Case { const char* what; std::function<void()> op; QString message; };
    const Case cases[] = {
        {"existing year", [&] { st->addYear(1, QStringLiteral("2004")); }, QStringLiteral("Year Already Exist!")},
        {"missing year", [&] { st->deleteYear(1, QStringLiteral("2005")); }, QStringLiteral("Year Does Not Exist!")},
        {"unknown company", [&] { st->addYear(7, QStringLiteral("2004")); }, QStringLiteral("Company 7 does not exist")},
        {"year not four digits", [&] { st->addYear(1, QStringLiteral("04")); }, QStringLiteral("A year has four digits, e.g. 2004")},
        {"existing company", [&] { st->addCompany(1, QStringLiteral("Again")); }, QStringLiteral("Company 1 already exists")},
        {"company number too long", [&] { st->addCompany(123456, QStringLiteral("Big")); },
         QStringLiteral("A company number is a whole number from 1 to 99999")},
    };
    for (auto const& c : cases)
        EXPECT_EQ(refusal(c.op), c.message) << c.what;
    EXPECT_EQ(st->years().size(), 1);
    EXPECT_EQ(st->companies().size(), 1);
    EXPECT_TRUE(marker.exists());
    EXPECT_FALSE(QFileInfo::exists(root() + QStringLiteral("/7")));
    EXPECT_EQ(refusal([&] { st->init(); }).isEmpty(), false);
}

TEST_F(StoreFixture, DeleteYearRemovesRowFolderAndAliasButKeepsTheCompany)
{
    auto st = storeAs(QStringLiteral("7593"));
    st->addCompany(3, QStringLiteral("Gamma"));
    st->addYear(3, QStringLiteral("2010"));
    st->addYear(3, QStringLiteral("2011"));
    st->deleteYear(3, QStringLiteral("2010"));
    EXPECT_FALSE(QFileInfo::exists(root() + QStringLiteral("/3/2010")));
    EXPECT_TRUE(QFileInfo::exists(root() + QStringLiteral("/3/2011/year.db")));
    EXPECT_FALSE(st->aliases().isAlias(QStringLiteral("A32010")));
    EXPECT_TRUE(st->aliases().isAlias(QStringLiteral("A32011")));
    EXPECT_EQ(st->years(3).size(), 1);
    EXPECT_TRUE(st->companyExists(3));
}

TEST_F(StoreFixture, ReadOnlyPasswordReadsButChangesNothing)
{
    storeAs(QStringLiteral("7593"))->addCompany(1, QStringLiteral("Alpha"));
    auto ro = storeAs(QStringLiteral("quirk"));
    EXPECT_EQ(ro->companies().size(), 1);
    try {
        ro->addCompany(2, QStringLiteral("Beta"));
        ADD_FAILURE() << "read-only password added a company";
    } catch (db::EngineError const& e) {
        EXPECT_EQ(e.code(), db::ErrorCode::ReadOnly);
    }
    try {
        storeAs(QStringLiteral("7594"))->companies();
        ADD_FAILURE() << "wrong password opened the master database";
    } catch (db::EngineError const& e) {
        EXPECT_EQ(e.code(), db::ErrorCode::InvalidPassword);
    }
}

TEST_F(StoreFixture, ExistingAliasesKeepTheirPathAtRegistration)
{
    auto st = storeAs(QStringLiteral("7593"));
    st->addCompany(1, QStringLiteral("Alpha"));
    st->addYear(1, QStringLiteral("2004"));
    st->addYear(1, QStringLiteral("2005"));
    // Another workstation: its registry has one stale entry and misses the other.
    st->aliases().removeAlias(QStringLiteral("A12005"));
    st->aliases().removeAlias(QStringLiteral("A12004"));
    st->aliases().createAlias(QStringLiteral("a12004"), {db::Backend::Sqlite, QStringLiteral("/elsewhere/year.db"), {}, {}});
    EXPECT_EQ(st->registerAllAliases(), 1);
    EXPECT_EQ(st->aliases().resolve(QStringLiteral("A12004"))->path, QStringLiteral("/elsewhere/year.db"));
    EXPECT_EQ(st->aliases().resolve(QStringLiteral("A12005"))->path, root() + QStringLiteral("/1/2005/year.db"));
}

TEST_F(StoreFixture, AddedPasswordOpensEveryDatabaseWithItsRights)
{
    auto st = storeAs(QStringLiteral("7593"));
    st->addCompany(1, QStringLiteral("Alpha"));
    st->addYear(1, QStringLiteral("2004"));
    st->addPassword(QStringLiteral("clerk-2"), db::Rights::ReadOnly);
    st->addPassword(QStringLiteral("clerk-2"), db::Rights::ReadOnly);   // no duplicate row
    st->addYear(1, QStringLiteral("2005"));                             // the template has it too

    for (QString path : {root() + QStringLiteral("/master.db"), root() + QStringLiteral("/1/2004/year.db"),
                         root() + QStringLiteral("/1/2005/year.db")}) {
        db::Session s;
        s.addPassword(QStringLiteral("clerk-2"));
        db::Database d(QStringLiteral("Check"), s);
        d.setLocation({db::Backend::Sqlite, path, {}, {}});
        d.open();
        EXPECT_EQ(d.rights(), db::Rights::ReadOnly) << path.toStdString();
        EXPECT_EQ(d.scalar(QStringLiteral("SELECT count(*) FROM Passwords")).toInt(), 4) << path.toStdString();
    }
}
