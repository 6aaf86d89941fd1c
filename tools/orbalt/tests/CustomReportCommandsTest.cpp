// `orbalt report custom …`: saving, listing and running users' SQL reports on the demo books.
#include "Admin.h"

#include "ReadOnlyUser.h"

#include "report/Xlsx.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct CustomReportCli : ::testing::Test {
    QTemporaryDir tmp;
    QStringList out, err;
    QString year = QString::number(QDate::currentDate().year());

    void SetUp() override
    {
        qputenv("ORBALT_CONFIG_DIR", tmp.filePath(QStringLiteral("config")).toLocal8Bit());
        qunsetenv("ORBALT_DATA_ROOT");
        ASSERT_EQ(run({QStringLiteral("init")}), 0);
        qputenv("ORBALT_PASSWORD", "7593");
        ASSERT_EQ(run({QStringLiteral("demo")}), 0) << err.join(u'\n').toStdString();
    }

    int run(QStringList args)
    {
        out.clear();
        err.clear();
        orbalt::admin::Io io{[this](QString const& l) { out << l; }, [this](QString const& l) { err << l; },
                             [](QString const&) { return QString(); }, [] { return QString(); }};
        return orbalt::admin::run(QStringList{QStringLiteral("--data-root"), dataRoot()} + args, io);
    }
    QString dataRoot() const { return tmp.filePath(QStringLiteral("Data")); }
    QString sqlFile(QString const& name, QString const& sql)
    {
        QString const path = tmp.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(sql.toUtf8());
        return path;
    }
    int save(QString const& name, QString const& file, QStringList more = {})
    {
        return run(QStringList{QStringLiteral("report"), QStringLiteral("custom"), QStringLiteral("--company"), QStringLiteral("1"),
                               QStringLiteral("--year"), year, QStringLiteral("--save"), name, file} + more);
    }
    int runReport(QString const& name, QStringList more = {})
    {
        return run(QStringList{QStringLiteral("report"), QStringLiteral("custom"), QStringLiteral("--company"), QStringLiteral("1"),
                               QStringLiteral("--year"), year, name} + more);
    }
};

} // namespace

TEST_F(CustomReportCli, SavesListsAndRunsAsCsvWithTheResultsColumnNames)
{
    QString const file = sqlFile(QStringLiteral("cash.sql"),
                                 QStringLiteral("SELECT Acc_No, Acc_AName, Acc_FBal\r\nFROM AccData\r\nWHERE Acc_No = '1101'\r\n"));
    ASSERT_EQ(save(QStringLiteral("Cash"), file, {QStringLiteral("--title"), QStringLiteral("Cash box")}), 0) << err.join(u'\n').toStdString();
    EXPECT_TRUE(QFile::exists(dataRoot() + QStringLiteral("/SqlFiles/Cash.Als")));
    ASSERT_EQ(save(QStringLiteral("Cash.sql"), file), 0);   // the same report again
    ASSERT_EQ(run({QStringLiteral("report"), QStringLiteral("custom"), QStringLiteral("--list")}), 0);
    EXPECT_EQ(out, QStringList{QStringLiteral("Cash")});
    ASSERT_EQ(run({QStringLiteral("report"), QStringLiteral("custom"), QStringLiteral("--list"), QStringLiteral("--program"),
                   QStringLiteral("stock")}), 0);
    EXPECT_TRUE(out.isEmpty());

    ASSERT_EQ(runReport(QStringLiteral("Cash")), 0) << err.join(u'\n').toStdString();
    ASSERT_EQ(out.size(), 1);
    EXPECT_EQ(out[0].toStdString(), "Acc_No,Acc_AName,Acc_FBal\n1101,Main Cash Box,15000.000");
}

// Amounts meet the SQL as the books show them, whatever the column is called.
TEST_F(CustomReportCli, AmountsAreDecimalsUnderAnyName)
{
    QString const file = sqlFile(QStringLiteral("twice.sql"),
                                 QStringLiteral("SELECT SUM(Acc_FBal * 2) AS Twice, count(*) AS Big FROM AccData WHERE Acc_No = '1101' AND Acc_FBal > 100"));
    ASSERT_EQ(save(QStringLiteral("Twice"), file), 0) << err.join(u'\n').toStdString();
    ASSERT_EQ(runReport(QStringLiteral("Twice")), 0) << err.join(u'\n').toStdString();
    EXPECT_EQ(out.join(u'|').toStdString(), "Twice,Big\n30000.000,1");
}

