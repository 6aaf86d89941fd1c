// Companies, years, aliases and passwords on a real data root in a temporary folder.
#include "store/Store.h"

#include "db/Dataset.h"
#include "schema/Schema.h"

#include "HeldFile.h"
#include "TestDataRoot.h"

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

// The fixture is run once per engine name. sqlite() is true only for the "sqlite" parameter,
// root_() gives the data root folder used for file checks, and storeAs hands out a pointer to a
// Store held by root().
class StoreFixture : public orbalt::test::EngineTest {
protected:
    QString root_() { return root().path(); }
    store::Store* storeAs(QString const& password) { return &root().storeAs(password); }
    bool sqlite() const { return GetParam() == u"sqlite"; }
};

// Returns the StoreError message, or an empty string when f completes without throwing. Any other
// exception passes through to the test.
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

TEST_P(StoreFixture, AddYearBuildsFolderAliasAndEveryTable)
{
    auto st = storeAs(QStringLiteral("7593"));
    st->addCompany(1, QStringLiteral("Alpha Trading"));
    st->addYear(1, QStringLiteral("2004"));

    ASSERT_TRUE(db::Database::exists(st->yearLocation(1, QStringLiteral("2004"))));
    // The company/year/year.db file is checked only on SQLite. On PostgreSQL the year is checked
    // through its location alone.
    if (sqlite())
        EXPECT_TRUE(QFileInfo::exists(root_() + QStringLiteral("/1/2004/year.db")));
    auto loc = st->aliases().resolve(QStringLiteral("a12004"));   // names compare without case
    ASSERT_TRUE(loc.has_value());
    EXPECT_EQ(*loc, st->yearLocation(1, QStringLiteral("2004")));

    db::Database& year = root().open(QStringLiteral("A12004"));
    for (auto const& t : schema::yearTables())
        EXPECT_TRUE(year.dialect().tableExists(year, t.name)) << t.name.toStdString();
    // The new year carries the template's passwords: the read-only one opens it read-only.
    EXPECT_EQ(root().open(QStringLiteral("A12004"), QStringLiteral("quirk")).rights(), db::Rights::ReadOnly);

    auto rows = st->years(1);
    ASSERT_EQ(rows.size(), 1);
    // An alias is "A" followed by the company and year numbers; company 1 and year 2004 give
    // A12004, and company 3 and year 2010 give A32010 further down.
    EXPECT_EQ(rows[0].alias, QStringLiteral("A12004"));
    EXPECT_FALSE(rows[0].posted);
    EXPECT_FALSE(rows[0].closed);
}

