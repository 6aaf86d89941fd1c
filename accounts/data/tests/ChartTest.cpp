// The chart's rules: the parent a number needs, opening balances that follow up the parent
// chain inside the row's own transaction, engine errors as the user sees them, and search.
#include "BooksFixture.h"

#include "db/Search.h"

#include <QProcess>

using namespace orbalt;
using namespace orbalt::accounts;
using db::DsState;
using db::Money;

namespace {

// Changes made through these helpers go through the module's AccT dataset inside attempt, so its
// rules and propagation run, unlike account(), which writes rows directly.
class ChartTest : public test::BooksTest {
protected:
    // 1 ─ 11 ─ 111 ─ 1111 (Branch, 100), and 12 beside them; Masters hold their sums.
    void fourLevels()
    {
        // account() does not propagate, so each Master on the 1111 line is given its 100 by hand;
        // 112 and 12 hold 0.
        account(QStringLiteral("1"), KindMaster, {}, 100);
        account(QStringLiteral("11"), KindMaster, QStringLiteral("1"), 100);
        account(QStringLiteral("111"), KindMaster, QStringLiteral("11"), 100);
        account(QStringLiteral("1111"), KindBranch, QStringLiteral("111"), 100);
        account(QStringLiteral("112"), KindMaster, QStringLiteral("11"), 0);
        account(QStringLiteral("12"), KindMaster, QStringLiteral("1"), 0);
        dm->AccT.open();
    }

    std::vector<Money> balances(QStringList const& numbers)
    {
        std::vector<Money> out;
        for (auto const& n : numbers)
            out.push_back(openingBalance(n));
        return out;
    }

    std::vector<Money> moneys(std::initializer_list<double> values)
    {
        std::vector<Money> out;
        for (double v : values)
            out.push_back(money(v));
        return out;
    }

    // Moves AccT to the number and reports whether that number exists.
    bool at(QString const& no) { return dm->AccT.locate({QStringLiteral("Acc_No")}, {no}); }

    bool setBalance(QString const& no, double fbal)
    {
        // Stops early when the number is missing; otherwise the edit runs under attempt, whose
        // false result comes with one notifier entry in the tests below.
        return at(no) && dm->attempt([&] {
                   dm->AccT.edit();
                   dm->AccT.setValue(u"Acc_FBal", money(fbal));
                   dm->AccT.post();
               });
    }

    // The nature is left unset. A refused row stays in AccT for the caller to cancel or correct.
    bool insert(QString const& no, QString const& kind, QString const& up, double fbal)
    {
        return dm->attempt([&] {
            dm->AccT.insert();
            dm->AccT.setValue(u"Acc_No", no);
            dm->AccT.setValue(u"Acc_AName", QStringLiteral("New ") + no);
            dm->AccT.setValue(u"Acc_Kind", kind);
            dm->AccT.setValue(u"Acc_Up_No", up);
            dm->AccT.setValue(u"Acc_FBal", money(fbal));
            dm->AccT.post();
        });
    }

    // The order in which every balances(chain) result is listed: 1111, then its ancestors, then
    // the two side accounts.
    QStringList const chain{QStringLiteral("1111"), QStringLiteral("111"), QStringLiteral("11"), QStringLiteral("1"),
                            QStringLiteral("112"), QStringLiteral("12")};
};

} // namespace

TEST_P(ChartTest, NumbersBeyondOneCharacterNeedAParent)
{
    dm->AccT.open();
    struct Case { const char* no; const char* up; bool saved; };
    const Case cases[] = {
        {"1", "", true},        // top of the tree
        {"11", "", false},
        {"11", "1", true},
        {"ح", "", true},        // one Arabic character is a top-level number too
        {"حس", "", false},
    };
    for (auto const& c : cases) {
        // Cleared so that each case counts only its own messages.
        notifier.clear();
        bool saved = insert(QString::fromUtf8(c.no), KindMaster, QString::fromUtf8(c.up), 0);
        EXPECT_EQ(saved, c.saved) << c.no;
        if (c.saved) {
            EXPECT_TRUE(notifier.log().isEmpty()) << c.no;
        } else {
            ASSERT_EQ(notifier.log().size(), 1) << c.no;
            EXPECT_EQ(notifier.log()[0].text, QStringLiteral("You Must Enter Account Up No"));
            EXPECT_EQ(notifier.log()[0].caption, QString());
            EXPECT_EQ(dm->AccT.state(), DsState::Insert) << "a refused row stays for correction";
            // Cancelled so the next case starts a new insert.
            dm->AccT.cancel();
        }
    }
}

