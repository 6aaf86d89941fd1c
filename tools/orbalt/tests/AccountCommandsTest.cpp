// `orbalt account …` and `orbalt costcentre …` driven as an administrator would.
#include "Admin.h"

#include "CancelAt.h"
#include "QtPrinters.h"
#include "ReadOnlyUser.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Every test starts with company 1 and its year 2004 (alias A12004) made by SetUp in a temporary
// data root.
struct AccountCli : ::testing::Test {
    QTemporaryDir tmp;
    QStringList out, err;
    // When set, run() hands it to the command as its progress object, which stops the work at a
    // chosen row. Reset it to run commands normally.
    std::unique_ptr<orbalt::test::CancelAt> stopper;   // a person who stops long work

    void SetUp() override
    {
        // The config folder is moved into the temporary folder. ORBALT_DATA_ROOT is unset so that
        // only --data-root picks the root.
        qputenv("ORBALT_CONFIG_DIR", tmp.filePath(QStringLiteral("config")).toLocal8Bit());
        qunsetenv("ORBALT_DATA_ROOT");
        ASSERT_EQ(run(QStringLiteral("init")), 0);
        // init runs before any login password is set. Every command after it logs in with this
        // one.
        qputenv("ORBALT_PASSWORD", "7593");
        ASSERT_EQ(run(QStringLiteral("company add --no 1 --name Alpha")), 0);
        ASSERT_EQ(run(QStringLiteral("year add --company 1 --year 2004")), 0);
    }

    int run(QString const& line)
    {
        out.clear();
        err.clear();
        // The prompt and stdin callbacks both return empty strings. None of these commands is
        // expected to ask for input.
        orbalt::admin::Io io{[this](QString const& l) { out << l; }, [this](QString const& l) { err << l; },
                             [](QString const&) { return QString(); }, [] { return QString(); }};
        // The progress callback is only set while a stopper exists.
        if (stopper)
            io.progress = [this]() -> orbalt::db::Progress& { return *stopper; };
        QStringList args{QStringLiteral("--data-root"), tmp.filePath(QStringLiteral("Data"))};
        // Arguments are split on spaces, so paths from tmp must not contain any.
        return orbalt::admin::run(args + line.split(u' ', Qt::SkipEmptyParts), io);
    }

    QString write(QString const& name, QString const& text)
    {
        QString path = tmp.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
        return path;
    }

    QString read(QString const& path)
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        return QString::fromUtf8(f.readAll());
    }
};

} // namespace

TEST_F(AccountCli, ImportThenExportTheChart)
{
    QString chart = QStringLiteral("Acc_No,Acc_AName,Acc_Kind,Acc_Up_No,Acc_FBal\n"
                                   "1,الأصول,Master,,\n"
                                   "11,Cash,Branch,1,250\n");
    QString path = write(QStringLiteral("chart.csv"), chart);
    // The import reports how many rows went in and the alias of the year.
    ASSERT_EQ(run(QStringLiteral("account import --company 1 --year 2004 ") + path), 0) << err.join(u'\n').toStdString();
    EXPECT_EQ(out, QStringList{QStringLiteral("Imported 2 accounts into A12004")});

    ASSERT_EQ(run(QStringLiteral("account export --company 1 --year 2004")), 0) << err.join(u'\n').toStdString();
    ASSERT_EQ(out.size(), 1);
    // The export without a target prints the whole CSV as one output entry. Splitting it gives the
    // header plus two rows, so 3 parts means there is no final newline.
    QStringList lines = out[0].split(u'\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Acc_No,Acc_AName,Acc_D_C,Acc_Kind,Acc_Up_No,Acc_FBal,Acc_Bs,Acc_Print,CostNo,BSGroup,BSOrder,Acc_AName2")));
    // Account 1 had no opening balance in the file, yet it exports 250.000: it carries branch 11's
    // 250, printed with three decimals and a side of Debit.
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("1,الأصول,Debit,Master,,250.000,"))) << lines[1].toStdString();

    for (QString given : {QStringLiteral(""), QStringLiteral("--out ")}) {
        // The target names are out0.csv for the bare form and out6.csv for the "--out " form,
        // taken from the length of given.
        QString target = tmp.filePath(QStringLiteral("out%1.csv").arg(given.size()));
        ASSERT_EQ(run(QStringLiteral("account export --company 1 --year 2004 ") + given + target), 0) << given.toStdString();
        EXPECT_TRUE(out.isEmpty());
        // A file target prints nothing, and the file holds the same text plus a final newline.
        EXPECT_EQ(read(target), lines.join(u'\n') + u'\n') << given.toStdString();
    }
}

