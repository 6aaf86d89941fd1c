// `orbalt report custom …`: saving, listing and running users' SQL reports on the demo books.
#include "Admin.h"

#include "ReadOnlyUser.h"
#include "TestEngines.h"

#include "report/Xlsx.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Unlike the engine fixtures, this one keeps its config folder and data root in a temporary
// directory of its own.
struct CustomReportCli : ::testing::Test {
    QTemporaryDir tmp;
    QStringList out, err;
    QString year = QString::number(QDate::currentDate().year());

    void SetUp() override
    {
        // Pointing the config folder into tmp keeps these runs away from any other configuration
        // and from earlier tests.
        qputenv("ORBALT_CONFIG_DIR", tmp.filePath(QStringLiteral("config")).toLocal8Bit());
        // Clearing ORBALT_DATA_ROOT leaves the --data-root that run passes as the only choice of
        // root.
        qunsetenv("ORBALT_DATA_ROOT");
        ASSERT_EQ(run({QStringLiteral("init")}), 0);
        qputenv("ORBALT_PASSWORD", "7593");
        ASSERT_EQ(run({QStringLiteral("demo")}), 0) << err.join(u'\n').toStdString();
    }

    // Every call prefixes "--data-root" and the temporary root, clears the captured lines, and
    // answers any prompt with an empty string.
    int run(QStringList args)
    {
        out.clear();
        err.clear();
        orbalt::admin::Io io{[this](QString const& l) { out << l; }, [this](QString const& l) { err << l; },
                             [](QString const&) { return QString(); }, [] { return QString(); }};
        return orbalt::admin::run(QStringList{QStringLiteral("--data-root"), dataRoot()} + args, io);
    }
    QString dataRoot() const { return tmp.filePath(QStringLiteral("Data")); }
    // Writes the SQL as UTF-8 into tmp and returns its path. The file is closed when f leaves
    // scope, so the command sees the whole text.
    QString sqlFile(QString const& name, QString const& sql)
    {
        QString const path = tmp.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(sql.toUtf8());
        return path;
    }
    // Saves file as report name for company 1 in the current year. Extra options such as --title
    // or --program follow the file argument.
    int save(QString const& name, QString const& file, QStringList more = {})
    {
        return run(QStringList{QStringLiteral("report"), QStringLiteral("custom"), QStringLiteral("--company"), QStringLiteral("1"),
                               QStringLiteral("--year"), year, QStringLiteral("--save"), name, file} + more);
    }
    // Runs a saved report by name. Extra options such as --format and --out follow the name.
    int runReport(QString const& name, QStringList more = {})
    {
        return run(QStringList{QStringLiteral("report"), QStringLiteral("custom"), QStringLiteral("--company"), QStringLiteral("1"),
                               QStringLiteral("--year"), year, name} + more);
    }
};

} // namespace

TEST_F(CustomReportCli, SavesListsAndRunsAsCsvWithTheResultsColumnNames)
{
    // The query uses CRLF line endings, so saving and running must accept Windows-style files.
    QString const file = sqlFile(QStringLiteral("cash.sql"),
                                 QStringLiteral("SELECT Acc_No, Acc_AName, Acc_FBal\r\nFROM AccData\r\nWHERE Acc_No = '1101'\r\n"));
    ASSERT_EQ(save(QStringLiteral("Cash"), file, {QStringLiteral("--title"), QStringLiteral("Cash box")}), 0) << err.join(u'\n').toStdString();
    // The report is stored under SqlFiles in the data root, with the extension .Als.
    EXPECT_TRUE(QFile::exists(dataRoot() + QStringLiteral("/SqlFiles/Cash.Als")));
    // A name ending in .sql names the same report, so the listing below still shows one entry.
    ASSERT_EQ(save(QStringLiteral("Cash.sql"), file), 0);   // the same report again
    ASSERT_EQ(run({QStringLiteral("report"), QStringLiteral("custom"), QStringLiteral("--list")}), 0);
    EXPECT_EQ(out, QStringList{QStringLiteral("Cash")});
    // --program stock lists a separate register, which holds none of the accounting reports.
    ASSERT_EQ(run({QStringLiteral("report"), QStringLiteral("custom"), QStringLiteral("--list"), QStringLiteral("--program"),
                   QStringLiteral("stock")}), 0);
    EXPECT_TRUE(out.isEmpty());

    ASSERT_EQ(runReport(QStringLiteral("Cash")), 0) << err.join(u'\n').toStdString();
    // Standard output takes the CSV a line at a time, as the rows come.
    EXPECT_EQ(out.join(u'\n').toStdString(), "Acc_No,Acc_AName,Acc_FBal\n1101,Main Cash Box,15000.000");
}

