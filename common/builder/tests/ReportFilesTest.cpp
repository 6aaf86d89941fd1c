/*
 * Tests how report names become file stems, how a ReportFolder writes and reads the four CRLF
 * files of one report, and how a ReportRegister in the master database keeps whole reports under
 * their names. The folder tests work in temporary directories. The register tests run once for
 * each engine and open "KoMaster" through the fixture's root(). The last test builds an older
 * layout of the register table and checks that adoptFiles fills only rows that have no report, and
 * that loadReport takes the register before the files.
 */
#include "builder/ReportFiles.h"
#include "builder/ReportRegister.h"

#include "store/MasterUpgrade.h"
#include "testsupport/TestDataRoot.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orbalt;
using namespace orbalt::builder;

namespace {

// Reads raw bytes so the tests can compare exact line endings and UTF-8 encoding; a file that
// cannot be opened gives an empty array, so the comparison fails instead of throwing.
QByteArray fileBytes(QString const& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(ReportName, BaseIsTheTextBeforeTheFirstDotAndNeverLeavesTheFolder)
{
    // Each name is paired with the base that reportBase must return, or with nullptr where it must
    // throw ReportFileError. "Sales.2004.sql" gives "Sales", so only the text before the first dot
    // is kept. Separators, drive colons, parent references, blank names, a leading dot and a
    // newline are all refused.
    struct Case {
        char const* name;
        char const* base;   // nullptr: refused
    } const cases[] = {
        {"Sales", "Sales"},
        {"Sales.sql", "Sales"},
        {"Sales.2004.sql", "Sales"},
        {"مبيعات.sql", "مبيعات"},
        {"two words", "two words"},
        {"../Sales", nullptr},
        {"..", nullptr},
        {"sub/Sales.sql", nullptr},
        {"sub.d/Sales.sql", nullptr},
        {"C:Sales", nullptr},
        {"a\\b", nullptr},
        {"", nullptr},
        {" ", nullptr},
        {".sql", nullptr},
        {"bad\nname", nullptr},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.base)
            EXPECT_EQ(reportBase(QString::fromUtf8(c.name)), QString::fromUtf8(c.base));
        else
            EXPECT_THROW(reportBase(QString::fromUtf8(c.name)), ReportFileError);
    }
    // Eighty characters pass and eighty-one are refused, so the limit on a base is exactly 80.
    EXPECT_THROW(reportBase(QString(81, u'x')), ReportFileError);
    EXPECT_EQ(reportBase(QString(80, u'x')).size(), 80);
}

TEST(ReportFolder, WritesFourCrLfFilesAndReadsThemBack)
{
    QTemporaryDir tmp;
    // The "SqlFiles" folder does not exist yet, and the file checks below expect save to create
    // it.
    ReportFolder folder(tmp.path() + QStringLiteral("/SqlFiles"));
    SavedReport r;
    r.sql = QStringLiteral("SELECT Acc_No, Acc_AName\nFROM AccData");
    // The .Tbl expectation shows how these flags are written: the first two as "True" and "False",
    // the third as "1".
    r.options = ReportOptions{QStringLiteral("دليل الحسابات"), true, false, true};
    Summary s;
    // Summary has four label slots and four expression slots; .Exp writes all four labels and then
    // all four expressions, with an empty line for each unused slot.
    s.labels[0] = QStringLiteral("Count");
    s.expressions[0] = QStringLiteral("COUNT");
    s.labels[3] = QStringLiteral("Total");
    s.expressions[3] = QStringLiteral("SUM(Acc_FBal)");
    r.summary = s;
    r.databaseIndex = 1;

    // save cuts "Chart.report.sql" down to its base "Chart" and returns it; all four files share
    // that stem.
    EXPECT_EQ(folder.save(QStringLiteral("Chart.report.sql"), r), QStringLiteral("Chart"));
    QString const stem = folder.dir() + QStringLiteral("/Chart");
    // The LF in the text becomes CRLF and a closing CRLF is added; the load below must strip both
    // to give back the original text.
    EXPECT_EQ(fileBytes(stem + ".sql"), QByteArray("SELECT Acc_No, Acc_AName\r\nFROM AccData\r\n"));
    EXPECT_EQ(fileBytes(stem + ".Tbl"), QStringLiteral("دليل الحسابات\r\nTrue\r\nFalse\r\n1\r\n").toUtf8());
    EXPECT_EQ(fileBytes(stem + ".Exp"), QByteArray("Count\r\n\r\n\r\nTotal\r\nCOUNT\r\n\r\n\r\nSUM(Acc_FBal)\r\n"));
    EXPECT_EQ(fileBytes(stem + ".Als"), QByteArray("1\r\n"));

    SavedReport back = folder.load(QStringLiteral("Chart"));
    EXPECT_EQ(back.sql, r.sql);
    EXPECT_EQ(back.options, r.options);
    EXPECT_EQ(back.summary, r.summary);
    EXPECT_EQ(back.databaseIndex, 1);
    EXPECT_EQ(folder.reports(), QStringList{QStringLiteral("Chart")});
}

TEST(ReportFolder, MissingOrShortFilesAreSkippedWhenLoading)
{
    QTemporaryDir tmp;
    ReportFolder folder(tmp.path());
    QFile sql(tmp.path() + QStringLiteral("/Bare.sql"));
    ASSERT_TRUE(sql.open(QIODevice::WriteOnly));
    sql.write("SELECT 1\r\n");
    sql.close();
    QFile tbl(tmp.path() + QStringLiteral("/Bare.Tbl"));
    ASSERT_TRUE(tbl.open(QIODevice::WriteOnly));
    tbl.write("Only a title\r\n");
    tbl.close();

    // load accepts "Bare.sql" as well as "Bare" and reduces it by the same base rule.
    SavedReport r = folder.load(QStringLiteral("Bare.sql"));
    EXPECT_EQ(r.sql, QStringLiteral("SELECT 1"));
    ASSERT_TRUE(r.options);
    // A .Tbl that holds only a title gives false for all three flags.
    EXPECT_EQ(*r.options, (ReportOptions{QStringLiteral("Only a title"), false, false, false}));
    // With no .Exp or .Als file, summary and databaseIndex stay empty rather than defaulting.
    EXPECT_FALSE(r.summary);
    EXPECT_FALSE(r.databaseIndex);
    EXPECT_THROW(folder.load(QStringLiteral("Missing")), ReportFileError);
}

TEST(ReportFolder, RemovingAReportLeavesOthersWithSimilarNames)
{
    QTemporaryDir tmp;
    ReportFolder folder(tmp.path());
    SavedReport r{QStringLiteral("SELECT 1"), {}, {}, {}};
    folder.save(QStringLiteral("Sales"), r);
    folder.save(QStringLiteral("Sales2"), r);
    QFile extra(tmp.path() + QStringLiteral("/Sales.bak"));
    ASSERT_TRUE(extra.open(QIODevice::WriteOnly));
    extra.close();

    // The count of 5 is Sales.bak plus four files for Sales, so save writes all four files even
    // for a report with no options, summary or index. Sales2 shares the prefix but has a different
    // base, so its files stay.
    EXPECT_EQ(folder.removeFiles(QStringLiteral("Sales.sql")), 5);
    EXPECT_EQ(folder.reports(), QStringList{QStringLiteral("Sales2")});
    EXPECT_TRUE(QFile::exists(tmp.path() + QStringLiteral("/Sales2.Tbl")));
}

class RegisterTest : public test::EngineTest {};

TEST_P(RegisterTest, AddsEachNameOnceUpToTheLimitAndRemoves)
{
    db::Database& master = root().open(QStringLiteral("KoMaster"));
    // The table name selects the register, so "SRprts" and "Rprts" are separate lists in one
    // master.
    ReportRegister reg(master, QStringLiteral("SRprts"));
    SavedReport const r{QStringLiteral("SELECT 1"), {}, {}, {}};
    // save returns true only when it adds a row; saving an existing name again returns false.
    EXPECT_TRUE(reg.save(QStringLiteral("First"), r, true));
    EXPECT_FALSE(reg.save(QStringLiteral("First"), r, true));   // saved again: no second row
    EXPECT_TRUE(reg.save(QStringLiteral("Second"), r, true));
    EXPECT_EQ(reg.names().size(), 2);
    // The accounting program keeps its own register.
    EXPECT_TRUE(ReportRegister(master, QStringLiteral("Rprts")).names().isEmpty());

    // Fills the register up to MaxUserReports. The next checked save throws RegisterFull and adds
    // no row.
    for (int i = 3; i <= MaxUserReports; ++i)
        ASSERT_TRUE(reg.save(QStringLiteral("R%1").arg(i), r, true));
    EXPECT_THROW(reg.save(QStringLiteral("TwentyFirst"), r, true), RegisterFull);
    EXPECT_FALSE(reg.contains(QStringLiteral("TwentyFirst")));
    EXPECT_FALSE(reg.save(QStringLiteral("First"), r, true));    // an existing name is no new report
    // A false third argument skips the limit, which brings the count to MaxUserReports + 1.
    EXPECT_TRUE(reg.save(QStringLiteral("Unchecked"), r, false));
    EXPECT_EQ(reg.names().size(), MaxUserReports + 1);

    // remove returns true only when a row was actually deleted.
    EXPECT_TRUE(reg.remove(QStringLiteral("Second")));
    EXPECT_FALSE(reg.remove(QStringLiteral("Second")));
    EXPECT_FALSE(reg.contains(QStringLiteral("Second")));
    EXPECT_TRUE(reg.contains(QStringLiteral("First")));
}

TEST_P(RegisterTest, KeepsTheWholeReportWithItsName)
{
    db::Database& master = root().open(QStringLiteral("KoMaster"));
    ReportRegister reg(master, QStringLiteral("Rprts"));
    Summary summary;
    summary.labels[0] = QStringLiteral("المجموع");
    summary.expressions[0] = QStringLiteral("SUM(Acc_FBal)");
    // Line breaks, indentation, an SQL comment and Arabic text must all come back unchanged from
    // find.
    SavedReport const full{QStringLiteral("SELECT Acc_No,\n  Acc_FBal -- الرصيد\nFROM AccData"),
                           ReportOptions{QStringLiteral("Chart"), true, false, true}, summary, 1};
    SavedReport const bare{QStringLiteral("SELECT 2"), {}, {}, {}};
    reg.save(QStringLiteral("Full"), full, true);
    reg.save(QStringLiteral("Bare"), bare, true);
    EXPECT_EQ(reg.find(QStringLiteral("Full")), full);
    EXPECT_EQ(reg.find(QStringLiteral("Bare")), bare);
    EXPECT_FALSE(reg.find(QStringLiteral("None")));
    // Saved again under the name: the new text replaces the old.
    reg.save(QStringLiteral("Bare"), full, true);
    EXPECT_EQ(reg.find(QStringLiteral("Bare")), full);

    // Files that cannot be written leave no row behind, and an earlier report as it was.
    auto refuse = [] { throw ReportFileError(QStringLiteral("disk full")); };
    // The fourth argument is a callable that throws, standing for a failed file write. save must
    // pass the error on, add no row for "Third", and leave "Full" with its earlier report.
    EXPECT_THROW(reg.save(QStringLiteral("Third"), bare, true, refuse), ReportFileError);
    EXPECT_FALSE(reg.contains(QStringLiteral("Third")));
    EXPECT_THROW(reg.save(QStringLiteral("Full"), bare, true, refuse), ReportFileError);
    EXPECT_EQ(reg.find(QStringLiteral("Full")), full);
}

// A master made before the register kept reports: opening it adds the columns, and each
// workstation's files fill the rows that have none; a row already filled keeps its report.
TEST_P(RegisterTest, AnEarlierMasterTakesTheReportsOfTheFiles)
{
    db::Database& master = root().open(QStringLiteral("KoMaster"));
    QString const t = master.quote(u"Rprts");
    // Rebuilds Rprts with only the name column and three names that have no report text, the
    // layout that upgradeMaster must extend.
    master.exec(QStringLiteral("DROP TABLE %1").arg(t));
    master.exec(QStringLiteral("CREATE TABLE %1 (%2 TEXT PRIMARY KEY)").arg(t, master.quote(u"RName")));
    for (char const* name : {"Sales", "Stock", "Gone"})
        master.exec(QStringLiteral("INSERT INTO %1 VALUES (?)").arg(t), {QString::fromLatin1(name)});
    store::upgradeMaster(master);
    store::upgradeMaster(master);   // once is enough; again changes nothing

    QTemporaryDir here;
    ReportFolder folder(here.path());
    SavedReport const sales{QStringLiteral("SELECT 'sales'"), ReportOptions{QStringLiteral("Sales")}, Summary{}, 1};
    folder.save(QStringLiteral("Sales"), sales);
    // The local Stock files hold "SELECT 'local'"; the row filled below must win over them.
    folder.save(QStringLiteral("Stock"), SavedReport{QStringLiteral("SELECT 'local'"), {}, {}, 2});
    ReportRegister reg(master, QStringLiteral("Rprts"));
    SavedReport const stock{QStringLiteral("SELECT 'kept'"), {}, {}, 1};
    master.exec(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = 1 WHERE %4 = 'Stock'").arg(t, master.quote(u"RSql"), master.quote(u"RAls"),
                                                                                   master.quote(u"RName")),
                {stock.sql});

    // Only Sales is adopted: Stock's row already has a report and Gone has no files. The second
    // call finds nothing left to fill.
    EXPECT_EQ(reg.adoptFiles(folder), 1);
    EXPECT_EQ(reg.adoptFiles(folder), 0);
    EXPECT_EQ(reg.find(QStringLiteral("Sales")), folder.load(QStringLiteral("Sales")));
    EXPECT_EQ(reg.find(QStringLiteral("Stock"))->sql, stock.sql);
    EXPECT_FALSE(reg.find(QStringLiteral("Gone")));
    // Loading takes the register's report first, then the files; with neither, a refusal.
    EXPECT_EQ(loadReport(reg, folder, QStringLiteral("Stock.sql")).sql, stock.sql);
    EXPECT_THROW(loadReport(reg, folder, QStringLiteral("Gone")), ReportFileError);
}

// Instantiates RegisterTest once for each engine from test::engines, naming each run with
// test::engineName.
INSTANTIATE_TEST_SUITE_P(Engines, RegisterTest, test::engines(), test::engineName);
