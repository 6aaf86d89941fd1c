// The chart window and its helpers as a bookkeeper uses them.
#include "WindowsFixture.h"

#include "ui/TAccF.h"
#include "ui/TAccSearchF.h"
#include "ui/TAccStatF.h"
#include "ui/TBsGroupF.h"
#include "ui/TLookUpAccPF.h"

#include "ui/DbNavigator.h"
#include "ui/Localized.h"

#include <QAction>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace orbalt;
using namespace orbalt::accounts;
using db::DsState;
using Button = ui::DbNavigator::Button;

namespace {

// Runs for each engine. The chart is Assets 1 over Current 11 over Cash 111 and Bank 112, plus
// Liabilities 2. The opening balances are 100, 100, 60, 40 and 0, and there is one voucher line of
// 25 on 111.
class ChartWindowTest : public test::WindowsTest {
protected:
    void SetUp() override
    {
        WindowsTest::SetUp();
        account(QStringLiteral("1"), KindMaster, {}, 100, NatureDebit, QStringLiteral("Assets"));
        account(QStringLiteral("11"), KindMaster, QStringLiteral("1"), 100, NatureDebit, QStringLiteral("Current"));
        account(QStringLiteral("111"), KindBranch, QStringLiteral("11"), 60, NatureDebit, QStringLiteral("Cash"));
        account(QStringLiteral("112"), KindBranch, QStringLiteral("11"), 40, NatureDebit, QStringLiteral("Bank"));
        account(QStringLiteral("2"), KindMaster, {}, 0, NatureCredit, QStringLiteral("Liabilities"));
        // The only line in the year, on 111. It fixes 111 in place and gives 11 the movement of 25
        // that later checks read.
        line(1, QStringLiteral("111"), 25, QVariant());
    }

    // What the "Accounts" command does before it shows the window, without waiting on it.
    TAccF& showChart()
    {
        // The datasets the window reads, opened by hand as the command would open them; nothing
        // here closes them.
        for (auto* ds : {&wdm().AccT, &wdm().AccT4, &wdm().ACC_D_C, &wdm().CostT, &wdm().BSGroupT})
            ds->open();
        TAccF& f = *windows->chart();
        f.show();
        // Lets queued events run before the test looks at the window.
        QApplication::processEvents();
        return f;
    }

    void select(TAccF& f, QString const& no)
    {
        // A wildcard with recursive matching lists nodes at every depth. The node whose user data
        // equals the number becomes current.
        auto items = f.tree()->findItems(QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive);
        for (auto* item : items)
            if (item->data(0, Qt::UserRole).toString() == no)
                f.tree()->setCurrentItem(item);
        // Making a node current must move the dataset to that account: the tree drives the row.
        ASSERT_EQ(wdm().AccT.asString(u"Acc_No"), no);
    }
};

} // namespace

TEST_P(ChartWindowTest, TreeShowsTheChartAndFollowsTheRow)
{
    TAccF& f = showChart();
    // Two roots, Assets and Liabilities. Assets has one child, Current, which has Cash and Bank.
    ASSERT_EQ(f.tree()->topLevelItemCount(), 2);
    QTreeWidgetItem* assets = f.tree()->topLevelItem(0);
    EXPECT_EQ(assets->text(0), QStringLiteral("Assets"));
    ASSERT_EQ(assets->childCount(), 1);
    EXPECT_EQ(assets->child(0)->childCount(), 2);
    EXPECT_TRUE(assets->isExpanded());
    // The tree starts expanded, and one click on the button collapses it.
    f.expandButton()->click();
    EXPECT_FALSE(assets->isExpanded());

    // Row -> node and node -> row.
    f.navigator()->click(Button::Last);
    EXPECT_EQ(f.tree()->currentItem()->data(0, Qt::UserRole).toString(), QStringLiteral("2"));
    select(f, QStringLiteral("112"));
    EXPECT_EQ(f.edit(QStringLiteral("Acc_AName"))->text(), QStringLiteral("Bank"));
}

