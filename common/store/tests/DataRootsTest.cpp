// Several data roots served by one config folder (a second tree, a copy of the books): each
// program reaches the databases of the root it was given, never another root's.
#include "store/ActiveContext.h"
#include "store/Store.h"

#include "TestEngines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <gtest/gtest.h>

using namespace orbalt;

namespace {

class DataRootsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("ORBALT_CONFIG_DIR", m_place.dirPath(QStringLiteral("config")).toLocal8Bit());
        qunsetenv("ORBALT_DATA_ROOT");
        qunsetenv("ORBALT_BACKEND");
        qunsetenv("ORBALT_PG");
        m_owner.addPassword(QStringLiteral("7593"));
    }

    QString rootPath(QString const& name) const { return m_place.dirPath(name); }

    store::Store& storeOn(QString const& name)
    {
        m_stores.push_back(std::make_unique<store::Store>(store::Settings(rootPath(name)), m_owner));
        return *m_stores.back();
    }

    // A root with company 1, year 2004, whose books carry one cost centre named after the root.
    void makeRoot(QString const& name)
    {
        auto& st = storeOn(name);
        st.init();
        st.addCompany(1, QStringLiteral("Company of ") + name);
        st.addYear(1, QStringLiteral("2004"));
        store::recordLastOpened(st.master(), {1, QStringLiteral("Company of ") + name, QStringLiteral("2004")});
        st.openYear(1, QStringLiteral("2004"))
            ->exec(QStringLiteral("INSERT INTO CostData (Cost_No, Cost_AName) VALUES (1, ?)"), {name}, db::Op::Insert);
    }

    static QString costCentre(db::Database& books)
    {
        return books.scalar(QStringLiteral("SELECT Cost_AName FROM CostData WHERE Cost_No = 1")).toString();
    }

    // Which root's books a program on `name` opens, by the store and by the start-up.
    void expectOwnBooks(QString const& name)
    {
        auto& st = storeOn(name);
        auto books = st.openYear(1, QStringLiteral("2004"));
        EXPECT_EQ(books->location().path, rootPath(name) + QStringLiteral("/1/2004/year.db"));
        EXPECT_EQ(costCentre(*books), name);
        books.reset();

        db::Session data;
        data.addPassword(QStringLiteral("7593"));
        store::ActiveBooks active(st, data);
        active.openLastUsed(QStringLiteral("Opening Company"));
        EXPECT_EQ(active.AccDB().location().path, rootPath(name) + QStringLiteral("/1/2004/year.db"));
        EXPECT_EQ(costCentre(active.AccDB()), name);
        for (auto const& loc : st.aliases().aliases())
            EXPECT_TRUE(loc.path.startsWith(rootPath(name) + u'/')) << loc.path.toStdString();
    }

    orbalt::test::TestPlace m_place{QStringLiteral("sqlite")};
    db::Session m_owner;
    std::vector<std::unique_ptr<store::Store>> m_stores;
};

} // namespace

TEST_F(DataRootsTest, EachRootOpensItsOwnBooks)
{
    makeRoot(QStringLiteral("A"));
    makeRoot(QStringLiteral("B"));   // the same company and year, registered last
    expectOwnBooks(QStringLiteral("A"));
    expectOwnBooks(QStringLiteral("B"));
    // An alias of this root cannot be pointed at another root's database.
    EXPECT_THROW(storeOn(QStringLiteral("A")).aliases().createAlias(QStringLiteral("A12005"),
                                                                    storeOn(QStringLiteral("B")).yearLocation(1, QStringLiteral("2004"))),
                 db::EngineError);
}

TEST_F(DataRootsTest, ACopiedRootOpensTheCopy)
{
    makeRoot(QStringLiteral("A"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), rootPath(QStringLiteral("A")), rootPath(QStringLiteral("C"))}), 0);
    // The copy's books are told apart from the original's.
    storeOn(QStringLiteral("C")).openYear(1, QStringLiteral("2004"))
        ->exec(QStringLiteral("UPDATE CostData SET Cost_AName = 'C'"), {}, db::Op::Update);
    expectOwnBooks(QStringLiteral("C"));
    expectOwnBooks(QStringLiteral("A"));
}

