// The cost-centre window, its search and its picker.
#include "WindowsFixture.h"

#include "ui/TCostF.h"
#include "ui/TCostSearchF.h"
#include "ui/TLookUpCostF.h"

#include "ui/DbNavigator.h"
#include "ui/Localized.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace orbalt;
using namespace orbalt::accounts;
using Button = ui::DbNavigator::Button;

namespace {

class CostWindowTest : public test::WindowsTest {
protected:
    void SetUp() override
    {
        WindowsTest::SetUp();
        // Four centres are inserted. Two names differ only in letter case ("main office", "Main
        // Store"), and one is Arabic, so the search tests can tell case-sensitive matching apart.
        year().exec(QStringLiteral("INSERT INTO CostData (Cost_No, Cost_AName) VALUES (1, 'main office'), (2, 'Main Store'), "
                                   "(3, 'Annex'), (4, 'المخزن')"));
        wdm().CostT.open();
        windows->costs()->show();
        QApplication::processEvents();
    }
    TCostF& costs() { return *windows->costs(); }
    // Reads the name at the cost table's current row, which is also the row the window shows.
    QString current() { return wdm().CostT.asString(u"Cost_AName"); }
};

} // namespace

TEST_P(CostWindowTest, PartialSearchMatchesTheCase)
{
    costs().setSort(CostSort::Name);
    // Sorted by name, the current row starts at Annex.
    EXPECT_EQ(current(), QStringLiteral("Annex"));
    TCostSearchF& s = *costs().searchWindow();
    s.show();
    // Sorting by name selects the search window's field 1.
    EXPECT_EQ(s.fieldIndex(), 1);
    struct Case { const char* word; bool partial; bool closes; const char* current; };
    const Case cases[] = {
        {"Ma", true, true, "Main Store"},     // not "main office"
        {"ma", true, true, "main office"},
        {"المخ", true, true, "المخزن"},
        {"Main", false, false, "المخزن"},    // exact: not found, the row stays
        {"Annex", false, true, "Annex"},
    };
    // The cases depend on their order. A failed search leaves the current row where the previous
    // case put it, which is why exact "Main" stays on the Arabic centre.
    for (auto const& c : cases) {
        // A successful search hides the search window, so it is shown again before each case.
        s.show();
        s.setWord(QString::fromUtf8(c.word));
        s.setPartial(c.partial);
        EXPECT_EQ(s.search(), c.closes) << c.word;
        EXPECT_EQ(current(), QString::fromUtf8(c.current)) << c.word;
        EXPECT_EQ(s.isVisible(), !c.closes) << c.word;
    }
    s.hide();
}

TEST_P(CostWindowTest, SearchWindowOrdersTheCentres)
{
    costs().setSort(CostSort::Name);
    TCostSearchF& s = *costs().searchWindow();
    s.show();
    // Choosing field 0 in the search window switches the cost window's sort to numbers, so the
    // rows run from 1 to 4.
    s.setFieldIndex(0);   // "No"
    EXPECT_EQ(costs().sort(), CostSort::No);
    EXPECT_EQ(wdm().CostT.asInt(u"Cost_No"), 1);
    wdm().CostT.last();
    EXPECT_EQ(wdm().CostT.asInt(u"Cost_No"), 4);
    s.hide();
}

TEST_P(CostWindowTest, EditingAndEngineErrors)
{
    costs().navigator()->click(Button::Insert);
    QTest::keyClicks(costs().edit(QStringLiteral("Cost_No")), QStringLiteral("2"));
    QTest::keyClicks(costs().edit(QStringLiteral("Cost_AName")), QStringLiteral("Duplicate"));
    costs().remarks()->setPlainText(QStringLiteral("two\nlines"));
    // Number 2 already exists, so posting gives one "Duplicate Data" notice and keeps the typed
    // record in the editor for correction.
    costs().navigator()->click(Button::Post);
    EXPECT_EQ(notifier.texts(), QStringList{QStringLiteral("Duplicate Data")});
    // The number is selected first so the typed 9 replaces the 2 instead of being appended to it.
    costs().edit(QStringLiteral("Cost_No"))->selectAll();
    QTest::keyClicks(costs().edit(QStringLiteral("Cost_No")), QStringLiteral("9"));
    costs().navigator()->click(Button::Post);
    // The two-line remark is saved with its line break intact.
    EXPECT_EQ(year().scalar(QStringLiteral("SELECT Cost_Rem FROM CostData WHERE Cost_No = 9")).toString(), QStringLiteral("two\nlines"));
}

