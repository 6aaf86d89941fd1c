// Chart and cost-centre files: what an import takes, what it refuses (the whole file, with the
// line and the reason), and that an export reads back as it was.
#include "BooksFixture.h"

#include "ChartTransfer.h"

using namespace orbalt;
using namespace orbalt::accounts;
using namespace orbalt::import;
using db::Money;

namespace {

// Each test runs once per engine listed by test::engines(), and all of them share one year
// database for a test.
class TransferTest : public test::BooksTest {
protected:
    // The table name is pasted straight into the SQL, so pass only the fixed table names the tests
    // use.
    int count(const char* table)
    {
        return year().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromUtf8(table))).toInt();
    }
};

// Appends a newline after every line, the last one included. For example {"a", "b"} gives
// "a\nb\n". The exact export comparisons below depend on that final newline.
QString file(std::initializer_list<const char*> lines)
{
    QString out;
    for (auto l : lines)
        out += QString::fromUtf8(l) + u'\n';
    return out;
}

} // namespace

TEST_P(TransferTest, ImportBuildsTheChartAndRollsOpeningBalancesUp)
{
    year().exec(QStringLiteral("INSERT INTO CostData (Cost_No, Cost_AName) VALUES (3, 'Main')"));
    auto result = importAccounts(year(), file({
        "Acc_No,Acc_AName,Acc_Kind,Acc_Up_No,Acc_FBal,Acc_D_C,CostNo,Acc_AName2",
        "1,Assets,Master,,999,Debit,0,الأصول",
        "11,\"Cash, tills\",Master,1,,Debit,,النقدية",
        "111,Till one,Branch,11,100.5,Debit,3,",
        "112,Till two,Branch,11,,Debit,,",
        "12,Bank,Branch,1,40,D+C,,",
        "2,Liabilities,Master,,,Credit,,",
        "21,Loans,Branch,2,-7.25,Credit,,",
    }));
    // The header is not counted in rows: the file has seven data lines.
    EXPECT_EQ(result.rows, 7);
    ASSERT_EQ(result.notes.size(), 1);
    EXPECT_TRUE(result.notes[0].startsWith(QStringLiteral("line 2:"))) << result.notes[0].toStdString();

    struct Want { const char* no; double fbal; };
    // A blank Acc_FBal counts as 0, and each Master holds the sum of its children. So 11 = 100.5 +
    // 0 = 100.5, 1 = 100.5 + 40 = 140.5, and 2 = -7.25.
    for (auto w : {Want{"1", 140.5}, Want{"11", 100.5}, Want{"111", 100.5}, Want{"112", 0}, Want{"12", 40}, Want{"2", -7.25}})
        EXPECT_EQ(openingBalance(QString::fromUtf8(w.no)), money(w.fbal)) << w.no;
    auto value = [&](const char* field, const char* no) {
        return year().scalar(QStringLiteral("SELECT %1 FROM AccData WHERE Acc_No = ?").arg(QString::fromUtf8(field)), {QString::fromUtf8(no)});
    };
    // The quoted field keeps its inner comma instead of splitting into two columns.
    EXPECT_EQ(value("Acc_AName", "11").toString(), QStringLiteral("Cash, tills"));
    EXPECT_EQ(value("Acc_AName2", "1").toString(), QStringLiteral("الأصول"));
    // Acc_Bs is not in the header, so row 111 takes the column default.
    EXPECT_EQ(value("Acc_Bs", "111").toString(), QStringLiteral("Balance Sheet")) << "missing columns take the defaults";
    EXPECT_EQ(value("Acc_Print", "111").toString(), QStringLiteral("True"));
    EXPECT_EQ(value("CostNo", "111").toInt(), 3);

    // A second file adds a branch under an account already in the chart.
    importAccounts(year(), file({"Acc_No,Acc_Kind,Acc_Up_No,Acc_FBal", "113,Branch,11,9.5"}));
    // The second file adds 113 with 9.5, so 11 becomes 100.5 + 9.5 = 110 and 1 becomes 110 + 40 =
    // 150: the roll-up also counts rows that were already in the chart.
    EXPECT_EQ(openingBalance(QStringLiteral("11")), money(110));
    EXPECT_EQ(openingBalance(QStringLiteral("1")), money(150));
}