// Amounts meet the SQL as the books show them, whatever the column is called.
TEST_F(CustomReportCli, AmountsAreDecimalsUnderAnyName)
{
    // The aliases Twice and Big hide the amount column's name, yet the sum is still a decimal:
    // 15000 × 2 gives 30000.000. The count stays the integer 1.
    QString const file = sqlFile(QStringLiteral("twice.sql"),
                                 QStringLiteral("SELECT SUM(Acc_FBal * 2) AS Twice, count(*) AS Big FROM AccData WHERE Acc_No = '1101' AND Acc_FBal > 100"));
    ASSERT_EQ(save(QStringLiteral("Twice"), file), 0) << err.join(u'\n').toStdString();
    ASSERT_EQ(runReport(QStringLiteral("Twice")), 0) << err.join(u'\n').toStdString();
    EXPECT_EQ(out.join(u'\n').toStdString(), "Twice,Big\n30000.000,1");
}

TEST_F(CustomReportCli, PdfAndWorkbookOfASavedReport)
{
    // The PDF is checked through its text, so the test needs pdftotext on the path.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    QString const file = sqlFile(QStringLiteral("branches.sql"),
                                 QStringLiteral("SELECT Acc_No, Acc_AName FROM AccData WHERE Acc_Kind = 'Branch' ORDER BY Acc_No"));
    ASSERT_EQ(save(QStringLiteral("Branches"), file, {QStringLiteral("--title"), QStringLiteral("Branch accounts")}), 0);
    QString const pdf = tmp.filePath(QStringLiteral("b.pdf"));
    ASSERT_EQ(runReport(QStringLiteral("Branches"), {QStringLiteral("--format"), QStringLiteral("pdf"), QStringLiteral("--out"), pdf}), 0)
        << err.join(u'\n').toStdString();
    QProcess p;
    // The "-" argument makes pdftotext write the text to its standard output, which is read back
    // below.
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    p.waitForFinished();
    QString const text = QString::fromUtf8(p.readAllStandardOutput());
    for (QString const& t : {QStringLiteral("Branch accounts"), QStringLiteral("Acc_AName"), QStringLiteral("Main Cash Box")})
        EXPECT_TRUE(text.contains(t)) << t.toStdString() << "\n" << text.toStdString();

    QString const xlsx = tmp.filePath(QStringLiteral("b.xlsx"));
    ASSERT_EQ(runReport(QStringLiteral("Branches"), {QStringLiteral("--format"), QStringLiteral("xlsx"), QStringLiteral("--out"), xlsx}), 0);
    auto sheets = orbalt::report::readXlsx(xlsx);
    ASSERT_EQ(sheets.size(), 1u);
    // The single sheet takes the report's name, not its title.
    EXPECT_EQ(sheets[0].name, QStringLiteral("Branches"));
    // cell(0, 1) is the header row's second column, which is the second column of the SELECT.
    EXPECT_EQ(sheets[0].cell(0, 1)->text, QStringLiteral("Acc_AName"));
    // More than two rows means the header plus at least two branch accounts.
    EXPECT_GT(sheets[0].rowCount(), 2);
}