TEST_P(ChartTest, OpeningBalanceChangeReachesEveryAncestorOnce)
{
    fourLevels();
    // 1111 goes from 100 to 150, so 111, 11 and 1 each rise by 50, while 112 and 12 stay at 0.
    ASSERT_TRUE(setBalance(QStringLiteral("1111"), 150));
    EXPECT_EQ(balances(chain), moneys({150, 150, 150, 150, 0, 0}));
    EXPECT_EQ(dm->AccT.asMoney(u"Acc_FBal"), money(150)) << "the chart shows what was saved";
    // Typing and then restoring the earlier value changes nothing.
    ASSERT_TRUE(at(QStringLiteral("1111")));
    dm->AccT.edit();
    dm->AccT.setValue(u"Acc_FBal", money(170));
    // Only the posted 150 against the stored 150 counts, so the passing 170 leaves the ancestors
    // as they were.
    dm->AccT.setValue(u"Acc_FBal", money(150));
    dm->AccT.post();
    EXPECT_EQ(balances(chain), moneys({150, 150, 150, 150, 0, 0}));
}

TEST_P(ChartTest, NewBranchAddsDeletedBranchSubtractsRefusedDeleteLeavesAll)
{
    fourLevels();
    // A new Branch of 40 under 111 raises 111, 11 and 1 from 100 to 140; 1111 keeps its 100.
    ASSERT_TRUE(insert(QStringLiteral("1112"), KindBranch, QStringLiteral("111"), 40));
    EXPECT_EQ(balances(chain), moneys({100, 140, 140, 140, 0, 0}));

    // Another process holds the row: the delete is refused and nothing moves.
    {
        QProcess holder;
        holder.start(QStringLiteral(LOCK_HOLDER_PATH), holderArgs(QStringLiteral("AccData"), QStringLiteral("1112")));
        ASSERT_TRUE(holder.waitForStarted());
        // The holder prints "locked" once it has the row; waiting for that keeps the delete from
        // running before the lock exists.
        ASSERT_TRUE(holder.waitForReadyRead(60000));
        ASSERT_EQ(holder.readLine().trimmed(), "locked");
        ASSERT_TRUE(at(QStringLiteral("1112")));
        notifier.clear();
        EXPECT_FALSE(dm->attempt([&] { dm->AccT.remove(); }));
        ASSERT_EQ(notifier.log().size(), 1);
        EXPECT_EQ(notifier.log()[0].kind, QStringLiteral("locked"));
        EXPECT_EQ(balances(chain), moneys({100, 140, 140, 140, 0, 0}));
        // Closing the holder's input lets it finish, and waiting releases the row before the
        // delete below.
        holder.closeWriteChannel();
        holder.waitForFinished();
    }

    ASSERT_TRUE(at(QStringLiteral("1112")));
    ASSERT_TRUE(dm->attempt([&] { dm->AccT.remove(); }));
    // The delete takes the 40 back out of each ancestor.
    EXPECT_EQ(balances(chain), moneys({100, 100, 100, 100, 0, 0}));
}

TEST_P(ChartTest, MovingABranchMovesItsWholeBalance)
{
    fourLevels();
    ASSERT_TRUE(at(QStringLiteral("1111")));
    ASSERT_TRUE(dm->attempt([&] {
        dm->AccT.edit();
        dm->AccT.setValue(u"Acc_Up_No", QStringLiteral("112"));
        dm->AccT.setValue(u"Acc_FBal", money(120));
        dm->AccT.post();
    }));
    // 111 loses 100; 112 gains 120; 11 and 1 change by the difference only.
    EXPECT_EQ(balances(chain), moneys({120, 0, 120, 120, 120, 0}));
}

