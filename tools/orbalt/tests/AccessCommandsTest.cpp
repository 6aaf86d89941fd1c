// Who may change what from the command line, on each engine: the login's passwords only, no
// change to a year closed read-only or by a read-only password, the password commands, and the
// modes of what the data root is made of.
#include "Admin.h"

#include "CliTestKit.h"
#include "TestEngines.h"

#include "db/SystemTables.h"
#include "schema/Schema.h"
#include "store/Store.h"

#include <QDate>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

#include <sys/stat.h>

using orbalt::admin::Io;

namespace {

struct AccessCli : ::testing::TestWithParam<QString> {
    std::unique_ptr<orbalt::test::TestPlace> place;
    QStringList out, err;
    // Read front to back by the Io stdin reader in run(). Once the list is empty, each further
    // read gets an empty QString. The list survives between run() calls, so a test sets it again
    // before each command that reads input.
    QStringList stdinLines;                 // what standard input gives, line by line
    bool terminal = false;                  // standard input is the terminal
    // Looked up by the exact prompt text. A prompt that is not listed gets an empty string.
    QMap<QString, QString> prompted;        // the answer to each no-echo prompt
    // Taken from today's date so that %1 and %2 in the command lines follow the year demo works
    // in. For example, in 2025 "--year %2" becomes "--year 2026".
    QString year = QString::number(QDate::currentDate().year());
    QString nextYear = QString::number(QDate::currentDate().year() + 1);

    QString root() const { return place->dirPath(QStringLiteral("Data")); }
    // The engine name comes from the suite parameter. Every other value counts as the server
    // engine.
    bool sqlite() const { return GetParam() == u"sqlite"; }

    // Each test gets a fresh TestPlace, and its data root is built by init before the test body
    // runs, so no state carries over from another test.
    void SetUp() override
    {
        place = std::make_unique<orbalt::test::TestPlace>(GetParam());
        place->useForPrograms();
        // init runs before ORBALT_PASSWORD is set. The ASSERT stops the test here, with the error
        // lines in the message, if init fails.
        ASSERT_EQ(run(QStringLiteral("init")), 0) << err.join(u'\n').toStdString();
        // Every later run() logs in with this password unless runAs() or the test replaces it.
        qputenv("ORBALT_PASSWORD", "7593");
    }

    // %1 is the demo year, %2 the next one.
    int run(QString const& line)
    {
        out.clear();
        err.clear();
        // A new Io is built on each call. Its callbacks are, in order: the output sink, the error
        // sink, the no-echo prompt answer, the next stdin line and the terminal flag.
        Io io{[this](QString const& l) { out << l; }, [this](QString const& l) { err << l; },
              [this](QString const& prompt) { return prompted.value(prompt); },
              [this] { return stdinLines.isEmpty() ? QString() : stdinLines.takeFirst(); },
              [this] { return terminal; }};
        // %1 and %2 are replaced before the line is split on spaces, so no argument can hold a
        // space. The temporary file paths given to the import commands depend on this.
        QString const command = QString(line).replace(QStringLiteral("%1"), year).replace(QStringLiteral("%2"), nextYear);
        // The --data-root prefix ties every command to this place's Data folder, whatever root the
        // environment names.
        return orbalt::admin::run(QStringList{QStringLiteral("--data-root"), root()} + command.split(u' ', Qt::SkipEmptyParts), io);
    }

    // runAs() swaps the login for one command.
    int runAs(QByteArray const& password, QString const& line)
    {
        qputenv("ORBALT_PASSWORD", password);
        int const status = run(line);
        // Afterwards it always restores the init password, not whatever was set before the call. A
        // test that set another password with qputenv must set it again after any runAs().
        qputenv("ORBALT_PASSWORD", "7593");
        return status;
    }

    QString write(QString const& name, QString const& text) { return orbalt::test::writeText(place->dirPath(name), text); }