TEST_F(CustomReportCli, RefusalsExitTwoWithTheirMessageAndChangeNothing)
{
    // Three queries are saved that must never run: an update, a VACUUM INTO that would write
    // copy.db, and an ATTACH of the master database.
    QString const update = sqlFile(QStringLiteral("u.sql"), QStringLiteral("UPDATE AccData SET Acc_AName = 'Gone'"));
    QString const vacuum = sqlFile(QStringLiteral("v.sql"), QStringLiteral("VACUUM INTO '%1'").arg(tmp.filePath(QStringLiteral("copy.db"))));
    QString const attach = sqlFile(QStringLiteral("a.sql"), QStringLiteral("ATTACH DATABASE '%1' AS m").arg(dataRoot() + "/master.db"));
    // Saving accepts all three, so the refusals below come from running them.
    ASSERT_EQ(save(QStringLiteral("Rename"), update), 0);
    ASSERT_EQ(save(QStringLiteral("Copy"), vacuum), 0);
    ASSERT_EQ(save(QStringLiteral("Reach"), attach), 0);

    struct Case {
        QStringList args;
        QString message;
    } const cases[] = {
        {{QStringLiteral("Copy")}, QStringLiteral("orbalt: Not allowed in the report builder: VACUUM")},
        // A saved report is a Select, whatever its file came to say.
        {{QStringLiteral("Rename")}, QStringLiteral("A Select query changes nothing: set the Query Type to Update or Delete")},
        {{QStringLiteral("Reach")}, QStringLiteral("Not allowed in the report builder")},
        {{QStringLiteral("Missing")}, QStringLiteral("Cannot read the report")},
        {{QStringLiteral("../Cash")}, QStringLiteral("names a folder")},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        EXPECT_EQ(runReport(c.args.front()), 2);
        ASSERT_EQ(err.size(), 1);
        // section with -1 keeps the text after the last "orbalt: ". The prefixed expectation is
        // compared without it, and messages without the prefix are used whole.
        EXPECT_TRUE(err[0].contains(c.message.section(QStringLiteral("orbalt: "), -1))) << err[0].toStdString();
    }
    // The refused VACUUM must not have written its copy.
    EXPECT_FALSE(QFile::exists(tmp.filePath(QStringLiteral("copy.db"))));
    // A name with a folder is refused at save, and no folder is created under SqlFiles.
    EXPECT_EQ(save(QStringLiteral("sub/Out"), update), 2);
    EXPECT_FALSE(QDir(dataRoot() + QStringLiteral("/SqlFiles/sub")).exists());

    // A read-only password runs the report, and the engine refuses its change.
    qputenv("ORBALT_PASSWORD", orbalt::test::addReadOnlyUser(dataRoot()));
    // With read-only rights, the engine's refusal takes the place of the Select-only message that
    // the full password gave.
    EXPECT_EQ(runReport(QStringLiteral("Rename")), 2);
    ASSERT_EQ(err.size(), 1);
    EXPECT_TRUE(err[0].contains(u"The password gives read-only rights")) << err[0].toStdString();
    // Others run what is saved: a read-only password replaces no report.
    EXPECT_EQ(save(QStringLiteral("Copy"), update), 2);
    ASSERT_EQ(err.size(), 1);
    EXPECT_TRUE(err[0].contains(u"Saving a report needs full rights")) << err[0].toStdString();
    qputenv("ORBALT_PASSWORD", "7593");
    // After every refusal, no account is named "Gone", so the UPDATE never took effect.
    QString const names = sqlFile(QStringLiteral("n.sql"), QStringLiteral("SELECT count(*) AS gone FROM AccData WHERE Acc_AName = 'Gone'"));
    ASSERT_EQ(save(QStringLiteral("Names"), names), 0);
    ASSERT_EQ(runReport(QStringLiteral("Names")), 0);
    EXPECT_EQ(out.join(u'\n').toStdString(), "gone\n0");
}