TEST_P(StoreFixture, RefusalsChangeNothing)
{
    auto st = storeAs(QStringLiteral("7593"));
    st->addCompany(1, QStringLiteral("Alpha"));
    st->addYear(1, QStringLiteral("2004"));
    // A marker file in the existing year's folder shows that no refused call touches that folder.
    QFile marker(root_() + QStringLiteral("/1/2004/keep.txt"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();

    struct Case { const char* what; std::function<void()> op; QString message; };
    // Each case's StoreError message is compared word for word.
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
    // After all six refusals there is still one year and one company.
    EXPECT_EQ(st->years().size(), 1);
    EXPECT_EQ(st->companies().size(), 1);
    EXPECT_TRUE(marker.exists());
    // No folder is made for the unknown company 7.
    EXPECT_FALSE(QFileInfo::exists(root_() + QStringLiteral("/7")));
    // init on a root that is already set up is refused with some message.
    EXPECT_EQ(refusal([&] { st->init(); }).isEmpty(), false);
}

TEST_P(StoreFixture, DeleteYearRemovesRowFolderAndAliasButKeepsTheCompany)
{
    auto st = storeAs(QStringLiteral("7593"));
    st->addCompany(3, QStringLiteral("Gamma"));
    st->addYear(3, QStringLiteral("2010"));
    st->addYear(3, QStringLiteral("2011"));
    st->deleteYear(3, QStringLiteral("2010"));
    EXPECT_FALSE(QFileInfo::exists(root_() + QStringLiteral("/3/2010")));
    EXPECT_FALSE(db::Database::exists(st->yearLocation(3, QStringLiteral("2010"))));
    EXPECT_TRUE(db::Database::exists(st->yearLocation(3, QStringLiteral("2011"))));
    EXPECT_FALSE(st->aliases().isAlias(QStringLiteral("A32010")));
    EXPECT_TRUE(st->aliases().isAlias(QStringLiteral("A32011")));
    EXPECT_EQ(st->years(3).size(), 1);
    // Deleting the last-but-one year leaves the company row in place.
    EXPECT_TRUE(st->companyExists(3));
}

// A file that cannot be removed is named; the year is gone from the list and the alias with it,
// and the year can be added again once the file is removed by hand.
TEST_P(StoreFixture, DeleteYearNamesWhatItCouldNotRemove)
{
    auto st = storeAs(QStringLiteral("7593"));
    st->addCompany(3, QStringLiteral("Gamma"));
    QString const folder = root_() + QStringLiteral("/3/2010");
    struct Case {
        const char* file;     // in the year's folder
        bool sqliteOnly;
    };
    // year.db is a file only on SQLite, so that case runs only there. notes.txt is a stray file
    // that neither engine made.
    const Case cases[] = {{"year.db", true}, {"notes.txt", false}};
    for (auto const& c : cases) {
        if (c.sqliteOnly && !sqlite())
            continue;
        st->addYear(3, QStringLiteral("2010"));
        QString const path = folder + u'/' + QString::fromUtf8(c.file);
        // notes.txt does not exist after addYear and is created here, while year.db already exists
        // on SQLite.
        if (!QFileInfo::exists(path)) {
            QFile stray(path);
            ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
        }
        {
            // The inner scope makes the file removable again when held is destroyed, before it is
            // deleted by hand below.
            test::HeldFile held(path);
            if (!held.held())
                GTEST_SKIP() << "this file system cannot hold a file";
            // The message names the file's path and the system's removal error, and the row and
            // alias are still removed.
            EXPECT_EQ(refusal([&] { st->deleteYear(3, QStringLiteral("2010")); }),
                      QStringLiteral("Year 2010 of company 3 is deleted from the list, but this could not be removed: "
                                     "%1 (%2); remove it by hand").arg(path, held.removeError()))
                << c.file;
            EXPECT_TRUE(st->years(3).isEmpty()) << c.file;
            EXPECT_FALSE(st->aliases().isAlias(QStringLiteral("A32010"))) << c.file;
            EXPECT_TRUE(QFileInfo::exists(path)) << c.file;
        }
        QFile::remove(path);
        // Once the stray file is gone, the same year can be added and then deleted completely,
        // folder included.
        st->addYear(3, QStringLiteral("2010"));
        EXPECT_EQ(st->years(3).size(), 1) << c.file;
        st->deleteYear(3, QStringLiteral("2010"));
        EXPECT_FALSE(QFileInfo::exists(folder)) << c.file;
    }
}

TEST_P(StoreFixture, ReadOnlyPasswordReadsButChangesNothing)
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

TEST_P(StoreFixture, ExistingAliasesKeepTheirPathAtRegistration)
{
    auto st = storeAs(QStringLiteral("7593"));
    st->addCompany(1, QStringLiteral("Alpha"));
    st->addYear(1, QStringLiteral("2004"));
    st->addYear(1, QStringLiteral("2005"));
    // Another workstation: its registry has one stale entry and misses the other.
    st->aliases().removeAlias(QStringLiteral("A12005"));
    st->aliases().removeAlias(QStringLiteral("A12004"));
    db::DbLocation stale = st->yearLocation(9, QStringLiteral("1999"));
    // The stale entry reuses the name in lower case and points at company 9, year 1999.
    st->aliases().createAlias(QStringLiteral("a12004"), stale);
    // Only the missing A12005 is registered, so the count is 1. The entry named a12004 keeps its
    // stale location, because names match without case.
    EXPECT_EQ(st->registerAllAliases(), 1);
    EXPECT_EQ(*st->aliases().resolve(QStringLiteral("A12004")), stale);
    EXPECT_EQ(*st->aliases().resolve(QStringLiteral("A12005")), st->yearLocation(1, QStringLiteral("2005")));
}

TEST_P(StoreFixture, AddedPasswordOpensEveryDatabaseWithItsRights)
{
    auto st = storeAs(QStringLiteral("7593"));
    st->addCompany(1, QStringLiteral("Alpha"));
    st->addYear(1, QStringLiteral("2004"));
    st->addPassword(QStringLiteral("clerk-2"), db::Rights::ReadOnly);
    st->addPassword(QStringLiteral("clerk-2"), db::Rights::ReadOnly);   // no duplicate row
    st->addYear(1, QStringLiteral("2005"));                             // the template has it too

    for (QString alias : {QStringLiteral("KoMaster"), QStringLiteral("A12004"), QStringLiteral("A12005")}) {
        db::Database& d = root().open(alias, QStringLiteral("clerk-2"));
        EXPECT_EQ(d.rights(), db::Rights::ReadOnly) << alias.toStdString();
        // Four password rows are found in the master, in the year that existed before the password
        // was added, and in the year added after it, which takes the row from the template. The
        // second addPassword call adds no row.
        EXPECT_EQ(d.scalar(QStringLiteral("SELECT count(*) FROM Passwords")).toInt(), 4) << alias.toStdString();
    }
}

// Delete Year removes the row first, then the files (or the schema), then the alias; a crash
// between the steps leaves the deleted books where the year is added again. The new year
// starts from the template all the same.
TEST_P(StoreFixture, AddYearAfterAnInterruptedDeleteStartsEmpty)
{
    auto st = storeAs(QStringLiteral("7593"));
    st->addCompany(1, QStringLiteral("Alpha"));
    QString const year = QStringLiteral("2004");
    db::DbLocation const loc = st->yearLocation(1, year);
    // This removes only the master's row for the year and leaves its database or schema in place.
    auto removeRow = [&] {
        st->master().exec(QStringLiteral("DELETE FROM AliasData WHERE Alias_CN = 1 AND Alias_Year = '2004'"), {}, db::Op::Delete);
    };
    struct Case {
        const char* what;
        bool sqliteOnly;
        std::function<void(QByteArray const& wal)> interrupt;   // wal: the books' journal, taken while open
    };
    const Case cases[] = {
        {"row gone, database left", false, [&](QByteArray const&) { removeRow(); }},
        {"row gone, database file gone, its -wal left", true,
         [&](QByteArray const& wal) {
             removeRow();
             QFile::remove(loc.path);
             QFile f(loc.path + QStringLiteral("-wal"));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(wal);
         }},
        {"row and database gone, alias left", false,
         [&](QByteArray const&) {
             st->deleteYear(1, year);
             st->aliases().createAlias(QStringLiteral("A12004"), loc);
         }},
    };
    for (auto const& c : cases) {
        if (c.sqliteOnly && !sqlite())
            continue;
        st->addYear(1, year);
        QByteArray wal;
        {
            // The books are opened in an inner scope. On SQLite the -wal is read while the
            // connection is still open, so it holds the inserted row before closing can fold it
            // into the file.
            auto books = st->openYear(1, year);
            books->exec(QStringLiteral("INSERT INTO CostData (Cost_No, Cost_AName) VALUES (7, 'deleted books')"), {}, db::Op::Insert);
            if (sqlite()) {
                QFile f(loc.path + QStringLiteral("-wal"));
                ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.what;
                wal = f.readAll();
            }
        }
        c.interrupt(wal);

        // The year.db.removed-* files are counted before re-adding, so that only the ones this
        // round sets aside are measured.
        QStringList const asideBefore = QFileInfo(loc.path).dir().entryList({QStringLiteral("year.db.removed-*")});
        st->addYear(1, year);
        auto books = st->openYear(1, year);
        // The row with Cost_No 7 must not come back in the re-added year.
        EXPECT_EQ(books->scalar(QStringLiteral("SELECT count(*) FROM CostData")).toInt(), 0) << c.what;
        // What was left is kept aside, never brought back and never lost.
        if (sqlite() && !QString::fromLatin1(c.what).contains(u"alias"))
            EXPECT_GT(QFileInfo(loc.path).dir().entryList({QStringLiteral("year.db.removed-*")}).size(), asideBefore.size()) << c.what;
        if (sqlite()) {
            // quick_check shows the new file is sound even where an old -wal lay beside it.
            EXPECT_EQ(books->scalar(QStringLiteral("PRAGMA quick_check")).toString(), QStringLiteral("ok")) << c.what;
        }
        // books is released before deleteYear so no handle from this test is open on the year when
        // it is removed.
        books.reset();
        st->deleteYear(1, year);
    }
}

// Every test above runs once per engine from engines(), named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, StoreFixture, orbalt::test::engines(), orbalt::test::engineName);
