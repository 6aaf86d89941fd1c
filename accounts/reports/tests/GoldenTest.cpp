// The reports of the small books against checked-in expected output. After a deliberate
// change, ORBALT_UPDATE_GOLDEN=1 rewrites the files; review the diff before committing.
#include "Books.h"

#include "ReportCsv.h"
#include "TAccTrQRF.h"
#include "TStatementRF.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace orbalt::accounts::reports;

namespace {

class GoldenTest : public orbalt::test::BooksTest {
protected:
    void compare(QString const& name, QString const& actual)
    {
        // ORBALT_GOLDEN_DIR is a string literal joined at compile time; every expected file lives
        // under it.
        QString path = QStringLiteral(ORBALT_GOLDEN_DIR "/") + name;
        QFile f(path);
        // In update mode the file is rewritten and the test returns without comparing, so it
        // passes whatever the output.
        if (qEnvironmentVariableIsSet("ORBALT_UPDATE_GOLDEN")) {
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(actual.toUtf8());
            return;
        }
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        // The whole output is compared as one string; any differing byte fails.
        EXPECT_EQ(actual, QString::fromUtf8(f.readAll())) << name.toStdString();
    }
    // Each page is headed by "--- page N" and followed by its texts one per line, so page breaks
    // show in a diff.
    static QString pagesText(orbalt::report::Document const& doc)
    {
        QString out;
        for (auto const& p : doc.pages())
            out += QStringLiteral("--- page %1\n").arg(p.number) + p.texts().join(u'\n') + u'\n';
        return out;
    }
    LedgerQuery february()
    {
        LedgerQuery q;
        q.fromDate = QDate(2004, 2, 1);
        q.toDate = QDate(2004, 12, 31);
        return q;
    }
};

} // namespace

TEST_P(GoldenTest, TrialBalanceCsv)
{
    smallBooks();
    TrialBalanceQuery q;
    q.fromDate = QDate(2004, 2, 1);
    q.toDate = QDate(2004, 12, 31);
    QString text;
    QTextStream out(&text);
    writeTrialBalanceCsv(computeTrialBalance(year(), q), out);
    // QTextStream buffers its output, so it is flushed before the text is compared.
    out.flush();
    compare(QStringLiteral("trial_balance.csv"), text);
}

TEST_P(GoldenTest, LedgerCsv)
{
    smallBooks();
    GeneralLedger ledger(year(), february());
    QString text;
    QTextStream out(&text);
    // 11 rows, the eleven lines that the February ledger yields in GeneralLedgerTest.
    EXPECT_EQ(writeLedgerCsv(ledger, out), 11);
    out.flush();
    compare(QStringLiteral("ledger.csv"), text);
}

TEST_P(GoldenTest, StatementPages)
{
    smallBooks();
    CompanyInfo company{1, QStringLiteral("Alpha Trading"), QStringLiteral("Fahad Al-Salem Street"), 22400100, 22400101};
    // The print date is fixed, so the pages do not change from day to day.
    LayoutOptions options{Language::English, QStringLiteral("Alpha Trading"), QDate(2004, 4, 2)};
    TStatementRF report(year(), february(), options, company, StatementVariant::First);
    orbalt::report::Document doc;
    report.render(doc);
    compare(QStringLiteral("statement.txt"), pagesText(doc));
}

INSTANTIATE_TEST_SUITE_P(Engines, GoldenTest, orbalt::test::engines(), orbalt::test::engineName);