TEST_F(CustomReportCli, TheTwentyFirstNewReportIsRefused)
{
    QString const file = sqlFile(QStringLiteral("one.sql"), QStringLiteral("SELECT 1"));
    // Twenty reports fill the stock register to its limit.
    for (int i = 1; i <= 20; ++i)
        ASSERT_EQ(save(QStringLiteral("R%1").arg(i), file, {QStringLiteral("--program"), QStringLiteral("stock")}), 0);
    EXPECT_EQ(save(QStringLiteral("R21"), file, {QStringLiteral("--program"), QStringLiteral("stock")}), 2);
    // The error text is matched word for word, including its spacing.
    EXPECT_EQ(err, QStringList{QStringLiteral("You have reached maximum count of custom reports 20 ,please remove some reports to proceed")});
    // The refused report leaves no file behind.
    EXPECT_FALSE(QFile::exists(dataRoot() + QStringLiteral("/SqlFiles/R21.sql")));
    // Replacing an existing report does not count as a new one, so it is still allowed at the
    // limit.
    EXPECT_EQ(save(QStringLiteral("R20"), file, {QStringLiteral("--program"), QStringLiteral("stock")}), 0);   // an existing one
    // The accounting register is apart.
    EXPECT_EQ(save(QStringLiteral("R21"), file), 0);
}

namespace {

// The same commands on either engine, with a workstation's own data root and config folder;
// on PostgreSQL several workstations share the server's books.
struct CustomReportEngines : ::testing::TestWithParam<QString> {
    // The place is created per engine in SetUp. workstation selects which data root and config
    // folder the next run uses.
    std::unique_ptr<orbalt::test::TestPlace> place;
    QStringList out, err;
    QString workstation = QStringLiteral("A");

    bool postgres() const { return orbalt::test::backendOf(GetParam()) == orbalt::db::Backend::Postgres; }
    // Each workstation has its own folder, named "Data" plus the workstation letter; configDir
    // follows the same pattern.
    QString dataRoot(QString const& w) const { return place->dirPath(QStringLiteral("Data") + w); }
    QString configDir(QString const& w) const { return place->dirPath(QStringLiteral("config") + w); }

    void SetUp() override
    {
        place = std::make_unique<orbalt::test::TestPlace>(GetParam());
        place->useForPrograms();
        ASSERT_EQ(run({QStringLiteral("init")}), 0) << err.join(u'\n').toStdString();
        qputenv("ORBALT_PASSWORD", "7593");
        ASSERT_EQ(run({QStringLiteral("company"), QStringLiteral("add"), QStringLiteral("--no"), QStringLiteral("1"), QStringLiteral("--name"),
                       QStringLiteral("Alpha")}), 0);
        ASSERT_EQ(run({QStringLiteral("year"), QStringLiteral("add"), QStringLiteral("--company"), QStringLiteral("1"), QStringLiteral("--year"),
                       QStringLiteral("2004")}), 0) << err.join(u'\n').toStdString();
        // The administrator's step for users' SQL on the server (the test cluster's login is its
        // superuser); other test programs may be making the shared role at the same moment.
        for (int attempt = 0; postgres() && attempt < 5; ++attempt)
            if (run({QStringLiteral("server"), QStringLiteral("report-role"), QStringLiteral("--admin"), place->connInfo()}) == 0)
                break;
        // err holds only the last command's lines, so this checks the last role attempt on
        // PostgreSQL and the year add on SQLite.
        ASSERT_TRUE(err.isEmpty()) << err.join(u'\n').toStdString();
    }

    int run(QStringList args)
    {
        out.clear();
        err.clear();
        // The config folder is set on every call, so changing workstation also changes the
        // configuration the command reads.
        qputenv("ORBALT_CONFIG_DIR", configDir(workstation).toLocal8Bit());
        orbalt::admin::Io io{[this](QString const& l) { out << l; }, [this](QString const& l) { err << l; },
                             [](QString const&) { return QString(); }, [] { return QString(); }};
        return orbalt::admin::run(QStringList{QStringLiteral("--data-root"), dataRoot(workstation)} + args, io);
    }
    QString sqlFile(QString const& name, QString const& sql)
    {
        QString const path = place->dirPath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(sql.toUtf8());
        return path;
    }
    // The SQL is written to name plus ".in" in the place, then saved as report name for company 1,
    // year 2004.
    int save(QString const& name, QString const& sql)
    {
        return run({QStringLiteral("report"), QStringLiteral("custom"), QStringLiteral("--company"), QStringLiteral("1"), QStringLiteral("--year"),
                    QStringLiteral("2004"), QStringLiteral("--save"), name, sqlFile(name + QStringLiteral(".in"), sql)});
    }
    int runReport(QString const& name, QStringList more = {})
    {
        return run(QStringList{QStringLiteral("report"), QStringLiteral("custom"), QStringLiteral("--company"), QStringLiteral("1"),
                               QStringLiteral("--year"), QStringLiteral("2004"), name} + more);
    }
    // Yields n rows, numbered 1 to n with labels "row 1" to "row n". PostgreSQL uses
    // generate_series, and SQLite uses a recursive CTE, so both engines give the same columns.
    QString numbers(int n) const
    {
        return postgres() ? QStringLiteral("SELECT i AS n, 'row ' || i AS label FROM generate_series(1, %1) AS g(i)").arg(n)
                          : QStringLiteral("WITH RECURSIVE g(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM g WHERE i < %1) "
                                           "SELECT i AS n, 'row ' || i AS label FROM g").arg(n);
    }
};

} // namespace

