// The open company and year: start-up opening, activation, previous year, caption.
#include "store/ActiveContext.h"

#include "QtPrinters.h"
#include "TestDataRoot.h"
#include "db/Dataset.h"
#include "db/EngineError.h"
#include "schema/Schema.h"

#include <gtest/gtest.h>

using namespace orbalt;
using orbalt::store::ActiveBooks;

namespace {

using schema::table;

// Finds the AliasData row for the company and year in the master database and rewrites its posted
// and closed flags. If no row matches, ASSERT_TRUE returns from this void helper only, and the
// test goes on without the flags set.
void setYearFlags(db::Database& master, int company, QString const& year, bool posted, bool closed)
{
    db::Dataset al(master, table(u"AliasData"));
    al.open();
    ASSERT_TRUE(al.locate({"Alias_CN", "Alias_Year"}, {company, year}));
    al.edit();
    al.setValue(u"Alias_Post", posted);
    al.setValue(u"Alias_Close", closed);
    al.post();
}

// A data session as the accounting program has it after a login with 7593.
class ActiveBooksTest : public orbalt::test::EngineTest {
protected:
    // Builds the store and the books on first use, so a test can add companies and years to the
    // data root before anything opens it. The session gets the login password before the store is
    // made, and the context's SessionPassword is set to match, as a login leaves it.
    ActiveBooks& books()
    {
        if (!m_books) {
            m_session.addPassword(QStringLiteral("7593"));
            m_store = std::make_unique<store::Store>(store::Settings(root().path()), m_session);
            m_books = std::make_unique<ActiveBooks>(*m_store, m_session);
            m_books->context().SessionPassword = QStringLiteral("7593");
        }
        return *m_books;
    }
    // The books go before the store they were built on, and both go before the base teardown runs.
    void TearDown() override
    {
        m_books.reset();
        m_store.reset();
        EngineTest::TearDown();
    }

    // The start-up, and the notes it wrote.
    QStringList notesOfStart()
    {
        // A lambda given to qInstallMessageHandler must convert to a plain function pointer, so it
        // cannot capture. This static is pointed at each call's own local list instead.
        static QStringList* notes = nullptr;
        QStringList said;
        notes = &said;
        // Restore puts back the previous handler when the function leaves, even if openLastUsed
        // throws, so later tests log as usual.
        struct Restore {
            QtMessageHandler before;
            ~Restore() { qInstallMessageHandler(before); }
        } restore{qInstallMessageHandler([](QtMsgType type, QMessageLogContext const&, QString const& text) {
            // Only warnings are kept. Messages of any other type are dropped while this handler is
            // installed.
            if (type == QtWarningMsg)
                *notes << text;
        })};
        books().openLastUsed(QStringLiteral("Opening Company"));
        return said;
    }