    // Every row of every table of the master database and of each year, as the owner reads them.
    QStringList rows()
    {
        // rows() reads through the store with the owner's key instead of through the command line.
        // The snapshot therefore does not depend on the login rules under test.
        orbalt::db::Session owner;
        owner.addPassword(QStringLiteral("k4.72"));
        orbalt::store::Store st(orbalt::store::Settings(root()), owner);
        QStringList all;
        auto dump = [&](QString const& label, orbalt::db::Database& db, QList<orbalt::db::TableDef> tables) {
            // The passwords table is added to every database's list, so a password added or
            // changed by a refused command would show up as a difference.
            tables << orbalt::db::passwordsTable();
            for (auto const& t : tables) {
                QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM %1").arg(db.quote(t.name)));
                while (q.next()) {
                    // Each row becomes "label|table|values…", with every value turned to text.
                    QStringList fields{label, t.name};
                    for (int i = 0; i < q.record().count(); ++i)
                        fields << q.value(i).toString();
                    all << fields.join(u'|');
                }
            }
        };
        dump(QStringLiteral("master"), st.master(), orbalt::schema::masterTables());
        // Each year is opened by company and year number and labelled by its alias, for example
        // A12004.
        for (auto const& y : st.years()) {
            auto db = st.openYear(y.company, y.year);
            dump(y.alias, *db, orbalt::schema::yearTables());
        }
        // The rows are sorted so that two snapshots compare equal regardless of the order the
        // queries return rows in.
        all.sort();
        return all;
    }
};

} // namespace

