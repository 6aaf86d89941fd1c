// `orbalt maintain pack|rebuild|check` on the demo books, on each engine: a year whose indexes
// and links were dropped by hand is found wanting by check and whole again after rebuild; a
// table another process edits makes the rebuild end with status 1 and its busy message.
#include "Admin.h"

#include "ReadOnlyUser.h"
#include "TestEngines.h"

#include "store/Store.h"

#include <QDate>
#include <QProcess>
#include <gtest/gtest.h>

using orbalt::admin::Io;
using namespace orbalt;

namespace {

// Runs once per engine name. Each test gets its own TestPlace, in which init and demo build the
// books that the commands then maintain.
struct MaintainCli : ::testing::TestWithParam<QString> {
    std::unique_ptr<test::TestPlace> place;
    QStringList out, err;
    QString year = QString::number(QDate::currentDate().year());

    QString root() const { return place->dirPath(QStringLiteral("Data")); }

    void SetUp() override
    {
        place = std::make_unique<test::TestPlace>(GetParam());
        place->useForPrograms();
        ASSERT_EQ(run(QStringLiteral("init")), 0) << err.join(u'\n').toStdString();
        qputenv("ORBALT_PASSWORD", "7593");
        ASSERT_EQ(run(QStringLiteral("demo")), 0) << err.join(u'\n').toStdString();
    }

    // %1 is the demo year.
    int run(QString const& line)
    {
        out.clear();
        err.clear();
        Io io{[this](QString const& l) { out << l; }, [this](QString const& l) { err << l; },
              [](QString const&) { return QString(); }, [] { return QString(); }};
        // Unlike the listing fixture, every "%1" is replaced and empty parts are kept, so a
        // doubled space would pass an empty argument.
        return admin::run(QStringList{QStringLiteral("--data-root"), root()} + QString(line).replace(QStringLiteral("%1"), year).split(u' '), io);
    }

    // The demo year as its owner, to damage it behind the programs' backs.
    template <typename F>
    void onYear(F f)
    {
        db::Session owner;
        owner.addPassword(QStringLiteral("k4.72"));
        store::Store st(store::Settings(root()), owner);
        auto db = st.openYear(1, year);
        f(*db);
    }

    // Removes index AccData_Acc_Na and the RRF link from RecTrData to RecData; the tests expect
    // check to report both.
    void dropIndexAndLink()
    {
        onYear([&](db::Database& y) {
            y.exec(QStringLiteral("DROP INDEX %1").arg(y.quote(u"AccData_Acc_Na")));
            // On SQLite, foreign keys are switched off and the rows are copied with CREATE TABLE
            // AS, which brings no constraints. The copy then replaces RecTrData, so the link is
            // gone. Other engines drop the constraint by its lower-case name.
            if (GetParam() == u"sqlite") {
                // SQLite drops a link only with its table: the lines copied into a bare one.
                y.exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
                y.exec(QStringLiteral("CREATE TABLE bare AS SELECT * FROM RecTrData"));
                y.exec(QStringLiteral("DROP TABLE RecTrData"));
                y.exec(QStringLiteral("ALTER TABLE bare RENAME TO RecTrData"));
            } else {
                y.exec(QStringLiteral("ALTER TABLE rectrdata DROP CONSTRAINT rectrdata_rrf"));
            }
        });
    }
};

TEST_P(MaintainCli, CheckFindsWhatWasDroppedAndRebuildMakesTheYearWhole)
{
    // An untouched demo year must pass check with the single line "No problems found".
    ASSERT_EQ(run(QStringLiteral("maintain check --company 1 --year %1")), 0) << out.join(u'\n').toStdString();
    EXPECT_EQ(out, QStringList{QStringLiteral("No problems found")});

    dropIndexAndLink();
    // With problems, check ends with status 1, lists each one on `out` and writes one summary line
    // to `err`.
    EXPECT_EQ(run(QStringLiteral("maintain check --company 1 --year %1")), 1);
    EXPECT_TRUE(out.contains(QStringLiteral("AccData: index AccData_Acc_Na is missing"))) << out.join(u'\n').toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("RecTrData: link RRF to RecData is missing"))) << out.join(u'\n').toStdString();
    ASSERT_EQ(err.size(), 1);
    EXPECT_TRUE(err[0].endsWith(u"problems found; 'orbalt maintain rebuild' re-creates keys, indexes and links")) << err[0].toStdString();

    // The rebuild runs twice: a second rebuild on a year that is already whole must still succeed,
    // and check must stay clean.
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(run(QStringLiteral("maintain rebuild --company 1 --year %1")), 0) << out.join(u'\n').toStdString();
        EXPECT_EQ(out.last(), QStringLiteral("Data Repaired!"));
        ASSERT_EQ(run(QStringLiteral("maintain check --company 1 --year %1")), 0) << out.join(u'\n').toStdString();
    }
    ASSERT_EQ(run(QStringLiteral("maintain pack --company 1 --year %1")), 0) << err.join(u'\n').toStdString();
    EXPECT_EQ(out.last(), QStringLiteral("Data Packed"));
    // The books read as before.
    ASSERT_EQ(run(QStringLiteral("year list --company 1")), 0);
}