TEST_P(CostWindowTest, ClosingSavesTheEditOrStaysOpen)
{
    // A changed name is saved when the window closes.
    QLineEdit* name = costs().edit(QStringLiteral("Cost_AName"));
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Head Office"));
    // Closing the window posts the pending name change, as the check against CostData shows.
    costs().reject();
    EXPECT_FALSE(costs().isVisible());
    EXPECT_EQ(year().scalar(QStringLiteral("SELECT Cost_AName FROM CostData WHERE Cost_No = 1")).toString(), QStringLiteral("Head Office"));

    // A record that cannot be saved keeps the window open for correction.
    costs().show();
    costs().navigator()->click(Button::Insert);
    QTest::keyClicks(costs().edit(QStringLiteral("Cost_No")), QStringLiteral("3"));
    // Number 3 is a duplicate, so the save fails. The window stays open and the single notice
    // appears.
    costs().reject();
    EXPECT_TRUE(costs().isVisible());
    EXPECT_EQ(notifier.texts(), QStringList{QStringLiteral("Duplicate Data")});
    // Cancelling the insert discards the record, after which closing succeeds.
    costs().navigator()->click(Button::Cancel);
    costs().reject();
    EXPECT_FALSE(costs().isVisible());
}

TEST_P(CostWindowTest, PickerHandsTheCentreToItsOwner)
{
    TLookUpCostF& picker = *windows->costPicker();
    // Prepares a step for the picker's modal window: it moves the shared cost table to centre
    // number no and presses Enter in the grid. Then it runs the picker.
    auto pick = [&](int no) {
        whenModal([&, no](QWidget*) {
            EXPECT_EQ(picker.windowTitle(), QStringLiteral("LookUp Cost Centers"));
            ASSERT_TRUE(wdm().CostT.locate({QStringLiteral("Cost_No")}, {no}));
            QTest::keyClick(picker.grid(), Qt::Key_Enter);
        });
        picker.exec();
    };
    // From the cost window: the window's centre becomes the one picked.
    whenModal([&](QWidget*) {
        // Here the picker is confirmed with ok() instead of Enter. The picked centre, 3, becomes
        // the cost window's current row.
        ASSERT_TRUE(wdm().CostT.locate({QStringLiteral("Cost_No")}, {3}));
        picker.ok();
    });
    costs().lookUpButton()->click();
    EXPECT_EQ(current(), QStringLiteral("Annex"));

    // From a general voucher: the header takes the number, the window shows the name.
    wdm().GlT.open();
    QString shownName;
    // With a general voucher as owner, the pick puts GlT into insert with the centre's number. The
    // callback receives the centre's name for display.
    picker.setOwner(CostPickerOwner::GeneralVoucher, [&](QString const& name) { shownName = name; });
    pick(4);
    EXPECT_EQ(wdm().GlT.state(), db::DsState::Insert);
    EXPECT_EQ(wdm().GlT.asInt(u"Gl_CostNo"), 4);
    EXPECT_EQ(shownName, QStringLiteral("المخزن"));
    // Cancelling discards the voucher row that the pick started.
    wdm().GlT.cancel();
}

TEST_P(CostWindowTest, ArabicRightAlignsAllButTheNumber)
{
    // The window is hidden while the language changes and shown again afterwards, so it is rebuilt
    // in the new direction.
    costs().hide();
    ui::switchProgramLanguage(i18n::Language::Arabic);
    costs().show();
    EXPECT_EQ(costs().layoutDirection(), Qt::RightToLeft);
    // Only the horizontal alignment bits are compared. In Arabic the name is right-aligned while
    // the number stays left-aligned.
    EXPECT_EQ(costs().edit(QStringLiteral("Cost_AName"))->alignment() & (Qt::AlignLeft | Qt::AlignRight), Qt::AlignRight);
    EXPECT_EQ(costs().edit(QStringLiteral("Cost_No"))->alignment() & (Qt::AlignLeft | Qt::AlignRight), Qt::AlignLeft);
    QApplication::processEvents();   // the layout takes the new direction
    if (!qEnvironmentVariableIsEmpty("ORBALT_GRAB_DIR"))
        costs().grab().save(qEnvironmentVariable("ORBALT_GRAB_DIR") + QStringLiteral("/TCostF-ar.png"));
    costs().hide();
    // English is set back so the program-wide language does not carry into the tests that follow.
    ui::switchProgramLanguage(i18n::Language::English);
}

INSTANTIATE_TEST_SUITE_P(Engines, CostWindowTest, orbalt::test::engines(), orbalt::test::engineName);
