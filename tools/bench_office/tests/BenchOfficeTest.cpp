// bench_office's short run on each engine: four workstation processes for ten seconds on one
// set of books leave them sound; and its check finds books that are not.
#include "TestEngines.h"

#include "db/Database.h"
#include "store/Store.h"

#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace orbalt;

namespace {

// Parameterised over engine names from test::engines(); GetParam() picks the engine that TestPlace
// prepares the books on.
class BenchOffice : public ::testing::TestWithParam<QString> {};

struct Outcome {
    // Stays -1 when the process was killed for taking too long or did not exit normally, so
    // neither the 0 nor the 1 expected below can pass by accident.
    int status = -1;
    QString output;
};

// Runs the bench_office program and collects everything it printed. Standard output and error are
// merged into one stream, so findings and error messages read in the order they were written. If
// it does not finish within timeoutMs, it is killed, and the second wait has no limit so readAll
// gets all it wrote before dying.
Outcome benchOffice(QStringList const& args, int timeoutMs)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(BENCH_OFFICE_PATH), args);
    Outcome r;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        r.output = QString::fromUtf8(p.readAll()) + QStringLiteral("\n(did not end in time)");
        return r;
    }
    // A crash counts as -1, not as the exit code Qt reports for it.
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.output = QString::fromUtf8(p.readAll());
    return r;
}

} // namespace

TEST_P(BenchOffice, WorkstationsAtOnceLeaveSoundBooksAndTheCheckFindsUnsoundOnes)
{
    test::TestPlace place(GetParam());
    place.useForPrograms();
    QString const root = place.dirPath(QStringLiteral("Data")), logs = place.dirPath(QStringLiteral("logs"));
    // 240000 ms gives a ten-second run with four workers plenty of room for start-up and the final
    // check.
    Outcome const run = benchOffice({QStringLiteral("--workers"), QStringLiteral("4"), QStringLiteral("--seconds"), QStringLiteral("10"),
                                 QStringLiteral("--data-root"), root, QStringLiteral("--logs"), logs},
                                240000);
    ASSERT_EQ(run.status, 0) << run.output.toStdString();
    // The newlines on both sides make this match only as a whole line of its own.
    EXPECT_TRUE(run.output.contains(QStringLiteral("\ninvariants hold\n"))) << run.output.toStdString();
    // New vouchers, receipts and transactions are numbered when saved: no number is refused as taken.
    EXPECT_FALSE(run.output.contains(QStringLiteral("duplicate"))) << run.output.toStdString();
    // Every kind of work was done at least once, through to its end.
    for (char const* kind : {"voucher", "receipt", "purchase", "sale", "transfer", "line-edit", "lock-row", "lock-voucher", "report"}) {
        // Matches a summary row such as "\nvoucher   12 " and captures 12. The spaces required
        // after the name keep "lock-row" and "lock-voucher" from matching each other.
        QRegularExpression const row(QStringLiteral("\n%1 +(\\d+) ").arg(QString::fromLatin1(kind)));
        auto const m = row.match(run.output);
        ASSERT_TRUE(m.hasMatch()) << kind << "\n" << run.output.toStdString();
        EXPECT_GT(m.captured(1).toInt(), 0) << kind;
    }

    // Books damaged behind the program's back, each in a way one check must name.
    qint64 closed = 0;
    {
        // In its own scope so this session and the year's connection are closed before the check
        // process opens the same books.
        db::Session session;
        session.addPassword(QStringLiteral("7593"));
        store::Store st{store::Settings(root), session};
        auto year = st.openYear(1, QStringLiteral("2004"));
        db::Database& db = *year;
        // True in the engine's own form for a logical field, so Gl_Post = ? matches on every
        // engine.
        QVariant const yes = db.dialect().toDb(db::FieldType::Logical, true);
        // Picks the lowest posted voucher numbered above 3 that no RecData row points to. Deleting
        // one of its lines below must then produce both findings that name it.
        closed = db.scalar(QStringLiteral("SELECT MIN(Gl_No) FROM GlData WHERE Gl_No > 3 AND Gl_Post = ? AND "
                                                       "Gl_No NOT IN (SELECT RGl_No FROM RecData WHERE RGl_No IS NOT NULL)"),
                                        {yes}).toLongLong();
        // MIN over no rows is NULL and converts to 0, so this fails when no such voucher exists.
        ASSERT_GT(closed, 0);
        qint64 const line = db.scalar(QStringLiteral("SELECT MIN(GL_Count) FROM GlTrData WHERE Gl_No = ?"), {closed}).toLongLong();
        db.exec(QStringLiteral("DELETE FROM GlTrData WHERE Gl_No = ? AND GL_Count = ?"), {closed, line});
        // Each of these three changes pairs with one expected finding below: stock row store 2/P7,
        // account 4101's month totals, Sales order 1's totals.
        db.exec(QStringLiteral("UPDATE Parts SET OnHand = OnHand + 1 WHERE StoreN = 2 AND PartNo = 'P7'"));
        db.exec(QStringLiteral("UPDATE GlTrMonth SET GlTr_C = GlTr_C + 1 WHERE GlTr_AccNo = '4101' AND Mon = "
                               "(SELECT MIN(Mon) FROM GlTrMonth WHERE GlTr_AccNo = '4101')"));
        db.exec(QStringLiteral("UPDATE Orders SET SumCostPrice = SumCostPrice + 1 WHERE Kind = 'Sales' AND OrderNo = "
                               "(SELECT MIN(OrderNo) FROM Orders WHERE Kind = 'Sales')"));
    }
    // The check must exit with 1 when it finds damage.
    Outcome const check = benchOffice({QStringLiteral("--check"), QStringLiteral("--data-root"), root, QStringLiteral("--logs"), logs}, 120000);
    EXPECT_EQ(check.status, 1) << check.output.toStdString();
    for (QString const& finding : {QStringLiteral("voucher %1 (closed) does not balance").arg(closed),
                                   QStringLiteral("gl:%1 is 1/").arg(closed), QStringLiteral("stock row store 2, P7, vendor V1"),
                                   QStringLiteral("GlTrMonth of account 4101"), QStringLiteral("Sales 1: totals")})
        EXPECT_TRUE(check.output.contains(finding)) << finding.toStdString() << "\n" << check.output.toStdString();
    // The success line must be absent, or the check would be reporting sound books despite its
    // findings.
    EXPECT_FALSE(check.output.contains(QStringLiteral("invariants hold")));
}

// One instance per engine, named by test::engineName.
INSTANTIATE_TEST_SUITE_P(Engines, BenchOffice, test::engines(), test::engineName);
