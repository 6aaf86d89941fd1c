// `orbalt year close` and `orbalt year reopen` on the demo books, on each engine: the real
// program is killed in the middle of a closing at several points and run again, and must end
// exactly where a closing never interrupted ends.
#include "Admin.h"

#include "CliTestKit.h"
#include "TestEngines.h"

#include <QDate>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include "QtPrinters.h"

#include <gtest/gtest.h>

using orbalt::admin::Io;

namespace {

// A fixture run once per engine. Each test starts from a fresh place holding the demo books. out
// and err hold the lines of the last command only, because run, state and result clear them before
// each command.
struct ClosingCli : ::testing::TestWithParam<QString> {
    std::unique_ptr<orbalt::test::TestPlace> place;
    QStringList out, err;
    QString year, nextYear;

    QString root() const { return place->dirPath(QStringLiteral("Data")); }

    void SetUp() override
    {
        place = std::make_unique<orbalt::test::TestPlace>(GetParam());
        place->useForPrograms();
        // With the pause variable cleared, the closings this process starts run to their end. The
        // password is cleared so that init runs without one; demo runs with the password set on
        // the next lines.
        qunsetenv("ORBALT_CLOSING_PAUSE_AT");
        qunsetenv("ORBALT_PASSWORD");
        ASSERT_EQ(run(QStringLiteral("init")), 0) << err.join(u'\n').toStdString();
        qputenv("ORBALT_PASSWORD", "7593");
        ASSERT_EQ(run(QStringLiteral("demo")), 0) << err.join(u'\n').toStdString();
        // The demo books are taken to be the current calendar year. nextYear is that number plus
        // one, written back as text.
        year = QString::number(QDate::currentDate().year());
        nextYear = QString::number(year.toInt() + 1);
    }

    // In this process, as the tests of the other commands do; %1 is the demo year, %2 the next.
    int run(QString const& line)
    {
        out.clear();
        err.clear();
        Io io{[this](QString const& l) { out << l; }, [this](QString const& l) { err << l; },
              [](QString const&) { return QString(); }, [] { return QString(); }};
        // Placeholders are filled before the line is split on single spaces, so no argument can
        // hold a space. "year list --company 1" becomes "--data-root", root(), "year", "list",
        // "--company", "1".
        return orbalt::admin::run(QStringList{QStringLiteral("--data-root"), root()} + QString(line).replace(QStringLiteral("%1"), year).replace(QStringLiteral("%2"), nextYear).split(u' '), io);
    }

    // These are the arguments of "year close --company 1 --year %1", already filled in, for the
    // child program, which gets no placeholder substitution.
    QStringList closeArgs() const
    {
        return {QStringLiteral("--data-root"), root(), QStringLiteral("year"), QStringLiteral("close"),
                QStringLiteral("--company"), QStringLiteral("1"), QStringLiteral("--year"), year};
    }

    // The real program, to the end.
    int closeInChild() { return orbalt::test::runCli(closeArgs(), out, err); }

    // The real program, killed (SIGKILL) once it reaches a point of the closing.
    void killInChildAt(QString const& point) { orbalt::test::killCliAt(closeArgs(), QStringLiteral("ORBALT_CLOSING_PAUSE_AT"), point); }

    // What a closing leaves: the years and their states, the new year's chart and cost centres.
    QStringList result()
    {
        // Joins the output lines of the three commands in a fixed order, so two closings can be
        // compared as whole lists.
        QStringList all;
        for (QString const& line : {QStringLiteral("year list --company 1"), QStringLiteral("account export --company 1 --year %2"),
                                    QStringLiteral("costcentre export --company 1 --year %2")}) {
            EXPECT_EQ(run(line), 0) << line.toStdString() << ": " << err.join(u'\n').toStdString();
            all << out;
        }
        return all;
    }