TEST_P(ChartTest, FailedSaveLeavesNoAncestorHalfUpdated)
{
    fourLevels();
    // The ancestors are raised before the row is written; the duplicate number undoes both.
    EXPECT_FALSE(insert(QStringLiteral("1111"), KindBranch, QStringLiteral("111"), 70));
    ASSERT_EQ(notifier.log().size(), 1);
    EXPECT_EQ(notifier.log()[0].kind, QStringLiteral("warn"));
    EXPECT_EQ(notifier.log()[0].text, QStringLiteral("Duplicate Data"));
    // The refused row stays in Insert, so only its number needs changing before it is saved again.
    EXPECT_EQ(dm->AccT.state(), DsState::Insert);
    EXPECT_EQ(balances(chain), moneys({100, 100, 100, 100, 0, 0}));
    // Corrected and saved again: the propagation is made once.
    ASSERT_TRUE(dm->attempt([&] {
        dm->AccT.setValue(u"Acc_No", QStringLiteral("1113"));
        dm->AccT.post();
    }));
    // 111, 11 and 1 rise by 70 once, to 170, and no transaction is left open.
    EXPECT_EQ(balances(chain), moneys({100, 170, 170, 170, 0, 0}));
    EXPECT_FALSE(year().inTransaction());
}

TEST_P(ChartTest, MissingNumberIsIncompleteData)
{
    dm->AccT.open();
    // An empty number with no parent gets "Incomplete Data" rather than the parent message seen
    // for "11".
    EXPECT_FALSE(insert(QString(), KindMaster, QString(), 0));
    ASSERT_EQ(notifier.log().size(), 1);
    EXPECT_EQ(notifier.log()[0].kind, QStringLiteral("warn"));
    EXPECT_EQ(notifier.log()[0].text, QStringLiteral("Incomplete Data"));
}

TEST_P(ChartTest, ALoopInTheParentChainEndsThePropagation)
{
    // 21 and 22 name each other as parent, so walking up from 211 comes back to 21.
    account(QStringLiteral("21"), KindMaster, QStringLiteral("22"), 0);
    account(QStringLiteral("22"), KindMaster, QStringLiteral("21"), 0);
    dm->AccT.open();
    ASSERT_TRUE(insert(QStringLiteral("211"), KindBranch, QStringLiteral("21"), 5));
    // Each of the two is raised by 5 only once and the insert finishes, so the walk ends on
    // reaching an account it has already passed.
    EXPECT_EQ(balances({QStringLiteral("21"), QStringLiteral("22")}), moneys({5, 5}));
}

TEST_P(ChartTest, RecordLockedByAnotherProcessShowsTheLockWindow)
{
    fourLevels();
    QProcess holder;
    holder.start(QStringLiteral(LOCK_HOLDER_PATH), holderArgs(QStringLiteral("AccData"), QStringLiteral("11")));
    ASSERT_TRUE(holder.waitForStarted());
    ASSERT_TRUE(holder.waitForReadyRead(60000));
    ASSERT_EQ(holder.readLine().trimmed(), "locked");

    ASSERT_TRUE(at(QStringLiteral("11")));
    EXPECT_FALSE(dm->attempt([&] { dm->AccT.edit(); }));
    ASSERT_EQ(notifier.log().size(), 1);
    EXPECT_EQ(notifier.log()[0].kind, QStringLiteral("locked"));
    EXPECT_EQ(dm->AccT.state(), DsState::Browse);
    // A child's balance still reaches the locked parent: it is added, not written over.
    ASSERT_TRUE(setBalance(QStringLiteral("1111"), 110));
    EXPECT_EQ(balances(chain), moneys({110, 110, 110, 110, 0, 0}));
    holder.closeWriteChannel();
    holder.waitForFinished();
}

TEST_P(ChartTest, ReadOnlyYearShowsBalancesAndRefusesChanges)
{
    fourLevels();
    line(1, QStringLiteral("1111"), 25, QVariant());
    // The password "quirk" opens the same year read-only.
    openBooks(QStringLiteral("quirk"));
    dm->AccT.open();
    dm->ACC_D_C.open();
    ASSERT_TRUE(at(QStringLiteral("11")));
    // The CBal of 11 is its 100 opening balance plus the 25 debit on 1111, which counts under 11
    // by number prefix.
    EXPECT_EQ(dm->ACC_D_C.asMoney(u"CBal"), money(125));
    EXPECT_TRUE(dm->AccT.isReadOnly());
    EXPECT_FALSE(dm->attempt([&] { dm->AccT.edit(); }));
    ASSERT_EQ(notifier.log().size(), 1);
    // A change refused on a read-only year is reported as an error, not as a lock or a warning.
    EXPECT_EQ(notifier.log()[0].kind, QStringLiteral("error"));
    EXPECT_EQ(dm->AccT.state(), DsState::Browse);
}

