// The company windows driven on the offscreen platform over a real data root: years added and
// deleted, sorting, search, the inherited drive letter and "Activate Selected Account".
#include "ui/CompanyWindows.h"

#include "auth/Login.h"
#include "db/Dataset.h"
#include "schema/Schema.h"
#include "ui/Appearance.h"
#include "ui/DbNavigator.h"
#include "ui/TColorF.h"

#include "QtPrinters.h"
#include "RecordingNotifier.h"
#include "TestDataRoot.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace orbalt;

namespace {

// Runs once per engine. Each test starts with company 1 (Zeta Stores, 2004, A Street, drive D) and
// company 2 (Alpha Trading, 2005, Z Street, drive E). It then logs in with 7593 and opens company
// 1's year in the company window.
class CompanyWindowsTest : public orbalt::test::EngineTest {
protected:
    void SetUp() override
    {
        root().addCompanyYear(1, "2004", "Zeta Stores");
        root().addCompanyYear(2, "2005", "Alpha Trading");
        {
            // Names and addresses are set in opposite orders, so sorting by name puts company 2
            // first while sorting by address puts company 1 first.
            auto& master = root().storeAs("7593").master();
            db::Dataset comp(master, schema::table(u"CompData"));
            comp.open();
            // An ASSERT here ends SetUp, and with it the test, when a company row is missing.
            for (auto [no, addr, drive] : {std::tuple{1, "A Street", "D"}, std::tuple{2, "Z Street", "E"}}) {
                ASSERT_TRUE(comp.findKey({no}));
                comp.edit();
                comp.setValue(u"Comp_Addr", QString::fromLatin1(addr));
                comp.setValue(u"Comp_Drive", QString::fromLatin1(drive));
                comp.post();
            }
            // Recorded as last opened, so openLastUsed below opens company 1 and the window's year
            // company starts at 1.
            store::recordLastOpened(master, {1, "Zeta Stores", "2004"});
        }
        m_settings = std::make_unique<store::Settings>(root().path());
        m_store = std::make_unique<store::Store>(*m_settings, m_session);
        m_books = std::make_unique<store::ActiveBooks>(*m_store, m_session);
        auth::Login login(*m_settings);
        // The books can be opened only after the login is Accepted; the first-login mode uses the
        // first password 7593.
        ASSERT_EQ(login.ok("7593", auth::LoginMode::FirstLogin, *m_books), auth::LoginOutcome::Accepted);
        m_books->openLastUsed("Opening Company");
        m_window = std::make_unique<ui::TCompF2>(*m_books, m_notifier);
        m_window->openTables();
    }
    // The window is released before the books, and the books before the store, because each is
    // built on the next. All three go before the base class tears down the data root.
    void TearDown() override
    {
        m_window.reset();
        m_books.reset();
        m_store.reset();
        EngineTest::TearDown();
    }
    // The years of the company shown on the window's year page, in the store's order.
    QStringList years()
    {
        QStringList out;
        for (auto const& y : m_store->years(m_window->yearCompany()))
            out << y.year;
        return out;
    }