TEST_P(CustomReportEngines, ManyRowsGoToEveryFormatAsTheyArrive)
{
    ASSERT_EQ(save(QStringLiteral("Numbers"), numbers(30000)), 0) << err.join(u'\n').toStdString();
    QString const csv = place->dirPath(QStringLiteral("n.csv"));
    ASSERT_EQ(runReport(QStringLiteral("Numbers"), {QStringLiteral("--out"), csv}), 0) << err.join(u'\n').toStdString();
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QList<QByteArray> const lines = f.readAll().split('\n');
    // The line count is 30002: one header, 30000 rows, and the empty piece after the file's final
    // newline.
    ASSERT_EQ(lines.size(), 30002);   // the header, the rows and the end of the last line
    EXPECT_EQ(lines[0], "n,label");
    EXPECT_EQ(lines[1], "1,row 1");
    EXPECT_EQ(lines[30000], "30000,row 30000");

    ASSERT_EQ(runReport(QStringLiteral("Numbers")), 0);
    // Standard output holds 30001 lines, the header and the rows, with no empty last line.
    ASSERT_EQ(out.size(), 30001);
    EXPECT_EQ(out.last(), QStringLiteral("30000,row 30000"));

    QString const xlsx = place->dirPath(QStringLiteral("n.xlsx"));
    ASSERT_EQ(runReport(QStringLiteral("Numbers"), {QStringLiteral("--format"), QStringLiteral("xlsx"), QStringLiteral("--out"), xlsx}), 0);
    // When the workbook goes to a file, standard output gets only one summary line.
    EXPECT_EQ(out, QStringList{QStringLiteral("Exported 30000 rows to %1").arg(xlsx)});
    auto sheets = orbalt::report::readXlsx(xlsx);
    ASSERT_EQ(sheets.size(), 1u);
    // The sheet's row count includes the header row, so 30000 rows give 30001.
    EXPECT_EQ(sheets[0].rowCount(), 30001);
    EXPECT_EQ(sheets[0].cell(30000, 1)->text, QStringLiteral("row 30000"));

    QString const pdf = place->dirPath(QStringLiteral("n.pdf"));
    // The PDF gets a smaller query of 3000 rows.
    ASSERT_EQ(save(QStringLiteral("Fewer"), numbers(3000)), 0);
    ASSERT_EQ(runReport(QStringLiteral("Fewer"), {QStringLiteral("--format"), QStringLiteral("pdf"), QStringLiteral("--out"), pdf}), 0)
        << err.join(u'\n').toStdString();
    ASSERT_EQ(out.size(), 1);
    EXPECT_TRUE(out[0].startsWith(QStringLiteral("Wrote "))) << out[0].toStdString();
    // The second word of the "Wrote" line must be a number above 50.
    EXPECT_GT(out[0].section(u' ', 1, 1).toInt(), 50);
}