TEST_P(ChartTest, AccountMovementFollowsTheCurrentAccount)
{
    fourLevels();
    line(1, QStringLiteral("1111"), 25, QVariant());
    dm->ACC_D_C.open();
    struct Case { const char* no; bool movement; };
    // 1 shows movement through the line on 1111 below it; 112 and 12 have none.
    for (auto c : {Case{"1", true}, Case{"112", false}, Case{"1111", true}, Case{"12", false}}) {
        ASSERT_TRUE(at(QString::fromUtf8(c.no)));
        EXPECT_EQ(dm->accountHasMovement(), c.movement) << c.no;
    }
    // A new row has no movement yet.
    dm->AccT.insert();
    EXPECT_FALSE(dm->accountHasMovement());
    dm->AccT.cancel();
}

TEST_P(ChartTest, SearchByNameAndByNumber)
{
    account(QStringLiteral("1"), KindMaster, {}, 0, NatureDebit, QStringLiteral("Assets"));
    account(QStringLiteral("11"), KindBranch, QStringLiteral("1"), 0, NatureDebit, QStringLiteral("Cash"));
    account(QStringLiteral("12"), KindBranch, QStringLiteral("1"), 0, NatureDebit, QStringLiteral("Bank"));
    account(QStringLiteral("13"), KindBranch, QStringLiteral("1"), 0, NatureDebit, QStringLiteral("الصندوق"));
    dm->AccT.open();
    // Sorted by name, Assets comes first and is the current row.
    dm->sortChart(QStringLiteral("Name"));
    EXPECT_EQ(dm->AccT.asString(u"Acc_AName"), QStringLiteral("Assets"));

    struct Case { const char* word; bool partial; bool closes; const char* current; };
    const Case cases[] = {
        {"ca", true, true, "Cash"},          // partial ignores case
        {"Ba", true, true, "Bank"},
        {"الص", true, true, "الصندوق"},
        {"Cash", false, true, "Cash"},
        {"cash", false, false, "Cash"},     // exact: not found, the row stays
        {"zz", true, true, "Cash"},         // partial and nothing found: the window closes anyway
    };
    // Cases run in order from the row the previous case left, so a failed search is checked
    // against the row found before it.
    dm->AccT.first();
    for (auto const& c : cases) {
        notifier.clear();
        // The result says whether the search window closes: a partial search closes it even when
        // nothing is found, while a failed exact search keeps it open and says "Record Not Found".
        bool closes = db::searchRecord(dm->AccT, QStringLiteral("Acc_AName"), QString::fromUtf8(c.word), c.partial, db::PartialMatch::IgnoreCase, notifier);
        EXPECT_EQ(closes, c.closes) << c.word;
        EXPECT_EQ(dm->AccT.asString(u"Acc_AName"), QString::fromUtf8(c.current)) << c.word;
        EXPECT_EQ(notifier.texts(), c.closes ? QStringList() : QStringList{QStringLiteral("Record Not Found")}) << c.word;
    }
}