TEST_F(CustomReportCli, PdfAndWorkbookOfASavedReport)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    QString const file = sqlFile(QStringLiteral("branches.sql"),
                                 QStringLiteral("SELECT Acc_No, Acc_AName FROM AccData WHERE Acc_Kind = 'Branch' ORDER BY Acc_No"));
    ASSERT_EQ(save(QStringLiteral("Branches"), file, {QStringLiteral("--title"), QStringLiteral("Branch accounts")}), 0);
    QString const pdf = tmp.filePath(QStringLiteral("b.pdf"));
    ASSERT_EQ(runReport(QStringLiteral("Branches"), {QStringLiteral("--format"), QStringLiteral("pdf"), QStringLiteral("--out"), pdf}), 0)
        << err.join(u'\n').toStdString();
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    p.waitForFinished();
    QString const text = QString::fromUtf8(p.readAllStandardOutput());
    for (QString const& t : {QStringLiteral("Branch accounts"), QStringLiteral("Acc_AName"), QStringLiteral("Main Cash Box")})
        EXPECT_TRUE(text.contains(t)) << t.toStdString() << "\n" << text.toStdString();

    QString const xlsx = tmp.filePath(QStringLiteral("b.xlsx"));
    ASSERT_EQ(runReport(QStringLiteral("Branches"), {QStringLiteral("--format"), QStringLiteral("xlsx"), QStringLiteral("--out"), xlsx}), 0);
    auto sheets = orbalt::report::readXlsx(xlsx);
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0].name, QStringLiteral("Branches"));
    EXPECT_EQ(sheets[0].cell(0, 1)->text, QStringLiteral("Acc_AName"));
    EXPECT_GT(sheets[0].rowCount(), 2);
}

TEST_F(CustomReportCli, RefusalsExitTwoWithTheirMessageAndChangeNothing)
{
    QString const update = sqlFile(QStringLiteral("u.sql"), QStringLiteral("UPDATE AccData SET Acc_AName = 'Gone'"));
    QString const vacuum = sqlFile(QStringLiteral("v.sql"), QStringLiteral("VACUUM INTO '%1'").arg(tmp.filePath(QStringLiteral("copy.db"))));
    QString const attach = sqlFile(QStringLiteral("a.sql"), QStringLiteral("ATTACH DATABASE '%1' AS m").arg(dataRoot() + "/master.db"));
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
        EXPECT_TRUE(err[0].contains(c.message.section(QStringLiteral("orbalt: "), -1))) << err[0].toStdString();
    }
    EXPECT_FALSE(QFile::exists(tmp.filePath(QStringLiteral("copy.db"))));
    EXPECT_EQ(save(QStringLiteral("sub/Out"), update), 2);
    EXPECT_FALSE(QDir(dataRoot() + QStringLiteral("/SqlFiles/sub")).exists());

    // A read-only password runs the report, and the engine refuses its change.
    qputenv("ORBALT_PASSWORD", orbalt::test::addReadOnlyUser(dataRoot()));
    EXPECT_EQ(runReport(QStringLiteral("Rename")), 2);
    ASSERT_EQ(err.size(), 1);
    EXPECT_TRUE(err[0].contains(u"The password gives read-only rights")) << err[0].toStdString();
    // Others run what is saved: a read-only password replaces no report.
    EXPECT_EQ(save(QStringLiteral("Copy"), update), 2);
    ASSERT_EQ(err.size(), 1);
    EXPECT_TRUE(err[0].contains(u"Saving a report needs full rights")) << err[0].toStdString();
    qputenv("ORBALT_PASSWORD", "7593");
    QString const names = sqlFile(QStringLiteral("n.sql"), QStringLiteral("SELECT count(*) AS gone FROM AccData WHERE Acc_AName = 'Gone'"));
    ASSERT_EQ(save(QStringLiteral("Names"), names), 0);
    ASSERT_EQ(runReport(QStringLiteral("Names")), 0);
    EXPECT_EQ(out.join(u'|').toStdString(), "gone\n0");
}

TEST_F(CustomReportCli, TheTwentyFirstNewReportIsRefused)
{
    QString const file = sqlFile(QStringLiteral("one.sql"), QStringLiteral("SELECT 1"));
    for (int i = 1; i <= 20; ++i)
        ASSERT_EQ(save(QStringLiteral("R%1").arg(i), file, {QStringLiteral("--program"), QStringLiteral("stock")}), 0);
    EXPECT_EQ(save(QStringLiteral("R21"), file, {QStringLiteral("--program"), QStringLiteral("stock")}), 2);
    EXPECT_EQ(err, QStringList{QStringLiteral("You have reached maximum count of custom reports 20 ,please remove some reports to proceed")});
    EXPECT_FALSE(QFile::exists(dataRoot() + QStringLiteral("/SqlFiles/R21.sql")));
    EXPECT_EQ(save(QStringLiteral("R20"), file, {QStringLiteral("--program"), QStringLiteral("stock")}), 0);   // an existing one
    // The accounting register is apart.
    EXPECT_EQ(save(QStringLiteral("R21"), file), 0);
}
