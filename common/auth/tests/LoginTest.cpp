// The login: which typed texts are accepted, what the data session then presents, the
// supervisor check and the language of the workstation.
#include "auth/Login.h"

#include "QtPrinters.h"
#include "TestDataRoot.h"
#include "db/Dataset.h"
#include "db/SystemTables.h"
#include "schema/Schema.h"

#include <gtest/gtest.h>

using namespace orbalt;
using auth::LoginMode;
using auth::LoginOutcome;

namespace {

// SetUp adds company 1 with year 2004 before making the settings, store, books and login. The
// session starts with no password, so the login must supply one.
class LoginTest : public orbalt::test::EngineTest {
protected:
    void SetUp() override
    {
        root().addCompanyYear(1, "2004", "Alpha Trading");
        m_settings = std::make_unique<store::Settings>(root().path());
        m_store = std::make_unique<store::Store>(*m_settings, m_session);
        m_books = std::make_unique<store::ActiveBooks>(*m_store, m_session);
        m_login = std::make_unique<auth::Login>(*m_settings);
    }
    // Objects are released in the reverse of their construction order, before the base teardown.
    void TearDown() override
    {
        m_login.reset();
        m_books.reset();
        m_store.reset();
        EngineTest::TearDown();
    }
    // Records 2004 as the last-opened year and sets the close flag on the first AliasData row.
    // That row is 2004's, since the fixture adds only that year.
    void closeLastYear()
    {
        auto& master = root().storeAs("7593").master();
        store::recordLastOpened(master, {1, "Alpha Trading", "2004"});
        db::Dataset al(master, schema::table(u"AliasData"));
        al.open();
        al.edit();
        al.setValue(u"Alias_Close", true);
        al.post();
    }

