// Books moved from SQLite to the server give the same trial balance, to the cent.
#include "Books.h"
#include "TrialBalance.h"

#include "store/Migration.h"
#include "store/Store.h"

#include <gtest/gtest.h>

using namespace orbalt;

namespace {

// Fixture with no members of its own; the engine comes from the suite's parameter through
// test::BooksTest.
class MigratedBooksTest : public test::BooksTest {};

// Turns a trial balance into one space-joined line per row and a final TOTAL line. The two runs
// then compare as string lists, and a one-cent difference shows up in the failing line.
QStringList figures(accounts::reports::TrialBalance const& tb)
{
    QStringList out;
    for (auto const& r : tb.rows)
        out << QStringList{r.accNo, r.openDebit.toString(), r.openCredit.toString(), r.periodDebit.toString(),
                           r.periodCredit.toString(), r.endDebit.toString(), r.endCredit.toString()}
                   .join(u' ');
    auto const& t = tb.totals;
    out << QStringList{QStringLiteral("TOTAL"), t.openDebit.toString(), t.openCredit.toString(), t.periodDebit.toString(),
                       t.periodCredit.toString(), t.endDebit.toString(), t.endCredit.toString()}
               .join(u' ');
    return out;
}

} // namespace

TEST_P(MigratedBooksTest, TrialBalanceIsTheSameOnTheServer)
{
    // Works only in the SQLite instance and only when ORBALT_TEST_PG is set; any other engine, or
    // a run without the variable, is skipped.
    if (GetParam() != u"sqlite" || qEnvironmentVariable("ORBALT_TEST_PG").isEmpty())
        GTEST_SKIP() << "moves SQLite books to the test run's server";
    smallBooks();
    accounts::reports::TrialBalanceQuery query;
    query.fromDate = QDate(2004, 2, 1);
    QStringList before = figures(accounts::reports::computeTrialBalance(year(), query));
    // More than three lines, counting TOTAL, keeps an empty result from comparing equal to another
    // empty one.
    ASSERT_GT(before.size(), 3);

    test::TestPlace server(QStringLiteral("postgresql"));
    store::Settings from(root().path());
    // Same settings as the source, but pointed at the Postgres backend of the server place made
    // above.
    store::Settings to = from.onBackend(db::Backend::Postgres, server.connInfo());
    // Copies the books from the SQLite settings to the server settings before any session opens
    // them.
    store::migrate(from, to);

    db::Session user;
    user.addPassword(QStringLiteral("7593"));
    store::Store onServer(to, user);
    db::Database moved(QStringLiteral("AccDB"), user, &onServer.aliases());
    // The alias picks the year's database from the server store's aliases; the query object is
    // reused, so only the backend differs.
    moved.setAlias(QStringLiteral("A12004"));
    moved.open();
    EXPECT_EQ(figures(accounts::reports::computeTrialBalance(moved, query)), before);
}

// One instance per engine; only the sqlite instance does any work.
INSTANTIATE_TEST_SUITE_P(Engines, MigratedBooksTest, test::engines(), test::engineName);
