// The real program on two data roots that share one config folder, as an office with a second
// tree (or a copy of its books) has them: every command that opens a year reaches the root it
// is given and leaves the other root's files as they were. The program runs as from a plain
// shell (no XDG_RUNTIME_DIR, no display) and says nothing on stderr when it succeeds.
#include "TestEngines.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Fixture that runs the built program as a child process, once per command, with `--data-root`
// pointing at a named directory of the place. Every root uses the same `config` directory, so
// roots differ only in their data.
class DataRootsCli : public ::testing::Test {
protected:
    // The place's directories; the string names the engine, so these tests run on sqlite only.
    orbalt::test::TestPlace place{QStringLiteral("sqlite")};
    // Also what `%Y` is replaced by in command lines and written files.
    QString const year = QString::number(QDate::currentDate().year());   // the demo's year
    // Output of the last `run`, replaced by each call.
    QString out, err;
    // Sent to each run as `ORBALT_PASSWORD`; the first test switches it to a password that exists
    // in A only.
    QString password = QStringLiteral("7593");

    // Roots are sibling directories of the place: "A", "B" and "C" never lie inside one another,
    // and the CSV files written by `write` lie in none of them.
    QString root(QString const& name) const { return place.dirPath(name); }

    // Returns the exit code, or -1 when the program crashed, which never equals the 0 or 2 the
    // tests expect.
    int run(QString const& rootName, QString const& line, QByteArray const& input = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // One config directory for every root, so anything kept in the config would be seen by
        // both roots.
        env.insert(QStringLiteral("ORBALT_CONFIG_DIR"), place.dirPath(QStringLiteral("config")));
        env.insert(QStringLiteral("ORBALT_PASSWORD"), password);
        env.insert(QStringLiteral("ORBALT_SUPERVISOR_PASSWORD"), QStringLiteral("brim"));
        // Drops outer settings that could choose a root, an engine or a display, so only
        // `--data-root` decides which root is opened.
        for (auto const* name : {"XDG_RUNTIME_DIR", "QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "ORBALT_DATA_ROOT",
                                 "ORBALT_BACKEND", "ORBALT_PG"})
            env.remove(QString::fromLatin1(name));
        QProcess p;
        p.setProcessEnvironment(env);
        // `%T` becomes the place's own directory with a slash, so "%Tb.csv" names b.csv beside the
        // roots and outside all of them.
        QString command = QString(line).replace(QStringLiteral("%Y"), year).replace(QStringLiteral("%T"), place.dirPath(QString()) + u'/');
        p.start(QStringLiteral(ORBALT_CLI_PATH), QStringList{QStringLiteral("--data-root"), root(rootName)}
                                                   + command.split(u' ', Qt::SkipEmptyParts));
        p.write(input);
        // Closing stdin gives a command that reads a line, such as `password add`, end of input
        // after `input` instead of leaving it waiting.
        p.closeWriteChannel();
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns int;
        // the output is read even after a timeout.
        EXPECT_TRUE(p.waitForFinished(60000)) << line.toStdString();
        out = QString::fromUtf8(p.readAllStandardOutput());
        err = QString::fromUtf8(p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    // A command that must succeed quietly; its standard output.
    QString ok(QString const& rootName, QString const& line, QByteArray const& input = {})
    {
        // The message carries stderr, so a failure shows what the program said.
        EXPECT_EQ(run(rootName, line, input), 0) << line.toStdString() << ": " << err.toStdString();
        EXPECT_EQ(err, QString()) << line.toStdString();
        return out;
    }
    void write(QString const& name, QString text)
    {
        // Writes into the place directory, not into a root, so writing a file changes no root's
        // checksums.
        QFile f(place.dirPath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // `text` is taken by value so the replacement edits this copy.
        f.write(text.replace(QStringLiteral("%Y"), year).toUtf8());
    }

    // Every file under a root with the checksum of its contents.
    QMap<QString, QString> files(QString const& rootName) const
    {
        // Keyed by full path, so comparing two maps catches a file that was added, removed or
        // changed.
        QMap<QString, QString> all;
        // Hidden files and subdirectories are included, so a change anywhere under the root
        // counts.
        QDirIterator it(root(rootName), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
            all.insert(f.fileName(), QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex()));
        }
        return all;
    }
};

// One reading command of each way the program opens a year.
const char* const readings[] = {
    "journal export --company 1 --year %Y --format csv",
    "account export --company 1 --year %Y",
    "report trial-balance --company 1 --year %Y --format csv",
    "report vouchers --company 1 --year %Y --format csv",
    "report balance-sheet --company 1 --year %Y --format csv",
    "year list",
};

} // namespace

// A is set up and read before B exists; B then gets the same company and year with other books.
// After that, every reading in A must match its earlier output, and every writing in A must change
// A and leave B untouched.
TEST_F(DataRootsCli, EveryCommandReachesOnlyTheRootItIsGiven)
{
    ok(QStringLiteral("A"), QStringLiteral("init"));
    ok(QStringLiteral("A"), QStringLiteral("demo"));
    // A's output of each reading command, taken before B was created.
    QMap<QString, QString> ownReading;
    for (auto const* line : readings)
        ownReading.insert(QString::fromLatin1(line), ok(QStringLiteral("A"), QString::fromLatin1(line)));

    // B: the same company and year, set up last, with other books.
    ok(QStringLiteral("B"), QStringLiteral("init"));
    ok(QStringLiteral("B"), QStringLiteral("demo"));
    // A balanced voucher 9 of 777 on accounts 41 and 1101, which exists in B only.
    write(QStringLiteral("b.csv"), QStringLiteral("Gl_No,Gl_Date,Gl_CostNo,Gl_Rem,GlTr_AccNo,GlTr_D,GlTr_C,GlTr_Rem\n"
                                                  "9,%Y-03-03,1,Only in B,41,777,,\n9,%Y-03-03,1,Only in B,1101,,777,\n"));
    ok(QStringLiteral("B"), QStringLiteral("voucher import --company 1 --year %Y %Tb.csv"));
    // B's state after its last write; every writing in A is checked against it.
    auto const bFiles = files(QStringLiteral("B"));
    // An empty map would make the comparisons with B's files pass without proving anything.
    ASSERT_FALSE(bFiles.isEmpty());

    // If any reading had opened B's books, its output would now differ because of voucher 9.
    for (auto it = ownReading.cbegin(); it != ownReading.cend(); ++it)
        EXPECT_EQ(ok(QStringLiteral("A"), it.key()), it.value()) << it.key().toStdString();
    for (auto const& line : ok(QStringLiteral("A"), QStringLiteral("alias list")).split(u'\n', Qt::SkipEmptyParts))
        EXPECT_TRUE(line.section(u'\t', 1).startsWith(root(QStringLiteral("A")) + u'/')) << line.toStdString();
    // The PDF goes beside the roots, so writing it changes neither root.
    QString const pdf = place.dirPath(QStringLiteral("tb.pdf"));
    ok(QStringLiteral("A"), QStringLiteral("report trial-balance --company 1 --year %Y --format pdf --out ") + pdf);
    EXPECT_GT(QFileInfo(pdf).size(), 0);

    // A balanced voucher 8 of 55 on accounts 42 and 1102, found later only in A's journal.
    write(QStringLiteral("a.csv"), QStringLiteral("Gl_No,Gl_Date,Gl_CostNo,Gl_Rem,GlTr_AccNo,GlTr_D,GlTr_C,GlTr_Rem\n"
                                                  "8,%Y-04-04,1,Only in A,42,55,,\n8,%Y-04-04,1,Only in A,1102,,55,\n"));
    write(QStringLiteral("acc.csv"), QStringLiteral("Acc_No,Acc_AName,Acc_Kind,Acc_Up_No\n1109,Petty cash of A,Branch,11\n"));
    struct Writing {
        const char* line;
        QByteArray input;
    };
    // Each writing must change some file of A; deleting 2001 still changes A's files compared with
    // the snapshot taken after it was added.
    const Writing writings[] = {
        {"voucher import --company 1 --year %Y %Ta.csv", {}},
        {"account import --company 1 --year %Y %Tacc.csv", {}},
        {"password add --rights readonly", "clerk-of-a\n"},
        {"year add --company 1 --year 2001", {}},
        {"year delete --company 1 --year 2001", {}},
        {"year close --company 1 --year %Y", {}},
        {"year reopen --company 1 --year %Y", {}},
    };
    for (auto const& w : writings) {
        QString const line = QString::fromLatin1(w.line);
        // A's snapshot is retaken before each command, so each command must change A on its own.
        auto const aFiles = files(QStringLiteral("A"));
        ok(QStringLiteral("A"), line, w.input);
        EXPECT_NE(files(QStringLiteral("A")), aFiles) << line.toStdString() << ": A's files did not change";
        EXPECT_EQ(files(QStringLiteral("B")), bFiles) << line.toStdString() << ": B's files changed";
    }
    EXPECT_TRUE(ok(QStringLiteral("A"), QStringLiteral("journal export --company 1 --year %Y --format csv")).contains(QStringLiteral("Only in A")));
    EXPECT_TRUE(ok(QStringLiteral("A"), QStringLiteral("account export --company 1 --year %Y")).contains(QStringLiteral("Petty cash of A")));
    // Fields as the program prints them: company, year, a name and the state. The year 2001 is
    // gone, and the year after the demo year now exists.
    EXPECT_EQ(ok(QStringLiteral("A"), QStringLiteral("year list")).split(u'\n', Qt::SkipEmptyParts),
              (QStringList{QStringLiteral("1\t%1\tA1%1\topen").arg(year),
                           QStringLiteral("1\t%1\tA1%1\topen").arg(year.toInt() + 1)}));
    // The year after the demo year exists in A only; B has no folder for it at "<root>/1/<year>".
    EXPECT_FALSE(QFileInfo::exists(root(QStringLiteral("B")) + QStringLiteral("/1/%1").arg(year.toInt() + 1)));
    password = QStringLiteral("clerk-of-a");   // added to A's databases only
    ok(QStringLiteral("A"), QStringLiteral("year list"));
    // B rejects the password with exit code 2, so the password lives in each root's databases and
    // not in the shared config.
    EXPECT_EQ(run(QStringLiteral("B"), QStringLiteral("year list")), 2);
    EXPECT_EQ(err, QStringLiteral("orbalt: wrong password\n"));
}

TEST_F(DataRootsCli, ACopiedRootReportsItsOwnBooks)
{
    ok(QStringLiteral("A"), QStringLiteral("init"));
    ok(QStringLiteral("A"), QStringLiteral("demo"));
    QString const trialBalance = QStringLiteral("report trial-balance --company 1 --year %Y --format csv");
    QString const before = ok(QStringLiteral("A"), trialBalance);
    // `cp -a` makes C a full copy of A's tree, including hidden files.
    ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), root(QStringLiteral("A")), root(QStringLiteral("C"))}), 0);

    write(QStringLiteral("c.csv"), QStringLiteral("Gl_No,Gl_Date,Gl_CostNo,Gl_Rem,GlTr_AccNo,GlTr_D,GlTr_C,GlTr_Rem\n"
                                                  "9,%Y-05-05,1,Only in C,41,321,,\n9,%Y-05-05,1,Only in C,1101,,321,\n"));
    ok(QStringLiteral("C"), QStringLiteral("voucher import --company 1 --year %Y %Tc.csv"));
    // Importing into C left A's books as they were.
    EXPECT_EQ(ok(QStringLiteral("A"), trialBalance), before);
    QString const copy = ok(QStringLiteral("C"), trialBalance);
    EXPECT_NE(copy, before);
    // 1821.000 is the demo's 1500 of rent plus the 321 that c.csv posted to account 41.
    EXPECT_TRUE(copy.contains(QStringLiteral("41,Rent,Branch,0.000,0.000,1821.000,"))) << copy.toStdString();
}