    db::Session m_session;
    std::unique_ptr<store::Settings> m_settings;
    std::unique_ptr<store::Store> m_store;
    std::unique_ptr<store::ActiveBooks> m_books;
    std::unique_ptr<auth::Login> m_login;
};

TEST_P(LoginTest, OnlyUserPasswordsTypedExactlyAreAccepted)
{
    root().storeAs("k4.72").addPassword(QStringLiteral("Secret"), db::Rights::Full);
    QString const longest(auth::MaxPasswordLength, u'x');
    QString const tooLong(auth::MaxPasswordLength + 1, u'y');
    root().storeAs("k4.72").addPassword(longest, db::Rights::Full);
    {
        // Stored past the checks that refuse it today.
        auto& master = root().storeAs("k4.72").master();
        // The over-long password is written straight to the table inside a transaction. The commit
        // makes it visible to the checks below.
        db::Transaction tx(master);
        store::Store::addPasswordRow(master, tooLong, db::Rights::Full, db::PwKind::User);
        tx.commit();
    }

    struct Case { QString typed; bool accepted; };
    const Case cases[] = {
        {"7593", true},
        {"Secret", true},
        {longest, true},
        {tooLong, false},      // 32 characters never match, even when stored
        {"secret", false},     // case-sensitive
        {"7593 ", false},      // exact
        {"", false},
        {"k4.72", false},      // the owner password is not a user's
        {"quirk", false},      // read-only: valid for tables, never a login
    };
    auto& master = root().storeAs("k4.72").master();
    // Each case is checked twice: against the stored passwords through CheckPassWord, and then
    // through a first login with its own Login object. Both must give the same answer.
    for (auto const& c : cases)
        EXPECT_EQ(auth::CheckPassWord(master, c.typed), c.accepted) << c.typed.toStdString();
    for (auto const& c : cases) {
        auth::Login login(*m_settings);
        EXPECT_EQ(login.ok(c.typed, LoginMode::FirstLogin, *m_books) == LoginOutcome::Accepted, c.accepted)
            << c.typed.toStdString();
    }
}

TEST_P(LoginTest, AcceptedPasswordBecomesTheSessionPassword)
{
    // The typed password becomes both the session and the saved password, and the master tables
    // are writable.
    ASSERT_EQ(m_login->ok("7593", LoginMode::FirstLogin, *m_books), LoginOutcome::Accepted);
    auto const& ctx = m_books->context();
    EXPECT_EQ(ctx.SessionPassword, "7593");
    EXPECT_EQ(ctx.SavedPassword, "7593");
    EXPECT_EQ(m_session.passwords(), QStringList{"7593"});
    EXPECT_FALSE(m_books->AccMasterDb().isReadOnly());
}

TEST_P(LoginTest, ReadOnlyLastYearGivesTheSessionTheReadOnlyPassword)
{
    closeLastYear();
    // The last year is closed, so the accepted login hands the session the read-only password in
    // place of the typed one.
    ASSERT_EQ(m_login->ok("7593", LoginMode::FirstLogin, *m_books), LoginOutcome::Accepted);
    auto const& ctx = m_books->context();
    EXPECT_TRUE(ctx.YearClosed);
    EXPECT_EQ(ctx.SessionPassword, "quirk");
    EXPECT_EQ(ctx.SavedPassword, "quirk");
    EXPECT_EQ(m_session.passwords(), QStringList{"quirk"});   // the typed password is not kept
    // The master tables stay writable: the user can still choose another year.
    EXPECT_FALSE(m_books->AccMasterDb().isReadOnly());
    // AccDB opens only with openLastUsed, and it opens read-only.
    m_books->openLastUsed("Opening Company");
    EXPECT_TRUE(m_books->AccDB().isReadOnly());
}

TEST_P(LoginTest, ChangeUserInstallsTheNewPasswordAndReopensTheYear)
{
    closeLastYear();
    ASSERT_EQ(m_login->ok("7593", LoginMode::FirstLogin, *m_books), LoginOutcome::Accepted);
    m_books->openLastUsed("Opening Company");
    ASSERT_TRUE(m_books->AccDB().isReadOnly());

    // The year is opened again for entries elsewhere; the new login re-reads its flags.
    db::Dataset al(m_books->AccMasterDb(), schema::table(u"AliasData"));
    // The close flag is cleared directly in the master. The year's database stays open read-only
    // until the next login re-reads the flag.
    al.open();
    al.edit();
    al.setValue(u"Alias_Close", false);
    al.post();

    root().storeAs("k4.72").addPassword("Clerk1", db::Rights::Full);
    // ChangeUser replaces the session password and reopens the year writable.
    EXPECT_EQ(m_login->ok("Clerk1", LoginMode::ChangeUser, *m_books), LoginOutcome::Accepted);
    EXPECT_FALSE(m_books->context().YearClosed);
    EXPECT_EQ(m_books->context().SessionPassword, "Clerk1");
    EXPECT_EQ(m_session.passwords(), QStringList{"Clerk1"});
    EXPECT_FALSE(m_books->AccDB().isReadOnly());

    // A wrong password in ChangeUser mode ends with Terminate and leaves the current session
    // password in place.
    EXPECT_EQ(m_login->ok("wrong", LoginMode::ChangeUser, *m_books), LoginOutcome::Terminate);
    EXPECT_EQ(m_books->context().SessionPassword, "Clerk1");
}

TEST_P(LoginTest, MasterPasswordScopeGivesFullRightsOnlyForItsTime)
{
    closeLastYear();
    ASSERT_EQ(m_login->ok("7593", LoginMode::FirstLogin, *m_books), LoginOutcome::Accepted);
    m_books->openLastUsed("Opening Company");
    {
        // While the scope lives, the read-only year is writable. When it ends, the year is
        // read-only again and the session holds only the read-only password.
        auth::MasterPasswordScope scope(*m_books);
        EXPECT_TRUE(scope.isActive());
        EXPECT_FALSE(m_books->AccDB().isReadOnly());
    }
    EXPECT_TRUE(m_books->AccDB().isReadOnly());
    EXPECT_EQ(m_session.passwords(), QStringList{"quirk"});

    m_books->installSessionPassword("7593");
    // Once a full password is installed, a new scope has nothing to do and stays inactive. The
    // session passwords do not change.
    auth::MasterPasswordScope idle(*m_books);
    EXPECT_FALSE(idle.isActive());
    EXPECT_EQ(m_session.passwords(), QStringList{"7593"});
}

TEST_P(LoginTest, WorkstationLanguageHasOneRowPerComputer)
{
    // With no stored row for this computer, the language is English.
    EXPECT_EQ(m_login->workstationLanguage(), i18n::Language::English);
    auto& master = root().storeAs("7593").master();
    QString const me = m_settings->computerName();
    i18n::storeWorkstationLanguage(master, me, i18n::Language::Arabic);
    i18n::storeWorkstationLanguage(master, me, i18n::Language::English);
    i18n::storeWorkstationLanguage(master, me, i18n::Language::Arabic);
    i18n::storeWorkstationLanguage(master, "OTHER-PC", i18n::Language::English);
    // Three stores for the same computer leave one row, and the last value wins. Another
    // computer's row is kept apart.
    EXPECT_EQ(master.scalar("SELECT count(*) FROM " + master.quote(u"Lng") + " WHERE " + master.quote(u"CName") + " = ?",
                            {me}).toInt(), 1);
    EXPECT_EQ(auth::Login(*m_settings).workstationLanguage(), i18n::Language::Arabic);
    EXPECT_EQ(i18n::readWorkstationLanguage(master, "OTHER-PC"), i18n::Language::English);
}

TEST(SupervisorTest, OnlyTheExactSupervisorPasswordPasses)
{
    store::Settings settings;
    // Only the exact text passes: case, length and a leading space all count.
    const std::pair<const char*, bool> cases[] = {
        {"brim", true}, {"bri", false}, {"brimm", false}, {"Brim", false}, {" brim", false}, {"", false},
    };
    for (auto const& [typed, ok] : cases)
        EXPECT_EQ(auth::isSupervisorPassword(settings, QString::fromLatin1(typed)), ok) << typed;
}

INSTANTIATE_TEST_SUITE_P(Engines, LoginTest, orbalt::test::engines(), orbalt::test::engineName);

} // namespace