// Stock counters are checked against the totals their lines give, both by `stock check` and by
// `maintain check`.
TEST_P(MaintainCli, TamperedStockCountersAreListedAndRebuildSetsThem)
{
    QString const clean = QStringLiteral("6 stock rows and 7 transactions checked: 0 stock rows and 0 transaction totals "
                                         "differ from their lines");
    ASSERT_EQ(run(QStringLiteral("stock check --company 1 --year %1")), 0) << out.join(u'\n').toStdString();
    EXPECT_EQ(out, QStringList{clean});

    // Adding 7 to OnHand gives stored 42 against computed 35. Adding 1 to SumExtPrice gives 74.500
    // against the 73.500 that the sale's lines give.
    onYear([](db::Database& y) {
        y.exec(QStringLiteral("UPDATE Parts SET OnHand = OnHand + 7 WHERE StoreN = 1 AND PartNo = 'P100'"));
        y.exec(QStringLiteral("UPDATE Orders SET SumExtPrice = SumExtPrice + 1 WHERE Kind = 'Sales'"));
    });
    QStringList const listed{QStringLiteral("Stock row store 1, item P100, vendor V1: OnHand stored 42, computed 35"),
                             QStringLiteral("Transaction Sales 1: SumExtPrice stored 74.500, computed 73.500")};
    EXPECT_EQ(run(QStringLiteral("stock check --company 1 --year %1")), 1);
    EXPECT_EQ(out, listed);
    EXPECT_EQ(err, QStringList{QStringLiteral("6 stock rows and 7 transactions checked: 1 stock rows and 1 transaction totals "
                                              "differ from their lines; 'orbalt maintain rebuild' offers to set them")});
    EXPECT_EQ(run(QStringLiteral("maintain check --company 1 --year %1")), 1);
    EXPECT_EQ(out, listed);

    // Without a person to ask, the rebuild lists them and leaves them.
    EXPECT_EQ(run(QStringLiteral("maintain rebuild --company 1 --year %1")), 1);
    EXPECT_TRUE(out.contains(listed[0]) && out.contains(listed[1])) << out.join(u'\n').toStdString();
    EXPECT_EQ(out.last(), QStringLiteral("Run again with --set-counters to set them to the computed values"));
    ASSERT_EQ(err.size(), 1);
    EXPECT_TRUE(err[0].endsWith(u"0 problems left, 2 stock counters and totals differ from their lines")) << err[0].toStdString();
    EXPECT_EQ(run(QStringLiteral("stock check --company 1 --year %1")), 1);

    // `--set-counters` writes the computed values, and the year then checks clean again.
    ASSERT_EQ(run(QStringLiteral("maintain rebuild --company 1 --year %1 --set-counters")), 0) << err.join(u'\n').toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("Set 1 stock rows and 1 transaction totals to the values their lines give")))
        << out.join(u'\n').toStdString();
    EXPECT_EQ(out.last(), QStringLiteral("Data Repaired!"));
    ASSERT_EQ(run(QStringLiteral("stock check --company 1 --year %1")), 0) << out.join(u'\n').toStdString();
    EXPECT_EQ(out, QStringList{clean});
}

TEST_P(MaintainCli, RefusalsEndWithOneLineAndStatusTwo)
{
    struct Case {
        char const* line;
        char const* password;
        char const* message;
    } const cases[] = {
        {"maintain rebuild --company 1 --year 1999", "7593", "Year Does Not Exist!"},
        {"maintain pack --company 9 --year %1", "7593", "Year Does Not Exist!"},
        {"maintain check --company 1 --year %1", "wrong", "wrong password"},
        {"maintain rebuild --company 1 --year %1", "clerk-ro", "this password has read-only rights: nothing was changed"},
    };
    // The read-only user is added once before the loop; each case sets its own password.
    test::addReadOnlyUser(root());
    for (auto const& c : cases) {
        qputenv("ORBALT_PASSWORD", c.password);
        EXPECT_EQ(run(QString::fromLatin1(c.line)), 2) << c.line;
        EXPECT_EQ(err, QStringList{QString::fromLatin1(c.message)}) << c.line;
    }
}

// While another process holds RecTrData, rebuild must report that table busy but still repair the
// rest.
TEST_P(MaintainCli, RebuildUnderAnEditorEndsWithItsBusyTable)
{
    dropIndexAndLink();
    QProcess holder;
    db::DbLocation loc;
    onYear([&](db::Database& y) { loc = y.location(); });
    // The helper locks RecTrData with the program password and prints "locked" once it holds the
    // lock. The test waits up to 60 s for that line before running rebuild.
    holder.start(QStringLiteral(LOCK_HOLDER_PATH), test::lockHolderArgs(loc, QStringLiteral("7593"), QStringLiteral("RecTrData"), QStringLiteral("1")));
    ASSERT_TRUE(holder.waitForStarted());
    ASSERT_TRUE(holder.waitForReadyRead(60000));
    ASSERT_EQ(holder.readLine().trimmed(), "locked");

    EXPECT_EQ(run(QStringLiteral("maintain rebuild --company 1 --year %1")), 1);
    EXPECT_TRUE(out.contains(QStringLiteral("Tabela RecTrData is Busy!"))) << out.join(u'\n').toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("RecTrData: link RRF to RecData is missing")));
    // The dropped index is absent from the output, because the rebuild went on past the busy table
    // and re-created it.
    EXPECT_FALSE(out.contains(QStringLiteral("AccData: index AccData_Acc_Na is missing")));   // rebuilt meanwhile
    ASSERT_EQ(err.size(), 1);
    EXPECT_TRUE(err[0].startsWith(u"the year is not whole: 1 tables busy, 0 failed,")) << err[0].toStdString();
    // Closing the helper's input lets it release the lock and exit, so the next engine's run
    // starts free.
    holder.closeWriteChannel();
    holder.waitForFinished(10000);
}

// Creates one instance of each test for every engine that `test::engines()` yields, named by
// `test::engineName`.
INSTANTIATE_TEST_SUITE_P(Engines, MaintainCli, test::engines(), test::engineName);

} // namespace