// The demo year closed twice (read-only, its balances carried into the next year): no command
// changes it, and a read-only password changes nothing anywhere.
TEST_P(AccessCli, WritingCommandsRefuseAClosedYearAndAReadOnlyPassword)
{
    ASSERT_EQ(run(QStringLiteral("demo")), 0) << err.join(u'\n').toStdString();
    // Two closes bring the demo year to the read-only state the cases expect. A third close is
    // itself one of the refused cases below.
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(run(QStringLiteral("year close --company 1 --year %1")), 0) << err.join(u'\n').toStdString();
    // password add reads the new password text from standard input.
    stdinLines = {QStringLiteral("clerk-ro")};
    ASSERT_EQ(run(QStringLiteral("password add --rights readonly")), 0) << err.join(u'\n').toStdString();

    QString const chart = write(QStringLiteral("chart.csv"), QStringLiteral("Acc_No,Acc_AName,Acc_Kind,Acc_Up_No,Acc_FBal\n"
                                                                           "1101,Main Cash Box,Branch,11,99999\n"
                                                                           "19,Suspense,Branch,1,5\n"));
    QString const costs = write(QStringLiteral("cost.csv"), QStringLiteral("Cost_No,Cost_AName\n77,Branch Office\n"));
    QString const vouchers = write(QStringLiteral("vouchers.csv"),
                                   QStringLiteral("Gl_No,Gl_Date,Gl_CostNo,Gl_Rem,GlTr_AccNo,GlTr_D,GlTr_C,GlTr_Rem\n"
                                                  "90,%1-06-01,,,1101,10,,\n90,%1-06-01,,,41,,10,\n").arg(year));
    // Taken after all setup writes, so any change made by a case shows as a difference from this
    // snapshot.
    QStringList const before = rows();

    QString const closed = QStringLiteral("year %1 of company 1 is closed read-only: nothing was changed").arg(year);
    QString const readOnly = QStringLiteral("this password has read-only rights: nothing was changed");
    qputenv("ORBALT_SUPERVISOR_PASSWORD", "brim");
    // stdinLine is the first input line a case's command reads. password is the login for that
    // command. message is the single error line expected.
    struct Case { QString line; QString stdinLine; const char* password; QString message; };
    const Case cases[] = {
        {QStringLiteral("account import --company 1 --year %1 ") + chart, {}, "7593", closed},
        {QStringLiteral("costcentre import --company 1 --year %1 ") + costs, {}, "7593", closed},
        {QStringLiteral("voucher import --company 1 --year %1 ") + vouchers, {}, "7593", closed},
        {QStringLiteral("year delete --company 1 --year %1"), {}, "7593", closed},
        {QStringLiteral("year close --company 1 --year %1"), {}, "7593",
         QStringLiteral("year %1 of company 1 is closed read-only: there is nothing left to close").arg(year)},

        {QStringLiteral("account import --company 1 --year %1 ") + chart, {}, "clerk-ro", readOnly},
        {QStringLiteral("account import --company 1 --year %2 ") + chart, {}, "clerk-ro", readOnly},
        {QStringLiteral("costcentre import --company 1 --year %2 ") + costs, {}, "clerk-ro", readOnly},
        {QStringLiteral("voucher import --company 1 --year %2 --no-check-year ") + vouchers, {}, "clerk-ro", readOnly},
        {QStringLiteral("year delete --company 1 --year %2"), {}, "clerk-ro", readOnly},
        {QStringLiteral("year add --company 1 --year 2030"), {}, "clerk-ro", readOnly},
        {QStringLiteral("year close --company 1 --year %2"), {}, "clerk-ro", readOnly},
        {QStringLiteral("year reopen --company 1 --year %1"), {}, "clerk-ro", readOnly},
        {QStringLiteral("company add --no 2 --name Beta"), {}, "clerk-ro", readOnly},
        {QStringLiteral("demo"), {}, "clerk-ro", readOnly},
        {QStringLiteral("password add --rights full"), QStringLiteral("sneaky"), "clerk-ro", readOnly},
        {QStringLiteral("password list"), {}, "clerk-ro", readOnly},
        {QStringLiteral("password change --rights full"), QStringLiteral("clerk-ro"), "clerk-ro", readOnly},
        {QStringLiteral("password remove"), QStringLiteral("7593"), "clerk-ro", readOnly},
        {QStringLiteral("migrate --to sqlite"), {}, "clerk-ro", readOnly},
    };
    for (auto const& c : cases) {
        // A second line holding a full-rights text follows each case's own input. A command that
        // read past its refusal would find input there rather than an empty string.
        stdinLines = {c.stdinLine, QStringLiteral("clerk-full")};
        // Every case must end with status 2, exactly one error line and an unchanged snapshot. The
        // full-rights login is refused only by the closed year, and the read-only login is refused
        // everywhere, even for password list.
        EXPECT_EQ(runAs(c.password, c.line), 2) << c.line.toStdString();
        EXPECT_EQ(err, QStringList{c.message}) << c.line.toStdString();
        EXPECT_EQ(rows(), before) << c.line.toStdString();
    }

    // An open year and a year closed with entries allowed still take changes.
    ASSERT_EQ(run(QStringLiteral("year reopen --company 1 --year %1")), 0) << err.join(u'\n').toStdString();
    EXPECT_EQ(run(QStringLiteral("costcentre import --company 1 --year %1 ") + costs), 0) << err.join(u'\n').toStdString();
    EXPECT_EQ(run(QStringLiteral("costcentre import --company 1 --year %2 ") + costs), 0) << err.join(u'\n').toStdString();
}

// The command line takes what the login window takes: a user's password, never a built-in key.
TEST_P(AccessCli, BuiltInKeysAreNoLogin)
{
    // status is the exit status expected for company add under that login text.
    struct Case { const char* password; int status; };
    // The built-in key texts are refused, and so is the real password with a trailing space, which
    // shows the text is not trimmed. Only the exact user password adds company 5.
    for (auto c : {Case{"k4.72", 2}, Case{"quirk", 2}, Case{"brim", 2}, Case{"7593 ", 2}, Case{"7593", 0}}) {
        EXPECT_EQ(runAs(c.password, QStringLiteral("company add --no 5 --name Keyed")), c.status) << c.password;
        if (c.status == 2)
            EXPECT_EQ(err, QStringList{QStringLiteral("wrong password")}) << c.password;
    }
    // One line, "5\tKeyed", shows that the four refused attempts wrote nothing and the accepted
    // one wrote once.
    ASSERT_EQ(run(QStringLiteral("company list")), 0);
    EXPECT_EQ(out, QStringList{QStringLiteral("5\tKeyed")});
}