TEST_F(AccountCli, RefusalsAreOneLineWithStatusTwo)
{
    // Adds the clerk-ro user used by the last case.
    orbalt::test::addReadOnlyUser(tmp.filePath(QStringLiteral("Data")));
    QString bad = write(QStringLiteral("bad.csv"), QStringLiteral("Acc_No,Acc_Kind,Acc_Up_No\n1,Master,\n11,Branch,\n"));
    struct Case { QString args; const char* password; const char* message; };
    const Case cases[] = {
        {QStringLiteral("account import --company 1 --year 2004 ") + bad, "7593", "line 3: account 11: You Must Enter Account Up No"},
        {QStringLiteral("account import --company 1 --year 2005 ") + bad, "7593", "company 1 has no year 2005"},
        {QStringLiteral("account import --company 1 --year 2004 ") + tmp.filePath(QStringLiteral("none.csv")), "7593", "cannot read"},
        {QStringLiteral("costcentre import --company 1 --year 2004 ") + bad, "7593", "unknown column"},
        {QStringLiteral("account export --company 1 --year 2004 --out a.csv b.csv"), "7593", "give the output file once"},
        {QStringLiteral("account import --company 1 --year 2004 ") + bad, "clerk-ro", "read-only"},
    };
    for (auto const& c : cases) {
        qputenv("ORBALT_PASSWORD", c.password);
        // Each refusal must exit with 2 and give one error line containing the expected fragment.
        EXPECT_EQ(run(c.args), 2) << c.message;
        ASSERT_EQ(err.size(), 1) << c.message;
        EXPECT_TRUE(err[0].contains(QString::fromUtf8(c.message))) << err[0].toStdString();
    }
    qputenv("ORBALT_PASSWORD", "7593");
    ASSERT_EQ(run(QStringLiteral("account export --company 1 --year 2004")), 0);
    // The export has only its header, so even the valid first row of bad.csv was not written by
    // the failed import.
    EXPECT_EQ(out[0].count(u'\n'), 0) << "nothing was imported";
}

TEST_F(AccountCli, CostCentresRoundTrip)
{
    QString path = write(QStringLiteral("cost.csv"), QStringLiteral("Cost_No,Cost_AName\n1,Main Store\n2,المستودع\n"));
    ASSERT_EQ(run(QStringLiteral("costcentre import --company 1 --year 2004 ") + path), 0) << err.join(u'\n').toStdString();
    EXPECT_EQ(out, QStringList{QStringLiteral("Imported 2 cost centres into A12004")});
    ASSERT_EQ(run(QStringLiteral("costcentre export --company 1 --year 2004")), 0);
    // The export adds an empty Cost_Rem column. Standard output has no final newline, while the
    // file below ends with one.
    EXPECT_EQ(out, QStringList{QStringLiteral("Cost_No,Cost_AName,Cost_Rem\n1,Main Store,\n2,المستودع,")});
    QString target = tmp.filePath(QStringLiteral("cost-out.csv"));
    ASSERT_EQ(run(QStringLiteral("costcentre export --company 1 --year 2004 --out ") + target), 0) << err.join(u'\n').toStdString();
    EXPECT_TRUE(out.isEmpty());
    EXPECT_EQ(read(target), QStringLiteral("Cost_No,Cost_AName,Cost_Rem\n1,Main Store,\n2,المستودع,\n"));
}

// Stopped midway, an import writes nothing: the chart and the cost centres are as before, and
// the same file goes in whole afterwards.
TEST_F(AccountCli, AnImportStoppedMidwayWritesNothing)
{
    struct Case {
        char const* command;
        char const* file;
        qint64 rows;
        char const* imported;
    } const cases[] = {
        {"account", "Acc_No,Acc_AName,Acc_Kind,Acc_Up_No,Acc_FBal\n1,Assets,Master,,\n11,Cash,Branch,1,250\n12,Bank,Branch,1,50\n", 3,
         "Imported 3 accounts into A12004"},
        {"costcentre", "Cost_No,Cost_AName\n1,Main Store\n2,المستودع\n", 2, "Imported 2 cost centres into A12004"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.command);
        QString const cmd = QString::fromLatin1(c.command);
        QString const path = write(cmd + QStringLiteral(".csv"), QString::fromUtf8(c.file));
        // The export taken before the stopped import is the baseline the later export must match.
        ASSERT_EQ(run(cmd + QStringLiteral(" export --company 1 --year 2004")), 0);
        QStringList const before = out;

        // Stops at row count minus one, for example row 2 of the 3 accounts, so some rows were
        // already handled when the stop came.
        stopper = std::make_unique<orbalt::test::CancelAt>(c.rows - 1);   // before the last row
        EXPECT_EQ(run(cmd + QStringLiteral(" import --company 1 --year 2004 ") + path), 2);
        EXPECT_EQ(err, QStringList{path + QStringLiteral(": stopped; nothing was imported")});
        // The progress saw one total, equal to the file's row count.
        EXPECT_EQ(stopper->totals, std::vector<qint64>{c.rows});
        // Without the reset, the runs below would be stopped too.
        stopper.reset();
        ASSERT_EQ(run(cmd + QStringLiteral(" export --company 1 --year 2004")), 0);
        EXPECT_EQ(out, before);

        // The same file then imports in full. The stopped attempt left nothing behind that would
        // clash with it.
        ASSERT_EQ(run(cmd + QStringLiteral(" import --company 1 --year 2004 ") + path), 0) << err.join(u'\n').toStdString();
        EXPECT_EQ(out, QStringList{QString::fromLatin1(c.imported)});
    }
}