TEST_P(ChartWindowTest, StructureFieldsFollowMovementAndNumberLength)
{
    TAccF& f = showChart();
    // Each case names an account and whether each structure control is enabled for it.
    struct Case { const char* no; bool number, parent, kind, accounts, printed; };
    const Case cases[] = {
        // journal lines (its own, or under a Master) fix number, parent and kind
        {"111", false, false, false, false, false},
        {"11", false, false, false, false, true},
        {"112", true, true, true, true, false},
        // one character: always a Master without parent
        {"2", true, true, false, false, true},
    };
    // Each case selects its account, then checks every control against its flags.
    for (auto const& c : cases) {
        select(f, QString::fromUtf8(c.no));
        EXPECT_EQ(f.edit(QStringLiteral("Acc_No"))->isEnabled(), c.number) << c.no;
        EXPECT_EQ(f.parentChoice()->isEnabled(), c.parent) << c.no;
        EXPECT_EQ(f.clearParentButton()->isEnabled(), c.parent) << c.no;
        EXPECT_EQ(f.kindChoice()->isEnabled(), c.kind) << c.no;
        EXPECT_EQ(f.accountsButton()->isEnabled(), c.accounts) << c.no;
        EXPECT_EQ(f.printChoice()->isEnabled(), c.printed) << c.no;
    }
    // 11 shows sd 25.000 from the line on 111 under it, and CBal 125.000, which is its opening 100
    // plus 25.
    select(f, QStringLiteral("11"));
    EXPECT_EQ(f.movementBox(QStringLiteral("sd"))->text(), QStringLiteral("25.000"));
    EXPECT_EQ(f.movementBox(QStringLiteral("CBal"))->text(), QStringLiteral("125.000"));
    EXPECT_EQ(f.movementBox(QStringLiteral("gd"))->text(), QStringLiteral("01/03/2004"));
}

TEST_P(ChartWindowTest, NewAccountTypedIntoTheWindow)
{
    TAccF& f = showChart();
    // Insert starts a new record.
    f.navigator()->click(Button::Insert);
    QLineEdit* no = f.edit(QStringLiteral("Acc_No"));
    // Types 3 and picks Branch. Leaving the box applies the one-character rule, which turns the
    // kind back to Master.
    QTest::keyClicks(no, QStringLiteral("3"));
    f.kindChoice()->button(KindBranch)->click();
    emit no->editingFinished();
    EXPECT_EQ(wdm().AccT.asString(u"Acc_Kind"), KindMaster) << "a one-character account is a Master";
    EXPECT_FALSE(f.kindChoice()->isEnabled());

    // A second-level number needs its parent: refused, then saved once the parent is chosen.
    QTest::keyClicks(no, QStringLiteral("1"));
    emit no->editingFinished();
    EXPECT_TRUE(f.kindChoice()->isEnabled());
    f.kindChoice()->button(KindBranch)->click();
    QTest::keyClicks(f.edit(QStringLiteral("Acc_AName")), QStringLiteral("Loans"));
    QTest::keyClicks(f.edit(QStringLiteral("Acc_FBal")), QStringLiteral("30"));
    // The post is refused, and the record stays in Insert with what was typed.
    f.navigator()->click(Button::Post);
    EXPECT_EQ(notifier.texts(), QStringList{QStringLiteral("You Must Enter Account Up No")});
    EXPECT_EQ(wdm().AccT.state(), DsState::Insert);

    f.parentChoice()->choose(QStringLiteral("2"));
    EXPECT_EQ(f.edit(QStringLiteral("Acc_Up_No"))->text(), QStringLiteral("2"));
    f.navigator()->click(Button::Post);
    EXPECT_EQ(wdm().AccT.state(), DsState::Browse);
    // The new 30 is added to parent 2, whose own opening balance was 0.
    EXPECT_EQ(openingBalance(QStringLiteral("31")), money(30));
    EXPECT_EQ(openingBalance(QStringLiteral("2")), money(30));
    EXPECT_EQ(f.tree()->currentItem()->text(0), QStringLiteral("Loans"));
}