    db::Session m_session;
    std::unique_ptr<store::Store> m_store;
    std::unique_ptr<ActiveBooks> m_books;
};

// With no AliasData rows, start-up falls back to company 1 under the given name and opens no year
// database. The caption is then the name, the spacing and an empty alias.
TEST_P(ActiveBooksTest, EmptyAliasTableOpensTheOpeningCompanyWithoutBooks)
{
    books().openLastUsed(QStringLiteral("Opening Company"));
    auto const& ctx = books().context();
    EXPECT_EQ(ctx.ActiveCompNo, 1);
    EXPECT_EQ(ctx.ActiveCompName, "Opening Company");
    EXPECT_TRUE(ctx.ActiveAlias.isEmpty());
    EXPECT_TRUE(ctx.PrevAlias.isEmpty());
    EXPECT_FALSE(books().hasYear());
    EXPECT_FALSE(books().AccDB().isOpen());
    EXPECT_FALSE(books().AccDBP().isOpen());
    EXPECT_EQ(books().caption(), QStringLiteral("Opening Company        "));
}

TEST_P(ActiveBooksTest, StartOpensTheLastOpenedYearAndItsPreviousYearWhenItExists)
{
    root().addCompanyYear(1, "2004", "Alpha Trading");
    root().addCompanyYear(1, "2005", "Alpha Trading");
    store::recordLastOpened(books().AccMasterDb(), {1, "Alpha Trading", "2005"});

    books().openLastUsed(QStringLiteral("Opening Company"));
    auto const& ctx = books().context();
    EXPECT_EQ(ctx.ActiveCompNo, 1);
    EXPECT_EQ(ctx.ActiveYear, "2005");
    // The alias is "A", the company number and the year: company 1 and year 2005 give A12005, and
    // the year before gives A12004.
    EXPECT_EQ(ctx.ActiveAlias, "A12005");
    EXPECT_EQ(ctx.PrevAlias, "A12004");
    EXPECT_TRUE(books().AccDB().isOpen());
    EXPECT_TRUE(books().AccDBP().isOpen());
    EXPECT_EQ(books().caption(), QStringLiteral("Alpha Trading        A12005"));
}

TEST_P(ActiveBooksTest, MissingPreviousYearAliasGivesFalseAndLeavesAccDBPUnbound)
{
    root().addCompanyYear(1, "2004", "Alpha Trading");
    store::recordLastOpened(books().AccMasterDb(), {1, "Alpha Trading", "2004"});

    books().openLastUsed(QStringLiteral("Opening Company"));
    // With no row for year 2003, PrevAlias takes NoPrevAlias and the previous-year database is
    // never opened.
    EXPECT_EQ(books().context().PrevAlias, store::NoPrevAlias);
    EXPECT_FALSE(books().hasPrevYear());
    EXPECT_TRUE(books().AccDB().isOpen());
    EXPECT_FALSE(books().AccDBP().isOpen());
}

// A Delete Year stopped after its row went keeps the alias of a year that no longer exists:
// start-up passes over it with a note instead of opening what is gone.
TEST_P(ActiveBooksTest, StaleAliasOfADeletedPreviousYearIsSkippedWithANote)
{
    root().addCompanyYear(1, "2004", "Alpha Trading");
    root().addCompanyYear(1, "2005", "Alpha Trading");
    store::recordLastOpened(books().AccMasterDb(), {1, "Alpha Trading", "2005"});
    store::Store& st = books().store();
    // The location is read while the row still exists. Then the row and the database are removed,
    // while the alias stays registered, as the assertion checks.
    db::DbLocation const gone = st.yearLocation(1, QStringLiteral("2004"));
    st.master().exec(QStringLiteral("DELETE FROM AliasData WHERE Alias_CN = 1 AND Alias_Year = '2004'"), {}, db::Op::Delete);
    db::Database::destroy(gone);
    ASSERT_TRUE(st.aliases().isAlias(QStringLiteral("A12004")));

    // One warning names the stale alias, the current year still opens, and no previous year is
    // bound.
    EXPECT_EQ(notesOfStart(), QStringList{QStringLiteral("The alias A12004 names a deleted year; it is skipped")});
    EXPECT_EQ(books().context().ActiveAlias, "A12005");
    EXPECT_EQ(books().context().PrevAlias, store::NoPrevAlias);
    EXPECT_FALSE(books().AccDBP().isOpen());

    // With its year back, the alias is the previous year's again.
    st.addYear(1, QStringLiteral("2004"));
    store::recordLastOpened(books().AccMasterDb(), {1, "Alpha Trading", "2005"});   // it lived in the deleted row
    // The second start finds the row and the database again, so it writes no warning.
    EXPECT_EQ(notesOfStart(), QStringList{});
    EXPECT_EQ(books().context().PrevAlias, "A12004");
}

// Start-up registers an alias that is absent (A12004) and leaves one that is present. The lookup
// under A12005 still finds the lowercase entry with its other path, which the start does not
// overwrite.
TEST_P(ActiveBooksTest, StartRegistersMissingAliasesAndLeavesExistingOnesAlone)
{
    root().addCompanyYear(1, "2004");
    root().addCompanyYear(1, "2005");
    auto& aliases = books().store().aliases();
    aliases.removeAlias("A12004");
    aliases.removeAlias("A12005");
    // An alias whose path no longer matches its row stays as it is.
    db::DbLocation elsewhere{db::Backend::Sqlite, root().path() + "/elsewhere.db", {}, {}};
    aliases.createAlias("a12005", elsewhere);
    store::recordLastOpened(books().AccMasterDb(), {1, "Test Company", "2004"});

    books().openLastUsed(QStringLiteral("Opening Company"));
    EXPECT_TRUE(aliases.isAlias("A12004"));
    EXPECT_EQ(aliases.resolve("A12005")->path, elsewhere.path);
    EXPECT_TRUE(books().AccDB().isOpen());
}

// A company numbered lower than every company with years makes the first row; its blank
// last-opened fields read as company 0 and no year, so the first row's year opens until a year
// is activated, which fills the new first row.
TEST_P(ActiveBooksTest, LowerNumberedCompanyBecomesTheFirstRowUntilAYearIsActivated)
{
    // Order matters here. Activating company 5 first records it in the first row; company 2 then
    // adds a row that sorts first, with blank last-opened fields.
    root().addCompanyYear(5, "2004", "Epsilon");
    books().activate(5, "Epsilon", "2004");
    root().addCompanyYear(2, "2005", "Beta");

    books().openLastUsed(QStringLiteral("Opening Company"));
    auto const& ctx = books().context();
    // The blank fields read as company 0 with no year or name, yet the first row's own year,
    // A22005, is opened.
    EXPECT_EQ(ctx.ActiveCompNo, 0);
    EXPECT_TRUE(ctx.ActiveYear.isEmpty());
    EXPECT_TRUE(ctx.ActiveCompName.isEmpty());
    EXPECT_EQ(ctx.ActiveAlias, "A22005");
    EXPECT_EQ(ctx.PrevAlias, store::NoPrevAlias);

    // Activating again writes the choice into the new first row, so the next start opens A52004.
    books().activate(5, "Epsilon", "2004");
    auto last = store::readLastOpened(books().AccMasterDb());
    ASSERT_TRUE(last);
    EXPECT_EQ(last->compNo, 5);
    EXPECT_EQ(last->compName, "Epsilon");
    EXPECT_EQ(last->year, "2004");
    books().openLastUsed(QStringLiteral("Opening Company"));
    EXPECT_EQ(books().context().ActiveAlias, "A52004");
}

TEST_P(ActiveBooksTest, ReadOnlyYearGetsTheReadOnlyPasswordAndKeepsItForTheNextYear)
{
    root().addCompanyYear(1, "2004");
    root().addCompanyYear(1, "2005");
    // Posted and closed gives a read-only year.
    setYearFlags(books().AccMasterDb(), 1, "2004", true, true);

    books().activate(1, "Test Company", "2004");
    auto const& ctx = books().context();
    EXPECT_TRUE(ctx.YearClosed);
    // Activating a closed year replaces both the session and the saved password with the read-only
    // one, and the session then holds only that password.
    EXPECT_EQ(ctx.SessionPassword, "quirk");
    EXPECT_EQ(ctx.SavedPassword, "quirk");
    EXPECT_EQ(books().session().passwords(), QStringList{"quirk"});
    EXPECT_TRUE(books().AccDB().isReadOnly());
    // A write must throw, with the ReadOnly code. Reaching FAIL means the delete went through.
    try {
        books().AccDB().exec("DELETE FROM " + books().AccDB().quote(u"CostData"));
        FAIL() << "a read-only year accepted a change";
    } catch (db::EngineError const& e) {
        EXPECT_EQ(e.code(), db::ErrorCode::ReadOnly);
    }

    // An open year activated afterwards stays read-only until the password is changed.
    books().activate(1, "Test Company", "2005");
    // ctx is a reference to the live context, so it shows what the second activate changed. The
    // flag clears, but the read-only password stays.
    EXPECT_FALSE(ctx.YearClosed);
    EXPECT_EQ(ctx.SessionPassword, "quirk");
    EXPECT_TRUE(books().AccDB().isReadOnly());

    // Installing a full password makes the open year writable again and becomes the saved
    // password.
    books().installSessionPassword("7593");
    EXPECT_FALSE(books().AccDB().isReadOnly());
    EXPECT_EQ(ctx.SavedPassword, "7593");
}

TEST_P(ActiveBooksTest, ActivateReadsTheYearFlagsAndRecordsTheChoiceInTheFirstRow)
{
    root().addCompanyYear(1, "2004", "Alpha");
    root().addCompanyYear(3, "2006", "Gamma");
    // Posted without closed means entries are still allowed, so the session password is left
    // alone.
    setYearFlags(books().AccMasterDb(), 3, "2006", true, false);

    books().activate(3, "Gamma", "2006");
    auto const& ctx = books().context();
    EXPECT_EQ(ctx.ActiveAlias, "A32006");
    EXPECT_TRUE(ctx.YearPosted);
    EXPECT_FALSE(ctx.YearClosed);
    EXPECT_EQ(books().yearState(), store::YearState::ClosedEntryAllowed);
    EXPECT_EQ(ctx.SessionPassword, "7593");

    db::Dataset al(books().AccMasterDb(), table(u"AliasData"));
    al.open();
    // The dataset starts on the first row, which is company 1's, not company 3's own row. Only
    // that row carries the last-opened company.
    EXPECT_EQ(al.asInt(u"Alias_LastN"), 3);   // first row: company 1
    al.next();
    EXPECT_TRUE(al.isNull(u"Alias_LastN"));    // other rows stay blank
}

TEST(YearStateTest, ClosedDecidesOverPosted)
{
    // A closed flag gives ClosedReadOnly whether or not the year is posted. Each of the three
    // states has its own picture.
    struct Case { bool posted, closed; store::YearState state; const char* picture; };
    const Case cases[] = {
        {false, false, store::YearState::Open, "Led1.png"},
        {true, false, store::YearState::ClosedEntryAllowed, "Led2.png"},
        {true, true, store::YearState::ClosedReadOnly, "Led3.png"},
        {false, true, store::YearState::ClosedReadOnly, "Led3.png"},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(store::yearState(c.posted, c.closed), c.state) << c.posted << c.closed;
        EXPECT_EQ(store::yearStatePicture(c.state), QString::fromLatin1(c.picture));
    }
}

// Store operations the company window relies on.
class CompanyYearStoreTest : public orbalt::test::EngineTest {};

TEST_P(CompanyYearStoreTest, AddingAnExistingYearChangesNothing)
{
    root().addCompanyYear(1, "2004");
    {
        // The braces close this dataset before addYear touches the same year.
        db::Dataset cost(root().open("A12004"), table(u"CostData"));
        cost.open();
        cost.insert();
        cost.setValue(u"Cost_No", 7);
        cost.setValue(u"Cost_AName", QStringLiteral("Kept"));
        cost.post();
    }
    auto& st = root().storeAs("7593");
    try {
        // Adding a year that exists throws StoreError. The year count stays 1, and cost row 7
        // survives, so the year's data was not rebuilt.
        st.addYear(1, "2004");
        FAIL() << "an existing year was added again";
    } catch (store::StoreError const& e) {
        EXPECT_EQ(e.message(), "Year Already Exist!");
    }
    EXPECT_EQ(st.years(1).size(), 1);
    db::Dataset cost(root().open("A12004"), table(u"CostData"));
    cost.open();
    EXPECT_TRUE(cost.findKey({7}));   // the year's tables were not replaced by the template
}

TEST_P(CompanyYearStoreTest, DeletingACompanyKeepsItsYearsFoldersAndAliases)
{
    root().addCompanyYear(1, "2004");
    auto& st = root().storeAs("7593");
    db::Dataset comp(st.master(), table(u"CompData"));
    comp.open();
    ASSERT_TRUE(comp.findKey({1}));
    // Removing the CompData row ends the company, but its year rows, year database and alias all
    // remain.
    comp.remove();
    EXPECT_FALSE(st.companyExists(1));
    EXPECT_EQ(st.years(1).size(), 1);
    EXPECT_TRUE(db::Database::exists(st.yearLocation(1, "2004")));
    EXPECT_TRUE(st.aliases().isAlias("A12004"));
}

TEST_P(CompanyYearStoreTest, CompanyLookIsStoredWithTheCompany)
{
    root().addCompanyYear(1, "2004");
    auto& master = root().storeAs("7593").master();
    EXPECT_TRUE(store::saveCompanyLook(master, 1, {"clRed", "Sand", "/tmp/pic.png"}));
    auto look = store::readCompanyLook(master, 1);
    ASSERT_TRUE(look);
    EXPECT_EQ(look->colorFg, "clRed");
    EXPECT_EQ(look->colorBg, "Sand");
    EXPECT_EQ(look->mainPic, "/tmp/pic.png");
    // Company 9 has no row, so saving its look reports false and reading it gives nothing.
    EXPECT_FALSE(store::saveCompanyLook(master, 9, {}));
    EXPECT_FALSE(store::readCompanyLook(master, 9));
}

// Each suite runs once per engine that engines() lists, and each run is named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, ActiveBooksTest, orbalt::test::engines(), orbalt::test::engineName);
INSTANTIATE_TEST_SUITE_P(Engines, CompanyYearStoreTest, orbalt::test::engines(), orbalt::test::engineName);

} // namespace