    // Declared before the store and the books, which are given this session, so it is destroyed
    // after them.
    db::Session m_session;
    test::RecordingNotifier m_notifier;
    std::unique_ptr<store::Settings> m_settings;
    std::unique_ptr<store::Store> m_store;
    std::unique_ptr<store::ActiveBooks> m_books;
    std::unique_ptr<ui::TCompF2> m_window;
};

TEST_P(CompanyWindowsTest, AddYearRefusesAnExistingYearAndAddsANewOne)
{
    ASSERT_EQ(m_window->yearCompany(), 1);
    // 2004 already belongs to company 1, so the add only warns and the year list stays as it was.
    m_window->setNewYear(2004);
    m_window->addYear();
    EXPECT_EQ(m_notifier.texts(), QStringList{"Year Already Exist!"});
    EXPECT_EQ(years(), QStringList{"2004"});

    m_window->setNewYear(2006);
    m_window->addYear();
    EXPECT_EQ(years(), (QStringList{"2004", "2006"}));
    // A new year gets a database at its location and an alias made of A, the company number and
    // the year, here A12006.
    EXPECT_TRUE(db::Database::exists(m_store->yearLocation(1, "2006")));
    EXPECT_TRUE(m_store->aliases().isAlias("A12006"));
    EXPECT_EQ(m_window->yearGrid()->model()->rowCount(), 2);
}

TEST_P(CompanyWindowsTest, DeleteYearAsksFirstAndKeepsTheOpenYear)
{
    m_window->setNewYear(2006);
    m_window->addYear();
    m_notifier.clear();

    // deleteYear acts on the year last set, still 2006. A refused question changes nothing.
    m_notifier.answer(false);
    m_window->deleteYear();
    EXPECT_EQ(years(), (QStringList{"2004", "2006"}));

    m_notifier.answer(true);
    m_window->deleteYear();
    EXPECT_EQ(years(), QStringList{"2004"});
    EXPECT_FALSE(db::Database::exists(m_store->yearLocation(1, "2006")));
    EXPECT_TRUE(db::Database::exists(m_store->yearLocation(1, "2004")));
    EXPECT_FALSE(m_store->aliases().isAlias("A12006"));

    // The third delete still asks first and only then finds 2006 gone. The delete of 2004 also
    // asks, then refuses because 2004 is the open year.
    m_notifier.answer(true);
    m_window->deleteYear();   // 2006 is gone now
    m_notifier.answer(true);
    m_window->setNewYear(2004);
    m_window->deleteYear();   // the open year
    EXPECT_EQ(m_notifier.texts(), (QStringList{"Do you want to delete this Year?", "Do you want to delete this Year?",
                                               "Do you want to delete this Year?", "Year Does Not Exist!",
                                               "Do you want to delete this Year?",
                                               "The open year cannot be deleted; open another year first"}));
    // The first question is shown with the caption Warning.
    EXPECT_EQ(m_notifier.log()[0].caption, "Warning");
    EXPECT_EQ(years(), QStringList{"2004"});
}

TEST_P(CompanyWindowsTest, SortingOrdersByTheChosenFieldFromTheFirstRow)
{
    struct Case { ui::CompanySort sort; int first; };
    const Case cases[] = {{ui::CompanySort::Name, 2}, {ui::CompanySort::Address, 1}, {ui::CompanySort::No, 1}};
    // Each case starts from the last row, so the check shows that setSort also moves to the first
    // row. By name, Alpha Trading (2) leads; by address, A Street (1); by number, 1.
    for (auto const& c : cases) {
        m_window->CompT().last();
        m_window->setSort(c.sort);
        EXPECT_EQ(m_window->CompT().asInt(u"Comp_No"), c.first) << int(c.sort);
    }
}

TEST_P(CompanyWindowsTest, NewCompanyInheritsTheDriveOfTheRowViewedBefore)
{
    auto& comp = m_window->CompT();
    // Viewing company 2 first makes its drive E the one the inserted row inherits.
    comp.last();   // company 2, drive E
    m_window->navigator()->click(ui::DbNavigator::Button::Insert);
    comp.setValue(u"Comp_No", 3);
    comp.setValue(u"Comp_AName", QStringLiteral("Gamma"));
    m_window->navigator()->click(ui::DbNavigator::Button::Post);
    ASSERT_TRUE(comp.findKey({3}));
    EXPECT_EQ(comp.asString(u"Comp_Drive"), "E");
    // After the post, the year page follows the new company 3.
    EXPECT_EQ(m_window->yearCompany(), 3);
}

TEST_P(CompanyWindowsTest, TypingIntoAFieldEditsTheRowAndKeepsWhatWasTyped)
{
    // The window is shown so the key clicks reach the line edits.
    m_window->show();
    auto& comp = m_window->CompT();
    QLineEdit* name = m_window->fieldEdit("Comp_AName");
    QLineEdit* manager = m_window->fieldEdit("Comp_Mang");
    ASSERT_EQ(name->text(), "Zeta Stores");
    name->selectAll();
    QTest::keyClicks(name, "Omega");
    QTest::keyClicks(manager, "Sara");
    // Typing alone switches the dataset to Edit. The text typed into the second field must survive
    // that switch.
    EXPECT_EQ(comp.state(), db::DsState::Edit);
    EXPECT_EQ(name->text(), "Omega");
    EXPECT_EQ(manager->text(), "Sara");
    m_window->navigator()->click(ui::DbNavigator::Button::Post);
    EXPECT_EQ(comp.state(), db::DsState::Browse);
    // A separate dataset reads the master back, so the check sees what the post wrote rather than
    // the window's row.
    db::Dataset check(m_books->AccMasterDb(), schema::table(u"CompData"));
    check.open();
    ASSERT_TRUE(check.findKey({1}));
    EXPECT_EQ(check.asString(u"Comp_AName"), "Omega");
    EXPECT_EQ(check.asString(u"Comp_Mang"), "Sara");
    comp.last();
    EXPECT_EQ(name->text(), "Alpha Trading");   // the controls follow the row
}

// Deleting company 2 removes its company row but leaves its 2005 year and its alias A22005.
TEST_P(CompanyWindowsTest, DeletingACompanyKeepsItsYears)
{
    auto& comp = m_window->CompT();
    ASSERT_TRUE(comp.findKey({2}));
    m_notifier.answer(true);
    m_window->navigator()->click(ui::DbNavigator::Button::Delete);
    EXPECT_FALSE(m_store->companyExists(2));
    EXPECT_EQ(m_store->years(2).size(), 1);
    EXPECT_TRUE(m_store->aliases().isAlias("A22005"));
}

TEST_P(CompanyWindowsTest, SearchPartialAndExact)
{
    ui::TCompSearchF* search = m_window->searchWindow();
    auto& comp = m_window->CompT();
    struct Case { ui::CompanySort by; char const* word; bool partial; bool found; int row; bool notFoundMessage; };
    const Case cases[] = {
        {ui::CompanySort::Name, "Alpha Trading", false, true, 2, false},
        {ui::CompanySort::Name, "Zeta", true, true, 1, false},
        {ui::CompanySort::Name, "zeta", true, false, 2, false},        // partial matches are case-sensitive
        {ui::CompanySort::Name, "Zeta", false, false, 2, true},        // exact: the whole text
        {ui::CompanySort::Address, "Z Str", true, true, 2, false},
        {ui::CompanySort::No, "2", false, true, 2, false},
        {ui::CompanySort::No, "9", false, false, 1, true},
    };
    // After a miss, the row stays on the first row of the chosen order: company 2 by name, company
    // 1 by number. Partial matches by prefix and case, so zeta misses; an exact search needs the
    // whole text, so Zeta misses Zeta Stores.
    for (auto const& c : cases) {
        m_notifier.clear();
        search->setSearchBy(c.by);   // orders the companies and goes to the first row
        search->setWord(QString::fromLatin1(c.word));
        search->setPartial(c.partial);
        search->show();
        EXPECT_EQ(search->search(), c.found) << c.word;
        EXPECT_EQ(m_window->sort(), c.by);
        EXPECT_EQ(comp.asInt(u"Comp_No"), c.row) << c.word;
        EXPECT_EQ(search->isVisible(), c.notFoundMessage) << c.word;   // stays open only after "Record Not Found"
        EXPECT_EQ(m_notifier.texts(), c.notFoundMessage ? QStringList{"Record Not Found"} : QStringList{}) << c.word;
        search->hide();
    }
}

TEST_P(CompanyWindowsTest, ActivateSelectedAccountOpensTheChosenYear)
{
    // A look-up window on the same books. Activating company 2 switches the context to its only
    // year, 2005.
    ui::TLookUpCompF lookUp(*m_books, m_notifier);
    lookUp.openTables();
    ASSERT_TRUE(lookUp.companies().findKey({2}));
    EXPECT_TRUE(lookUp.activateSelected());
    auto const& ctx = m_books->context();
    EXPECT_EQ(ctx.ActiveCompNo, 2);
    EXPECT_EQ(ctx.ActiveCompName, "Alpha Trading");
    EXPECT_EQ(ctx.ActiveAlias, "A22005");
    // The caption is the company name, eight spaces, then the alias.
    EXPECT_EQ(m_books->caption(), "Alpha Trading        A22005");
    // Activation also records company 2 as last opened in the master.
    EXPECT_EQ(store::readLastOpened(m_books->AccMasterDb())->compNo, 2);
}

TEST_P(CompanyWindowsTest, ColourFormColoursTheWindowsAndSavesTheLookWithTheCompany)
{
    ui::TColorF colours(*m_books);
    int const red = 9;   // clRed in the grid
    colours.colourButton(red)->click();
    // The company window's first label shows that the chosen colour reached the windows already
    // open.
    auto* label = m_window->findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::red));

    // No skin loaded: the skin name is stored empty.
    ui::Appearance::instance().clearSkin();
    colours.setPictureFile(QStringLiteral("/nowhere/picture.bmp"));
    // The look is saved for the open company 1. The foreground is stored by its grid name, and the
    // unset background is stored empty.
    EXPECT_TRUE(colours.saveAndClose());
    auto look = store::readCompanyLook(m_books->AccMasterDb(), 1);
    ASSERT_TRUE(look);
    EXPECT_EQ(look->colorFg, "clRed");
    EXPECT_EQ(look->colorBg, "");
    EXPECT_EQ(look->mainPic, "/nowhere/picture.bmp");

    // A stored skin is applied at start; blank parts return to the default look.
    ui::Appearance::instance().apply({QString(), QStringLiteral("Sand"), QString()});
    EXPECT_FALSE(qApp->styleSheet().isEmpty());
    EXPECT_EQ(ui::skinNameOf(ui::Appearance::instance().skinPath()), "Sand");
    EXPECT_NE(label->palette().color(QPalette::WindowText), QColor(Qt::red));
    // Applying an empty look clears the application style sheet again.
    ui::Appearance::instance().apply({});
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
}

TEST(ColourNamesTest, GridNamesAndHexadecimalValues)
{
    // A grid colour keeps its name; any other colour is written as $00 then blue, green, red in
    // hex, so 0x12, 0x34, 0x56 becomes $00563412. Unknown names give an invalid colour.
    EXPECT_EQ(ui::colourName(QColor(255, 0, 0)), "clRed");
    EXPECT_EQ(ui::colourName(QColor(0x12, 0x34, 0x56)), "$00563412");
    EXPECT_EQ(ui::colourFromName("$00563412"), QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(ui::colourFromName("clNavy"), QColor(0, 0, 128));
    EXPECT_FALSE(ui::colourFromName("nonsense").isValid());
    // The skin name is the file name up to its first dot, with either kind of path separator:
    // Night.old.skn gives Night.
    EXPECT_EQ(ui::skinNameOf("/usr/share/orbalt/skins/Sand.qss"), "Sand");
    EXPECT_EQ(ui::skinNameOf("C:\\skins\\Night.old.skn"), "Night");
}

// Each test runs once per engine from test::engines(), named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, CompanyWindowsTest, orbalt::test::engines(), orbalt::test::engineName);

} // namespace