// 112 changes from 40 to 55, so 11 and 1 go from 100 to 115 (60 + 55).
TEST_P(ChartWindowTest, OpeningBalanceEditAndDeleteReachTheParents)
{
    TAccF& f = showChart();
    select(f, QStringLiteral("112"));
    QLineEdit* fbal = f.edit(QStringLiteral("Acc_FBal"));
    fbal->selectAll();
    QTest::keyClicks(fbal, QStringLiteral("55"));
    f.navigator()->click(Button::Post);
    EXPECT_EQ(openingBalance(QStringLiteral("11")), money(115));
    EXPECT_EQ(openingBalance(QStringLiteral("1")), money(115));

    // Delete asks first; "No" changes nothing.
    notifier.answer(false);
    f.navigator()->click(Button::Delete);
    EXPECT_EQ(notifier.log().last().kind, QStringLiteral("ask"));
    EXPECT_EQ(openingBalance(QStringLiteral("1")), money(115));
    notifier.answer(true);
    // Deleting 112 takes its 55 out of both parents: 115 - 55 = 60.
    f.navigator()->click(Button::Delete);
    EXPECT_EQ(openingBalance(QStringLiteral("11")), money(60));
    EXPECT_EQ(openingBalance(QStringLiteral("1")), money(60));

    // A box that does not read as an amount, or holds more than the largest one, is not saved.
    select(f, QStringLiteral("111"));
    // A non-number and two values out of range on either side. Each must give exactly one error
    // and leave 1 at 60.
    for (auto text : {QStringLiteral("7x"), QStringLiteral("1000000000000"), QStringLiteral("-1000000000000")}) {
        fbal->selectAll();
        QTest::keyClicks(fbal, text);
        notifier.clear();
        f.navigator()->click(Button::Post);
        ASSERT_EQ(notifier.log().size(), 1) << text.toStdString();
        EXPECT_EQ(notifier.log()[0].kind, QStringLiteral("error"));
        EXPECT_EQ(notifier.log()[0].text, QStringLiteral("'%1' is not a valid amount").arg(text));
        EXPECT_EQ(openingBalance(QStringLiteral("1")), money(60));
    }
}

// The offscreen platform runs no drag loop and passes no drag events sent from outside it: the
// tree's drop handler is called with the drag data the tree itself makes for the node.
struct TreeEvents : ChartTree {
    using ChartTree::dropEvent;
};