namespace {

// Drags and deletes from the chart tree over:
//   1 ─┬ 11 ─┬ 111 ─ 1111 (Branch, 100)
//      │     ├ 112 ─ 1122 (Branch, one journal line)
//      │     └ 1121 (Branch, 30; its number would fit under 112)
//      ├ 12
//      ├ 13 (Master, no accounts under it, a line on 131)
//      └ 14 (Branch)
class ChartTreeTest : public ChartTest {
protected:
    void SetUp() override
    {
        ChartTest::SetUp();
        // Master totals are written to match: 111 holds 1111's 100, and 11 and 1 hold that 100
        // plus 1121's 30, which is 130.
        account(QStringLiteral("1"), KindMaster, {}, 130);
        account(QStringLiteral("11"), KindMaster, QStringLiteral("1"), 130);
        account(QStringLiteral("111"), KindMaster, QStringLiteral("11"), 100);
        account(QStringLiteral("1111"), KindBranch, QStringLiteral("111"), 100);
        account(QStringLiteral("112"), KindMaster, QStringLiteral("11"), 0);
        account(QStringLiteral("1122"), KindBranch, QStringLiteral("112"), 0);
        account(QStringLiteral("1121"), KindBranch, QStringLiteral("11"), 30);
        account(QStringLiteral("12"), KindMaster, QStringLiteral("1"), 0);
        account(QStringLiteral("13"), KindMaster, QStringLiteral("1"), 0);
        account(QStringLiteral("14"), KindBranch, QStringLiteral("1"), 0);
        line(1, QStringLiteral("1122"), 5, QVariant());
        // 131 has no chart row; its credit line counts under 13 by prefix, so 13 has transactions
        // but no accounts under it.
        line(1, QStringLiteral("131"), QVariant(), 5);
        dm->AccT.open();
    }

    // Every account as "number < parent = opening balance", from the table itself.
    QStringList chartRows()
    {
        QStringList rows;
        db::Dataset acc(year(), schema::table(u"AccData"));
        acc.open();
        // Rows are read from the table and sorted, so comparisons do not depend on the chart's
        // order; amounts print with three decimals, as in "30.000".
        for (bool ok = acc.first(); ok; ok = acc.next())
            rows << QStringLiteral("%1 < %2 = %3").arg(acc.asString(u"Acc_No"), acc.asString(u"Acc_Up_No"), acc.asMoney(u"Acc_FBal").toString());
        rows.sort();
        return rows;
    }

    QStringList changed(QStringList rows, QStringList const& replacements)
    {
        for (auto const& r : replacements) {
            // The key is the number plus the space after it, so "11 " does not match the rows of
            // 111 or 1121; the top row "1 <  = …" has two spaces because its parent is empty.
            QString const key = r.section(u' ', 0, 0) + u' ';
            for (auto& row : rows)
                if (row.startsWith(key))
                    row = r;
        }
        return rows;
    }

    // The refusal shown, or empty when nothing was said.
    QString said()
    {
        if (notifier.log().isEmpty())
            return {};
        // More than one notification for a single action fails the check.
        EXPECT_EQ(notifier.log().size(), 1);
        return notifier.log()[0].text;
    }
};

} // namespace

TEST_P(ChartTreeTest, DragRefusalsLeaveTheChartAsItWas)
{
    QStringList const before = chartRows();
    struct Case { const char* no; const char* up; const char* message; };
    const Case cases[] = {
        {"1", "11", "A one-character account is at the top of the chart and has no parent"},
        {"11", "11", "An account cannot be placed under itself or under one of its own accounts"},
        {"11", "1111", "An account cannot be placed under itself or under one of its own accounts"},
        {"11", "111", "An account cannot be placed under itself or under one of its own accounts"},
        {"1121", "9", "Account Number Not Found"},
        {"1121", "14", "Accounts can be placed only under a Master account"},
        {"1121", "12", "Wrong Master Account !"},          // its movement would still count under 11
        {"1122", "11", "The account has transactions; its place in the tree cannot change"},
        {"112", "1", "The account has transactions; its place in the tree cannot change"},   // a line below it
        {"1121", "11", ""},                                  // already there: nothing to do
    };
    for (auto const& c : cases) {
        notifier.clear();
        // moveAccount must return true exactly when the expected message is empty, as for the
        // no-op of 1121 under 11.
        bool const moved = dm->moveAccount(QString::fromUtf8(c.no), QString::fromUtf8(c.up));
        EXPECT_EQ(moved, !*c.message) << c.no << " under " << c.up;
        EXPECT_EQ(said(), QString::fromUtf8(c.message)) << c.no << " under " << c.up;
        // Every case, refused or not, leaves the stored chart unchanged.
        EXPECT_EQ(chartRows(), before) << c.no << " under " << c.up;
        EXPECT_EQ(dm->AccT.state(), DsState::Browse) << c.no << " under " << c.up;
        EXPECT_FALSE(year().inTransaction());
    }
}