TEST_P(AccessCli, PasswordsAreListedChangedAndRemovedButTheLastFullOneStays)
{
    ASSERT_EQ(run(QStringLiteral("company add --no 1 --name Alpha")), 0);
    // Year 2004 exists so that a later password change can be checked against a year database as
    // well as the master.
    ASSERT_EQ(run(QStringLiteral("year add --company 1 --year 2004")), 0);
    ASSERT_EQ(run(QStringLiteral("password list")), 0);
    // Right after init there are three entries, numbered, named and with their rights. The texts
    // themselves are never printed.
    EXPECT_EQ(out, (QStringList{QStringLiteral("1\towner\tfull"), QStringLiteral("2\treadonly\treadonly"), QStringLiteral("3\tuser\tfull")}));

    // 31 characters is the longest text accepted; the first refusal case shows that 32 is refused.
    QString const longest(31, u'w');
    // input holds the stdin lines a command reads in order: for change the current text and then
    // the new one, for add and remove the one text.
    struct Case { const char* line; QStringList input; const char* message; };
    const Case refusals[] = {
        {"password add --rights full", {QString(32, u'w')}, "A password has at most 31 characters: the login never matches a longer one"},
        {"password add --rights full", {QStringLiteral("k4.72")}, "That text is one of the built-in keys, never a user's password"},
        {"password add --rights full", {QString()}, "A password cannot be empty"},
        {"password remove", {QStringLiteral("7593")}, "This is the last password with full rights: add another one first; nothing was changed"},
        {"password change --rights readonly", {QStringLiteral("7593"), QStringLiteral("7593")},
         "This is the last password with full rights: add another one first; nothing was changed"},
        {"password change", {QStringLiteral("7593"), QString(32, u'w')}, "A password has at most 31 characters: the login never matches a longer one"},
        {"password change", {QStringLiteral("nobody"), QStringLiteral("Office-1")}, "No user password matches; nothing was changed"},
        {"password remove", {QStringLiteral("quirk")}, "No user password matches; nothing was changed"},
    };
    for (auto const& c : refusals) {
        // stdinLines is replaced for each case, so no leftover line from an earlier case is read.
        stdinLines = c.input;
        EXPECT_EQ(run(QString::fromLatin1(c.line)), 2) << c.line;
        EXPECT_EQ(err, QStringList{QString::fromLatin1(c.message)}) << c.line;
    }

    // An office adds its own password and retires the first one.
    stdinLines = {longest};
    // With a second full password in place, the init password is no longer the last full one.
    ASSERT_EQ(run(QStringLiteral("password add --rights full")), 0) << err.join(u'\n').toStdString();
    stdinLines = {QStringLiteral("7593")};
    // Logged in as the new password, remove reads the text to drop, here the init password, from
    // stdin.
    ASSERT_EQ(runAs(longest.toLatin1(), QStringLiteral("password remove")), 0) << err.join(u'\n').toStdString();
    EXPECT_EQ(runAs("7593", QStringLiteral("company list")), 2);
    EXPECT_EQ(err, QStringList{QStringLiteral("wrong password")});
    // Set explicitly because runAs() would go back to the removed init password. Plain run() calls
    // now log in with the 31-character text.
    qputenv("ORBALT_PASSWORD", longest.toLatin1());

    // A change reaches the year databases too, and the old text no longer opens anything.
    stdinLines = {longest, QStringLiteral("Office-2")};
    ASSERT_EQ(run(QStringLiteral("password change")), 0) << err.join(u'\n').toStdString();
    EXPECT_EQ(runAs(longest.toLatin1(), QStringLiteral("company list")), 2);
    // Exporting a year's chart with the new text shows the change reached the year database.
    EXPECT_EQ(runAs("Office-2", QStringLiteral("account export --company 1 --year 2004")), 0) << err.join(u'\n').toStdString();
    ASSERT_EQ(runAs("Office-2", QStringLiteral("password list")), 0);
    // The listing keeps the same three entries after a change: a change renames nothing and adds
    // nothing.
    EXPECT_EQ(out, (QStringList{QStringLiteral("1\towner\tfull"), QStringLiteral("2\treadonly\treadonly"), QStringLiteral("3\tuser\tfull")}));
    EXPECT_FALSE(out.join(u' ').contains(QStringLiteral("argon")));

    // On a terminal the new password is asked twice without echo.
    qputenv("ORBALT_PASSWORD", "Office-2");
    // With terminal set, the new password comes from the two prompts, not from stdinLines.
    terminal = true;
    prompted = {{QStringLiteral("New password: "), QStringLiteral("Clerk-3")}, {QStringLiteral("Again: "), QStringLiteral("Clerk-4")}};
    // "Clerk-3" against "Clerk-4" is refused.
    EXPECT_EQ(run(QStringLiteral("password add --rights readonly")), 2);
    EXPECT_EQ(err, QStringList{QStringLiteral("the two entries differ; nothing was changed")});
    // The second answer now matches, so the same command succeeds.
    prompted[QStringLiteral("Again: ")] = QStringLiteral("Clerk-3");
    ASSERT_EQ(run(QStringLiteral("password add --rights readonly")), 0) << err.join(u'\n').toStdString();
    terminal = false;
    // A read-only user password logs in and reads, as at the login window.
    EXPECT_EQ(runAs("Clerk-3", QStringLiteral("account export --company 1 --year 2004")), 0) << err.join(u'\n').toStdString();
    // The read-only text reads the year but cannot add a company.
    EXPECT_EQ(runAs("Clerk-3", QStringLiteral("company add --no 2 --name Beta")), 2);
}