TEST_P(ChartWindowTest, DraggingANodeOntoAnotherMovesTheAccount)
{
    TAccF& f = showChart();
    // Finds a node by its account number at any depth, or returns null when there is none.
    auto node = [&f](QString const& no) {
        for (auto* item : f.tree()->findItems(QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive))
            if (ChartTree::accountOf(item) == no)
                return item;
        return static_cast<QTreeWidgetItem*>(nullptr);
    };
    auto parentOf = [&](QString const& no) { return ChartTree::accountOf(node(no)->parent()); };
    // Builds the drag data from the tree's own model for the current node and drops it on the
    // centre of the target node.
    auto drop = [&](QString const& no, QString const& onto) {
        notifier.clear();
        f.tree()->setCurrentItem(node(no));
        std::unique_ptr<QMimeData> data(f.tree()->model()->mimeData({f.tree()->currentIndex()}));
        QPoint const at = f.tree()->visualItemRect(node(onto)).center();
        QDropEvent event(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        (f.tree()->*&TreeEvents::dropEvent)(&event);
        // The handler must leave the view's drop action at ignore: the tree then shows the saved
        // move rather than moving its own item.
        EXPECT_EQ(event.dropAction(), Qt::IgnoreAction) << "the view must not move its own node";
        QApplication::processEvents();
    };

    // 111 has a journal line; 2 does not begin 112's number.
    struct Case { const char* no; const char* onto; const char* message; };
    // Each refused drop shows its single message and leaves the account under 11.
    for (auto c : {Case{"111", "1", "The account has transactions; its place in the tree cannot change"},
                   Case{"112", "2", "Wrong Master Account !"}}) {
        drop(QString::fromUtf8(c.no), QString::fromUtf8(c.onto));
        EXPECT_EQ(notifier.texts(), QStringList{QString::fromUtf8(c.message)}) << c.no;
        EXPECT_EQ(parentOf(QString::fromUtf8(c.no)), QStringLiteral("11")) << c.no;
    }
    // Nothing moved, so 11 still holds 60 + 40.
    EXPECT_EQ(openingBalance(QStringLiteral("11")), money(100));

    // 112 under 1 is accepted. Its 40 leaves 11 (100 becomes 60), while 1 keeps 100 because 112 is
    // still beneath it.
    drop(QStringLiteral("112"), QStringLiteral("1"));
    EXPECT_TRUE(notifier.log().isEmpty());
    EXPECT_EQ(parentOf(QStringLiteral("112")), QStringLiteral("1")) << "the tree shows the saved move";
    EXPECT_EQ(f.tree()->currentItem(), node(QStringLiteral("112")));
    EXPECT_EQ(openingBalance(QStringLiteral("11")), money(60));
    EXPECT_EQ(openingBalance(QStringLiteral("1")), money(100));
    EXPECT_EQ(wdm().AccT.state(), DsState::Browse);

    // Delete from the tree: refused for a Master with accounts under it; asked, then done.
    f.tree()->setCurrentItem(node(QStringLiteral("11")));
    notifier.clear();
    notifier.answer(true);
    f.deleteNodeAction()->trigger();
    EXPECT_EQ(notifier.texts(), (QStringList{QStringLiteral("Delete record?"), QStringLiteral("The account has accounts under it; delete them first")}));
    EXPECT_TRUE(node(QStringLiteral("11")));
    f.tree()->setCurrentItem(node(QStringLiteral("112")));
    notifier.clear();
    // No: 112 stays.
    notifier.answer(false);
    f.deleteNodeAction()->trigger();
    EXPECT_TRUE(node(QStringLiteral("112")));
    notifier.answer(true);
    f.deleteNodeAction()->trigger();
    // The log was not cleared after the No, so it holds both delete questions.
    EXPECT_EQ(notifier.texts(), (QStringList{QStringLiteral("Delete record?"), QStringLiteral("Delete record?")}));
    EXPECT_FALSE(node(QStringLiteral("112")));
    // 112's 40 now comes off 1 directly: 100 - 40 = 60.
    EXPECT_EQ(openingBalance(QStringLiteral("1")), money(60));

    // A read-only year neither drags nor deletes.
    reopen(QStringLiteral("quirk"));
    TAccF& ro = showChart();
    // The window opened on the reopened year offers no drag and no tree delete.
    EXPECT_EQ(ro.tree()->dragDropMode(), QAbstractItemView::NoDragDrop);
    EXPECT_FALSE(ro.deleteNodeAction()->isEnabled());
}

TEST_P(ChartWindowTest, ParentPickerListsMasterAccounts)
{
    TAccF& f = showChart();
    select(f, QStringLiteral("112"));
    TLookUpAccPF& picker = *windows->accountPicker();
    QString caption;
    int rows = 0;
    // Runs while the picker is shown modally: it records the title and row count, then picks
    // account 2 with Enter.
    whenModal([&](QWidget*) {
        caption = picker.windowTitle();
        rows = picker.list().recordCount();
        ASSERT_TRUE(picker.list().locate({QStringLiteral("Acc_No")}, {QStringLiteral("2")}));
        QTest::keyClick(picker.grid(), Qt::Key_Return);   // Enter is OK
    });
    f.chooseParent();
    EXPECT_EQ(caption, QStringLiteral("Master Accounts LookUp Record"));
    // Three Master accounts: 1, 11 and 2.
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(wdm().AccT.asString(u"Acc_Up_No"), QStringLiteral("2"));
    // After choosing, the picker's caption is back to the Branch list.
    EXPECT_EQ(picker.windowTitle(), QStringLiteral("Branch Accounts LookUp Record"));
    EXPECT_FALSE(wdm().A_MQ.isActive()) << "the picker closes its lists";
    // Drops the parent change that chooseParent left on the record.
    wdm().AccT.cancel();
}

TEST_P(ChartWindowTest, PickerWritesWhereItsOwnerWants)
{
    // The receipt window: the flag picks the header's account, otherwise the line's.
    wdm().RecT4.open();
    wdm().RecTrT.open();
    TLookUpAccPF& picker = *windows->accountPicker();
    struct Case { PickerOwner owner; bool flag; accounts::TAccDM* dm; QString field; };
    // Sets the owner, then, inside the modal callback, orders the list by name, finds the account
    // and confirms.
    auto pick = [&](PickerOwner owner, bool flag, QString const& no, TLookUpAccPF::Deliver deliver = {}) {
        picker.setOwner(owner, flag, std::move(deliver));
        whenModal([&](QWidget*) {
            picker.setOrderByName(true);
            ASSERT_TRUE(picker.list().locate({QStringLiteral("Acc_No")}, {no}));
            picker.ok();
        });
        picker.exec();
    };
    // The flag set: the choice goes into the receipt header's account.
    pick(PickerOwner::ReceiptPayment, true, QStringLiteral("112"));
    EXPECT_EQ(wdm().RecT4.asString(u"Rec_AccN"), QStringLiteral("112"));
    wdm().RecT4.cancel();
    pick(PickerOwner::ReceiptPayment, false, QStringLiteral("111"));
    EXPECT_EQ(wdm().RecTrT.asString(u"RecTr_AccNo"), QStringLiteral("111"));
    wdm().RecTrT.cancel();
    QString from;
    // TrialBalance hands the choice to the deliver callback as flag, number and name, rather than
    // to a dataset.
    pick(PickerOwner::TrialBalance, true, QStringLiteral("111"), [&](bool flag, QString const& no, QString const& name) {
        from = QStringLiteral("%1 %2 %3").arg(flag).arg(no, name);
    });
    // The true flag prints as 1.
    EXPECT_EQ(from, QStringLiteral("1 111 Cash"));
    EXPECT_FALSE(picker.orderByName()) << "back to number order for the next caller";
}

TEST_P(ChartWindowTest, SearchWindowFollowsTheChartOrder)
{
    TAccF& f = showChart();
    // Name order is index 1 in the search window's field list, as the next check shows.
    f.setSort(ChartSort::Name);
    TAccSearchF& s = *f.searchWindow();
    s.show();
    EXPECT_EQ(s.fieldIndex(), 1) << "copies the chart's order";
    // A partial search for "ca" finds Cash, and the tree follows the row found.
    s.setWord(QStringLiteral("ca"));
    s.setPartial(true);
    EXPECT_TRUE(s.search());
    EXPECT_EQ(wdm().AccT.asString(u"Acc_AName"), QStringLiteral("Cash"));
    EXPECT_EQ(f.tree()->currentItem()->text(0), QStringLiteral("Cash"));

    s.show();
    // Choosing field 0 puts the chart back in number order.
    s.setFieldIndex(0);
    EXPECT_EQ(f.sort(), ChartSort::No) << "the choice orders the chart";
    // An exact search for 9 finds nothing and reports it.
    s.setWord(QStringLiteral("9"));
    s.setPartial(false);
    EXPECT_FALSE(s.search());
    EXPECT_EQ(notifier.texts().last(), QStringLiteral("Record Not Found"));
    s.hide();
}

TEST_P(ChartWindowTest, ReadOnlyYearBrowsesWithBalances)
{
    reopen(QStringLiteral("quirk"));
    // Marks the reopened year as closed before the command opens the window.
    wdm().context().YearClosed = true;
    bool checked = false;
    // The checks run inside the command's modal window, since openAccounts returns only after it
    // closes.
    whenModal([&](QWidget* modal) {
        auto& f = *windows->chart();
        ASSERT_EQ(modal, &f);
        EXPECT_TRUE(f.edit(QStringLiteral("Acc_AName"))->isReadOnly());
        EXPECT_FALSE(f.navigator()->button(Button::Insert)->isEnabled());
        EXPECT_FALSE(f.navigator()->button(Button::Delete)->isEnabled());
        select(f, QStringLiteral("1"));
        // In the read-only year, 1 still shows 125.000: its 100 opening plus the 25 line below it.
        EXPECT_EQ(f.movementBox(QStringLiteral("CBal"))->text(), QStringLiteral("125.000"));
        checked = true;
        f.reject();
    });
    windows->openAccounts();
    EXPECT_TRUE(checked);
    EXPECT_FALSE(wdm().AccT.isActive()) << "the command closes what it opened";
}

TEST_P(ChartWindowTest, CommandsBecomeLive)
{
    QHash<QString, QAction*> actions;
    // The captions exactly as the main window writes them, trailing space included; each action
    // starts disabled.
    for (auto c : {"Accounts", "Cost Centers", "Statement of Account ", "Balance Sheet Groups"}) {
        auto* a = new QAction(windows.get());
        a->setEnabled(false);
        actions.insert(QString::fromUtf8(c), a);
    }
    // The callback returns the action stored for a caption.
    windows->connectCommands([&](QString const& c) { return actions.value(c); });
    for (auto* a : actions)
        EXPECT_TRUE(a->isEnabled());
    QString shown;
    whenModal([&](QWidget* modal) {
        shown = modal->objectName();
        modal->close();
    });
    // Triggering runs the command, which shows its window modally; the callback records its name
    // and closes it.
    actions.value(QStringLiteral("Balance Sheet Groups"))->trigger();
    EXPECT_EQ(shown, QStringLiteral("TBsGroupF"));
}

TEST_P(ChartWindowTest, StatementDetailsFollowTheAccountFound)
{
    // Two statement rows with phone numbers, written straight into the year's database.
    year().exec(QStringLiteral("INSERT INTO ACCState (AccountNo, Phone) VALUES ('111', 5551234), ('112', 5559876)"));
    for (auto* ds : {&wdm().AccStat, &wdm().AccT4})
        ds->open();
    TAccStatF& f = *windows->statement();
    f.show();
    QApplication::processEvents();
    auto* s = f.searchWindow();
    s->show();
    // Field 1 searches by name. Lowercase "bank" is expected to find Bank.
    s->setFieldIndex(1);
    s->setWord(QStringLiteral("bank"));
    s->setPartial(true);
    EXPECT_TRUE(s->search());
    EXPECT_EQ(wdm().AccStat.asString(u"AccountNo"), QStringLiteral("112"));
    EXPECT_EQ(f.edit(QStringLiteral("Phone"))->text(), QStringLiteral("5559876"));
    // The account choice follows the row found.
    EXPECT_EQ(f.accountChoice()->key().toString(), QStringLiteral("112"));
    f.hide();
}

TEST_P(ChartWindowTest, ArabicMirrorsTheWindow)
{
    // In Arabic the window mirrors: the name box aligns right, while the number box stays
    // left-aligned.
    ui::switchProgramLanguage(i18n::Language::Arabic);
    TAccF& f = showChart();
    EXPECT_EQ(f.layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(f.edit(QStringLiteral("Acc_AName"))->alignment() & (Qt::AlignLeft | Qt::AlignRight), Qt::AlignRight);
    EXPECT_EQ(f.edit(QStringLiteral("Acc_No"))->alignment() & (Qt::AlignLeft | Qt::AlignRight), Qt::AlignLeft);
    // Screenshots are saved only when ORBALT_GRAB_DIR is set.
    if (!qEnvironmentVariableIsEmpty("ORBALT_GRAB_DIR"))
        f.grab().save(qEnvironmentVariable("ORBALT_GRAB_DIR") + QStringLiteral("/TAccF-ar.png"));
    f.hide();
    // The language is switched back while the window is hidden; showing it again must follow the
    // new direction.
    ui::switchProgramLanguage(i18n::Language::English);
    f.show();
    EXPECT_EQ(f.layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(f.edit(QStringLiteral("Acc_AName"))->alignment() & (Qt::AlignLeft | Qt::AlignRight), Qt::AlignLeft);
    QApplication::processEvents();   // the layout takes the new direction
    if (!qEnvironmentVariableIsEmpty("ORBALT_GRAB_DIR"))
        f.grab().save(qEnvironmentVariable("ORBALT_GRAB_DIR") + QStringLiteral("/TAccF-en.png"));
}

// Each test runs once for every engine the fixture lists, named by engine.
INSTANTIATE_TEST_SUITE_P(Engines, ChartWindowTest, orbalt::test::engines(), orbalt::test::engineName);