TEST_P(TransferTest, OneBadRowRefusesTheWholeFile)
{
    // Account 9 makes the "already in the chart" case possible, and it is the one row the count
    // check expects after every refused file.
    year().exec(QStringLiteral("INSERT INTO AccData (Acc_No, Acc_Kind) VALUES ('9', 'Master')"));
    struct Case { std::initializer_list<const char*> lines; int line; const char* reason; };
    const Case cases[] = {
        {{"Acc_No,Acc_Kind,Acc_Up_No", "1,Master,", "11,Master,"}, 3, "You Must Enter Account Up No"},
        {{"Acc_No,Acc_Kind,Acc_Up_No", "1,Master,", "11,Branch,5"}, 3, "parent account 5 of 11 is neither in the file nor in the chart"},
        {{"Acc_No,Acc_Kind,Acc_Up_No", "1,Branch,"}, 2, "top-level Master"},
        {{"Acc_No,Acc_Kind,Acc_Up_No", "1,Master,", "11,Branch,1", "111,Branch,11"}, 4, "is not a Master account"},
        {{"Acc_No,Acc_Kind", "1,Mastr"}, 2, "Acc_Kind \"Mastr\" is not one of"},
        {{"Acc_No,Acc_D_C", "1,Debet"}, 2, "Acc_D_C"},
        {{"Acc_No,Acc_FBal", "1,12abc"}, 2, "is not an amount"},
        {{"Acc_No,CostNo", "1,4"}, 2, "cost centre 4 does not exist"},
        {{"Acc_No", "1", "1"}, 3, "already on line 2"},
        {{"Acc_No", "9"}, 2, "already in the chart"},
        {{"Acc_No,Colour", "1,red"}, 1, "unknown column"},
        {{"Acc_No,Acc_AName", "1"}, 2, "1 values where the header has 2"},
        {{"Acc_No,Acc_AName", "12345678901,x"}, 2, "Acc_No is longer than 10"},
        {{"Acc_No,Acc_Kind,Acc_Up_No", "21,Master,22", "22,Master,21"}, 2, "its own ancestor"},
        {{"Acc_AName", "x"}, 1, "no Acc_No column"},
    };
    // Every case writes to the same year. A count still at 1 after a refusal shows that none of
    // that file's earlier, valid rows were kept.
    for (auto const& c : cases) {
        try {
            importAccounts(year(), file(c.lines));
            ADD_FAILURE() << "accepted: " << c.reason;
        } catch (TransferError const& e) {
            EXPECT_EQ(e.line(), c.line) << c.reason;
            EXPECT_TRUE(e.reason().contains(QString::fromUtf8(c.reason))) << e.message().toStdString();
        }
        EXPECT_EQ(count("AccData"), 1) << "nothing of the file stays: " << c.reason;
    }
}

TEST_P(TransferTest, ExportReadsBackAsItWas)
{
    importAccounts(year(), file({
        "Acc_No,Acc_AName,Acc_Kind,Acc_Up_No,Acc_FBal,Acc_D_C,Acc_Bs,Acc_Print,BSGroup,BSOrder,Acc_AName2,Acc_PrBr",
        "1,Assets,Master,,,Debit,Balance Sheet,False,,,الأصول,True",
        "11,\"Cash, \"\"main\"\"\",Branch,1,1.2345,Credit,Others,True,,4,نقد,False",
    }));
    // The export begins with exactly the accountColumns() header, and the amount keeps all four
    // decimals of 1.2345.
    QString first = exportAccounts(year());
    EXPECT_TRUE(first.startsWith(accountColumns().join(u',') + u'\n'));
    EXPECT_TRUE(first.contains(QStringLiteral("1.2345"))) << first.toStdString();

    root().addCompanyYear(1, QStringLiteral("2005"));
    // A second company year, opened under its alias, gets the exported text. If that year exports
    // the same text back, the export is a complete description of the chart.
    auto& other = root().open(QStringLiteral("A12005"));
    importAccounts(other, first);
    EXPECT_EQ(exportAccounts(other), first);
}

TEST_P(TransferTest, CostCentres)
{
    // Cost_Rem contains a comma and so is quoted. The export must reproduce the quoting, the empty
    // last field and the final newline exactly.
    auto r = importCostCentres(year(), file({"Cost_No,Cost_AName,Cost_Rem", "1,Main Store,\"north, hall\"", "2,المخزن,"}));
    EXPECT_EQ(r.rows, 2);
    QString exported = exportCostCentres(year());
    EXPECT_EQ(exported, file({"Cost_No,Cost_AName,Cost_Rem", "1,Main Store,\"north, hall\"", "2,المخزن,"}));

    struct Case { std::initializer_list<const char*> lines; int line; const char* reason; };
    // Cost centre 1 exists from the import above, 0 is below the lowest allowed number, 2.5 is not
    // whole, and 4 appears twice in one file.
    const Case cases[] = {
        {{"Cost_No,Cost_AName", "3,x", "1,y"}, 3, "cost centre 1 already exists"},
        {{"Cost_No", "0"}, 2, "from 1"},
        {{"Cost_No", "2.5"}, 2, "not a whole number"},
        {{"Cost_No", "4", "4"}, 3, "already on line 2"},
    };
    for (auto const& c : cases) {
        try {
            importCostCentres(year(), file(c.lines));
            ADD_FAILURE() << "accepted: " << c.reason;
        } catch (TransferError const& e) {
            EXPECT_EQ(e.line(), c.line) << c.reason;
            EXPECT_TRUE(e.reason().contains(QString::fromUtf8(c.reason))) << e.message().toStdString();
        }
        // The count stays at the two rows from the first import, whichever case was refused.
        EXPECT_EQ(count("CostData"), 2);
    }
}

TEST_P(TransferTest, ReadOnlyPasswordChangesNothing)
{
    openBooks(QStringLiteral("quirk"));
    // The refusal here is an engine error, not a TransferError, so it comes from the database
    // layer rather than the file checks.
    EXPECT_THROW(importAccounts(year(), file({"Acc_No", "1"})), db::EngineError);
}

// Each engine instance is named by engineName in the test output.
INSTANTIATE_TEST_SUITE_P(Engines, TransferTest, orbalt::test::engines(), orbalt::test::engineName);