// Made with a umask that lets others read: the data root, its folders, databases and their
// -wal are still closed to others; the group keeps what the umask gives it.
TEST_P(AccessCli, DataFilesAreClosedToOthers)
{
    // Only the file engine writes the data root's databases itself.
    if (!sqlite())
        GTEST_SKIP() << "the server keeps its own files";
    struct Case { mode_t umask, file, folder; };
    // Expected modes per umask: 022 gives files 0640 and folders 0750, and 002 gives 0660 and
    // 0770. Others never get any bit, while the group bits follow the umask.
    for (auto c : {Case{022, 0640, 0750}, Case{002, 0660, 0770}}) {
        // Failures are tagged with the umask of the round.
        SCOPED_TRACE(c.umask);
        // Removed so that every file and folder is created anew under this round's umask, not left
        // from SetUp or the previous round.
        QDir(root()).removeRecursively();
        // The umask is per process, so the old one is put back once the files exist.
        mode_t const old = ::umask(c.umask);
        ASSERT_EQ(run(QStringLiteral("init")), 0) << err.join(u'\n').toStdString();
        ASSERT_EQ(run(QStringLiteral("company add --no 1 --name Alpha")), 0);
        ASSERT_EQ(run(QStringLiteral("year add --company 1 --year 2004")), 0);
        // A write left open keeps the master's -wal and -shm in place.
        orbalt::db::Session session;
        session.addPassword(QStringLiteral("7593"));
        orbalt::store::Store st(orbalt::store::Settings(root()), session);
        st.addCompany(2, QStringLiteral("Beta"));
        ::umask(old);

        auto mode = [](QString const& path) {
            // s starts zeroed, so a failed stat yields mode 0 and the equality check below fails
            // as well.
            struct stat s {};
            EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &s), 0) << path.toStdString();
            // Only the permission bits are compared.
            return s.st_mode & 0777;
        };
        // The empty entry is the data root itself.
        for (const char* folder : {"", "/SqlFiles", "/EmptyData", "/1", "/1/2004"})
            EXPECT_EQ(mode(root() + QString::fromLatin1(folder)), c.folder) << folder;
        for (const char* file : {"/master.db", "/master.db-wal", "/master.db-shm", "/EmptyData/year.db", "/1/2004/year.db"})
            EXPECT_EQ(mode(root() + QString::fromLatin1(file)), c.file) << file;
    }
}

// One instance of the suite runs per engine that engines() lists.
INSTANTIATE_TEST_SUITE_P(Engines, AccessCli, orbalt::test::engines(), orbalt::test::engineName);