// A value over the limit (16 MB unless set) ends the run with one line, before the value is
// held: the real program under an address-space limit far below the value's size.
TEST_P(CustomReportEngines, AValueOverTheLimitEndsTheRunWithOneLine)
{
    // Each value is far above 16 MB: 100,000,000 characters on PostgreSQL and 400,000,000 random
    // bytes on SQLite.
    QString const big = postgres() ? QStringLiteral("SELECT 1 AS a, repeat('x', 100000000) AS b")
                                   : QStringLiteral("SELECT 1 AS a, randomblob(400000000) AS b");
    ASSERT_EQ(save(QStringLiteral("Big"), big), 0) << err.join(u'\n').toStdString();
    QString const csv = place->dirPath(QStringLiteral("big.csv"));
    QString const message = QStringLiteral("A value of the result is larger than 16 MB, the report builder's limit (setting BuilderValueLimitMB)");
    // Run in this process, the oversized value ends the report with exit 2, the message alone in
    // err, and no CSV file.
    EXPECT_EQ(runReport(QStringLiteral("Big"), {QStringLiteral("--out"), csv}), 2);
    EXPECT_EQ(err, QStringList{message});
    EXPECT_FALSE(QFile::exists(csv));

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORBALT_CONFIG_DIR"), configDir(workstation));
    p.setProcessEnvironment(env);
    // 1.5 GB of address space: the program's own needs fit, a 400 MB value twice over does not.
    p.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("ulimit -v 1500000; exec \"$0\" \"$@\""),
                                        QStringLiteral(ORBALT_CLI_PATH), QStringLiteral("--data-root"), dataRoot(workstation),
                                        QStringLiteral("report"), QStringLiteral("custom"), QStringLiteral("--company"), QStringLiteral("1"),
                                        QStringLiteral("--year"), QStringLiteral("2004"), QStringLiteral("Big"), QStringLiteral("--out"), csv});
    // The wait is capped at 120 seconds.
    ASSERT_TRUE(p.waitForFinished(120000));
    // A normal exit shows the program was not killed by a signal at the address-space limit.
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 2);
    // The real program writes the same message to standard error with the "orbalt: " prefix.
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardError()).trimmed(), QStringLiteral("orbalt: ") + message);
    EXPECT_FALSE(QFile::exists(csv));
}

// Workstations with data roots of their own on one server: a report saved on one runs on the
// other, its replacement too, and the limit of 20 counts the reports all of them see.
TEST_P(CustomReportEngines, AReportSavedOnOneWorkstationRunsOnEveryOther)
{
    if (!postgres())
        GTEST_SKIP() << "a SQLite data root is one workstation's own";
    ASSERT_EQ(save(QStringLiteral("Count"), QStringLiteral("SELECT 'from A' AS w")), 0);
    workstation = QStringLiteral("B");
    // B's own data root has no SqlFiles folder, so what B lists and runs comes from the server.
    EXPECT_FALSE(QDir(dataRoot(QStringLiteral("B")) + QStringLiteral("/SqlFiles")).exists());
    ASSERT_EQ(run({QStringLiteral("report"), QStringLiteral("custom"), QStringLiteral("--list")}), 0);
    EXPECT_EQ(out, QStringList{QStringLiteral("Count")});
    ASSERT_EQ(runReport(QStringLiteral("Count")), 0) << err.join(u'\n').toStdString();
    EXPECT_EQ(out.join(u'|'), QStringLiteral("w|from A"));

    // B replaces Count, then saves R2 to R20. With Count, that makes twenty reports.
    ASSERT_EQ(save(QStringLiteral("Count"), QStringLiteral("SELECT 'from B' AS w")), 0);
    for (int i = 2; i <= 20; ++i)
        ASSERT_EQ(save(QStringLiteral("R%1").arg(i), QStringLiteral("SELECT %1").arg(i)), 0);
    workstation = QStringLiteral("A");
    ASSERT_EQ(runReport(QStringLiteral("Count")), 0);
    EXPECT_EQ(out.join(u'|'), QStringLiteral("w|from B"));
    ASSERT_EQ(runReport(QStringLiteral("R7")), 0);
    EXPECT_EQ(out.value(1), QStringLiteral("7"));
    // From A, a 21st report is refused, because the limit counts the reports saved from B too.
    EXPECT_EQ(save(QStringLiteral("R21"), QStringLiteral("SELECT 21")), 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, CustomReportEngines, orbalt::test::engines(), orbalt::test::engineName);