    // Returns the text from the fourth tab-separated field to the end of company 1's line for year
    // y in "year list". It returns an empty string when that year is not listed. This call
    // replaces out and err.
    QString state(QString const& y)
    {
        run(QStringLiteral("year list --company 1"));
        for (auto const& line : out)
            if (line.startsWith(QStringLiteral("1\t") + y + u'\t'))
                return line.section(u'\t', 3);
        return {};
    }
};

TEST_P(ClosingCli, AKilledClosingRunAgainEndsAsOneNeverInterrupted)
{
    // The first closing runs to its end, and its result becomes the reference for every
    // interrupted run.
    ASSERT_EQ(closeInChild(), 0) << err.join(u'\n').toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("Create New Year (A1%1)").arg(nextYear)));
    EXPECT_TRUE(out.last().startsWith(QStringLiteral("Please run Orbalt data Maintenance")));
    auto const lastCarried = out.filter(QStringLiteral("Carried ")).last();
    // The back-reference \1 makes the last "Carried" line report as many accounts carried as there
    // were to carry.
    EXPECT_TRUE(lastCarried.contains(QRegularExpression(QStringLiteral("^Carried (\\d+) of \\1 accounts$")))) << lastCarried.toStdString();
    QStringList const expected = result();
    // After one closing, the closed year is still open for entries.
    ASSERT_TRUE(expected.join(u'\n').contains(QStringLiteral("\tclosed, entry allowed")));

    // Reopening needs the supervisor password, as the refusals in the next test show.
    qputenv("ORBALT_SUPERVISOR_PASSWORD", "brim");
    for (QString point : {QStringLiteral("year created"), QStringLiteral("carried 7"),
                          QStringLiteral("next year written")}) {
        SCOPED_TRACE(point.toStdString());
        // Deleting the next year and reopening the demo year undo the closing before each kill.
        ASSERT_EQ(run(QStringLiteral("year delete --company 1 --year %2")), 0) << err.join(u'\n').toStdString();
        ASSERT_EQ(run(QStringLiteral("year reopen --company 1 --year %1")), 0) << err.join(u'\n').toStdString();
        killInChildAt(point);
        // A closing killed at any of the three points must leave the demo year open.
        EXPECT_EQ(state(year), QStringLiteral("open"));
        ASSERT_EQ(closeInChild(), 0) << err.join(u'\n').toStdString();
        // Running the closing again to its end must give exactly the reference output.
        EXPECT_EQ(result(), expected);
    }
}

TEST_P(ClosingCli, CloseTwiceThenReopenStepByStepWithTheSupervisorPassword)
{
    // The first close leaves the year "closed, entry allowed", and the second makes it read-only,
    // as the reopening loop below confirms in reverse.
    ASSERT_EQ(run(QStringLiteral("year close --company 1 --year %1")), 0) << err.join(u'\n').toStdString();
    ASSERT_EQ(run(QStringLiteral("year close --company 1 --year %1")), 0) << err.join(u'\n').toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("Close This Year (A1%1)").arg(nextYear)));
    EXPECT_EQ(state(year), QStringLiteral("closed, read-only"));
    EXPECT_EQ(state(nextYear), QStringLiteral("open"));

    // Each refusal gives the command line, the supervisor password to set first (possibly empty)
    // and a fragment its single error line must contain.
    struct Refusal { char const* line; char const* supervisor; char const* message; };
    for (auto r : {Refusal{"year close --company 1 --year %1", "", "nothing left to close"},
                   Refusal{"year reopen --company 1 --year %1", "", "no supervisor password"},
                   Refusal{"year reopen --company 1 --year %1", "Brim", "wrong supervisor password"},
                   Refusal{"year reopen --company 1 --year 1999", "brim", "has no year"},
                   Refusal{"year reopen --company 1 --year %2", "brim", "no closing to undo"}}) {
        qputenv("ORBALT_SUPERVISOR_PASSWORD", r.supervisor);
        // Every refusal exits with 2, writes one error line and leaves the demo year read-only.
        EXPECT_EQ(run(QString::fromLatin1(r.line)), 2) << r.line;
        ASSERT_EQ(err.size(), 1) << r.line;
        EXPECT_TRUE(err[0].contains(QLatin1String(r.message))) << err[0].toStdString();
        EXPECT_EQ(state(year), QStringLiteral("closed, read-only")) << r.line;
    }

    qputenv("ORBALT_SUPERVISOR_PASSWORD", "brim");
    // Each reopen undoes one step: read-only goes to entry allowed, and entry allowed goes to
    // open.
    for (char const* expected : {"closed, entry allowed", "open"}) {
        ASSERT_EQ(run(QStringLiteral("year reopen --company 1 --year %1")), 0) << err.join(u'\n').toStdString();
        EXPECT_EQ(state(year), QLatin1String(expected));
    }
}

// The suite runs once for each engine that orbalt::test::engines() yields, and each run is named
// by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, ClosingCli, orbalt::test::engines(), orbalt::test::engineName);

} // namespace