TEST_P(ChartTreeTest, DragMovesTheAccountAndItsBalanceBetweenParents)
{
    QStringList const start = chartRows();
    // A Branch one level down: 11 keeps its total, 112 takes the 30.
    ASSERT_TRUE(dm->moveAccount(QStringLiteral("1121"), QStringLiteral("112")));
    EXPECT_TRUE(notifier.log().isEmpty());
    QStringList const afterBranch = changed(start, {QStringLiteral("1121 < 112 = 30.000"), QStringLiteral("112 < 11 = 30.000")});
    EXPECT_EQ(chartRows(), afterBranch);
    EXPECT_EQ(dm->AccT.asString(u"Acc_No"), QStringLiteral("1121")) << "the moved account stays current";

    // A Master with its own accounts two levels up: they go with it, 11 gives up its 100.
    ASSERT_TRUE(dm->moveAccount(QStringLiteral("111"), QStringLiteral("1")));
    EXPECT_EQ(chartRows(), changed(afterBranch, {QStringLiteral("111 < 1 = 100.000"), QStringLiteral("11 < 1 = 30.000")}));
    EXPECT_FALSE(year().inTransaction());

    // Another process edits the account: the lock window, and nothing moves.
    QStringList const locked = chartRows();
    QProcess holder;
    holder.start(QStringLiteral(LOCK_HOLDER_PATH), holderArgs(QStringLiteral("AccData"), QStringLiteral("111")));
    ASSERT_TRUE(holder.waitForStarted());
    ASSERT_TRUE(holder.waitForReadyRead(60000));
    ASSERT_EQ(holder.readLine().trimmed(), "locked");
    notifier.clear();
    // The move back is refused because another process holds 111, so the chart keeps the rows it
    // had.
    EXPECT_FALSE(dm->moveAccount(QStringLiteral("111"), QStringLiteral("11")));
    ASSERT_EQ(notifier.log().size(), 1);
    EXPECT_EQ(notifier.log()[0].kind, QStringLiteral("locked"));
    EXPECT_EQ(chartRows(), locked);
    EXPECT_EQ(dm->AccT.state(), DsState::Browse);
    holder.closeWriteChannel();
    holder.waitForFinished();
}

TEST_P(ChartTreeTest, DeleteRefusesAccountsThatOthersDependOn)
{
    QStringList const before = chartRows();
    struct Case { const char* no; const char* message; };
    const Case cases[] = {
        {"11", "The account has accounts under it; delete them first"},
        {"112", "The account has accounts under it; delete them first"},
        {"1122", "The account has transactions and cannot be deleted"},
        {"13", "The account has transactions and cannot be deleted"},   // a line on 131 counts under 13
    };
    // 11 and 112 have accounts under them, 1122 has a line of its own, and 13 has one only through
    // 131's line.
    for (auto const& c : cases) {
        notifier.clear();
        ASSERT_TRUE(at(QString::fromUtf8(c.no)));
        EXPECT_FALSE(dm->attempt([&] { dm->AccT.remove(); })) << c.no;
        EXPECT_EQ(said(), QString::fromUtf8(c.message)) << c.no;
        EXPECT_EQ(chartRows(), before) << c.no;
        EXPECT_FALSE(year().inTransaction());
    }
    // A free Branch goes and takes its balance from every parent.
    ASSERT_TRUE(at(QStringLiteral("1121")));
    // Removing 1121 lowers 11 and 1 from 130 to 100 and drops its own row.
    ASSERT_TRUE(dm->attempt([&] { dm->AccT.remove(); }));
    QStringList after = changed(before, {QStringLiteral("11 < 1 = 100.000"), QStringLiteral("1 <  = 100.000")});
    after.removeAll(QStringLiteral("1121 < 11 = 30.000"));
    EXPECT_EQ(chartRows(), after);
}

// Both chart suites run on each engine.
INSTANTIATE_TEST_SUITE_P(Engines, ChartTreeTest, orbalt::test::engines(), orbalt::test::engineName);

INSTANTIATE_TEST_SUITE_P(Engines, ChartTest, orbalt::test::engines(), orbalt::test::engineName);