// Registries written before they were kept per root held absolute paths of whichever root
// registered last; only what lies inside the current root is taken from them.
TEST_F(DataRootsTest, OlderRegistriesNeverLeadToAnotherRoot)
{
    makeRoot(QStringLiteral("B"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), rootPath(QStringLiteral("B")), rootPath(QStringLiteral("A"))}), 0);
    storeOn(QStringLiteral("A")).openYear(1, QStringLiteral("2004"))
        ->exec(QStringLiteral("UPDATE CostData SET Cost_AName = 'A'"), {}, db::Op::Update);
    m_stores.clear();
    QFile::remove(store::Store::aliasRegistryPath());
    {
        QSettings old(store::Store::aliasRegistryPath(), QSettings::IniFormat);
        auto entry = [&](QString const& name, QString const& path) {
            old.setValue(QStringLiteral("Aliases/") + name.toUpper(), QStringList{name, QStringLiteral("sqlite"), path});
        };
        entry(QStringLiteral("A12004"), rootPath(QStringLiteral("B")) + QStringLiteral("/1/2004/year.db"));
        entry(QStringLiteral("KoMaster"), rootPath(QStringLiteral("B")) + QStringLiteral("/master.db"));
        entry(QStringLiteral("A12010"), rootPath(QStringLiteral("A")) + QStringLiteral("/1/2010/year.db"));
    }
    auto& st = storeOn(QStringLiteral("A"));
    EXPECT_FALSE(st.aliases().isAlias(QStringLiteral("A12004")));
    EXPECT_FALSE(st.aliases().isAlias(QStringLiteral("KoMaster")));
    ASSERT_TRUE(st.aliases().isAlias(QStringLiteral("A12010")));   // inside this root: kept
    EXPECT_EQ(st.aliases().resolve(QStringLiteral("A12010"))->path, rootPath(QStringLiteral("A")) + QStringLiteral("/1/2010/year.db"));
    expectOwnBooks(QStringLiteral("A"));
}

// Data roots with books of their own on one PostgreSQL database: a second root that would land
// in the first one's schemas is refused before it writes anything, with the fix named; with a
// schema prefix each root keeps its own books.
TEST(DataRootsOnOneServer, SchemasNeverCollide)
{
    if (qEnvironmentVariableIsEmpty("ORBALT_TEST_PG"))
        GTEST_SKIP() << "no PostgreSQL server for this run";
    test::TestPlace place(QStringLiteral("postgresql"));
    QString const config = place.dirPath(QStringLiteral("config"));
    qputenv("ORBALT_CONFIG_DIR", config.toLocal8Bit());
    qputenv("ORBALT_BACKEND", "postgresql");
    qputenv("ORBALT_PG", place.connInfo().toLocal8Bit());
    qunsetenv("ORBALT_DATA_ROOT");
    db::Session owner;
    owner.addPassword(QStringLiteral("7593"));
    auto initialise = [&](QString const& root, QByteArray const& prefix) -> QString {
        qputenv("ORBALT_PG_SCHEMA_PREFIX", prefix);
        try {
            store::Store(store::Settings(place.dirPath(root)), owner).init();
        } catch (store::StoreError const& e) {
            return e.message();
        }
        return {};
    };
    struct Case {
        const char* root;
        QByteArray prefix;
        QString said;   // empty: initialised
    };
    Case const cases[] = {
        {"Office", "", {}},
        {"Shop 2", "",
         QStringLiteral("The server already holds books in schema komaster (another data root's, or this one's): to keep this "
                        "data root's books apart set PgSchemaPrefix in %1/orbalt.ini (for example PgSchemaPrefix=shop_2_) or give "
                        "it a database of its own in PgConnection; nothing was written").arg(config)},
        {"Shop 2", "Shop-2",
         QStringLiteral("PgSchemaPrefix \"Shop-2\" is not usable: up to 30 lower-case letters, digits and _, beginning with a letter")},
        {"Shop 2", "shop_2_", {}},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(initialise(QString::fromUtf8(c.root), c.prefix), c.said) << c.root << " " << c.prefix.constData();
        if (!c.said.isEmpty())
            EXPECT_FALSE(QFileInfo::exists(place.dirPath(QString::fromUtf8(c.root)))) << "nothing written for " << c.root;
    }

    qputenv("ORBALT_PG_SCHEMA_PREFIX", "shop_2_");
    store::Store shop(store::Settings(place.dirPath(QStringLiteral("Shop 2"))), owner);
    shop.addCompany(1, QStringLiteral("Shop"));
    shop.addYear(1, QStringLiteral("2004"));
    EXPECT_EQ(shop.yearLocation(1, QStringLiteral("2004")).schema, QStringLiteral("shop_2_a12004"));
    EXPECT_EQ(shop.openYear(1, QStringLiteral("2004"))->location().schema, QStringLiteral("shop_2_a12004"));

    qunsetenv("ORBALT_PG_SCHEMA_PREFIX");
    store::Store office(store::Settings(place.dirPath(QStringLiteral("Office"))), owner);
    EXPECT_TRUE(office.companies().isEmpty());
    EXPECT_FALSE(db::Database::exists(office.yearLocation(1, QStringLiteral("2004"))));
    EXPECT_EQ(shop.companies().size(), 1);
    qunsetenv("ORBALT_BACKEND");
    qunsetenv("ORBALT_PG");
}
