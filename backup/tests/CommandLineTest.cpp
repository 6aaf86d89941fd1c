// The backup program's command line, run as a scheduled job would run it.

#include "ArchiveTestKit.h"
#include "db/LockOwner.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace orbalt::backup::test;

namespace {

struct ProgramRun {
    int exitCode;
    std::string out, err;
};

ProgramRun runBackup(QStringList const& args, QProcessEnvironment env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(BACKUP_PROGRAM), args);
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput().toStdString(),
            p.readAllStandardError().toStdString()};
}

QString q(std::string const& s)
{
    return QString::fromStdString(s);
}

void exec(sqlite3* db, char const* sql)
{
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
}

std::string scalar(std::string const& path, char const* sql)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        out = reinterpret_cast<char const*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

class CommandLine : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_root = m_dir / "Data";
        writeFile(m_root + "/SqlFiles/report.sql", "SELECT 1");
        writeFile(m_root + "/EmptyData/empty.txt", "");
        writeFile(m_root + "/1/2024/notes.txt", textBytes(100000, 3));
        writeFile(m_root + "/1/2024/scan.bin", randomBytes(50000, 4));
        // Databases in WAL mode with committed rows still in the -wal, and a connection left
        // open: the live state a backup meets while the programs run.
        for (std::string rel : {"/master.db", "/1/2024/year.db"}) {
            sqlite3* db = nullptr;
            sqlite3_open((m_root + rel).c_str(), &db);
            exec(db, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
                     "CREATE TABLE GlTrData(GL_No INT, GlTr_AccNo TEXT, Amount INT);");
            exec(db, "BEGIN");
            for (int i = 0; i < 200; ++i)
                exec(db, "INSERT INTO GlTrData VALUES (1, '1101', 12345)");
            exec(db, "COMMIT");
            m_open.push_back(db);
        }
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert("ORBALT_DATA_ROOT", q(m_root));
        m_env.insert("ORBALT_CONFIG_DIR", q(m_dir / "config"));
    }
    void TearDown() override
    {
        for (sqlite3* db : m_open)
            sqlite3_close(db);
    }

    TempDir m_dir;
    std::string m_root;
    std::vector<sqlite3*> m_open;
    QProcessEnvironment m_env;
};

} // namespace

TEST_F(CommandLine, DataRootBackupRestoresEveryFileIntoAnEmptyFolder)
{
    std::string const archive = m_dir / "nightly.bck";
    ProgramRun create = runBackup({"create", "--out", q(archive), "--title", "Nightly"}, m_env);
    ASSERT_EQ(create.exitCode, 0) << create.err;
    EXPECT_TRUE(create.out.starts_with("6 files, compression rate ")) << create.out;

    ProgramRun restore = runBackup({"restore", "--to", q(m_dir / "out"), "--full-path", q(archive)}, m_env);
    ASSERT_EQ(restore.exitCode, 0) << restore.err;
    EXPECT_EQ(restore.out, "6 files of 6 restored\n");

    // A database comes back as one file; opening it below makes its -wal anew.
    for (auto const& e : fs::recursive_directory_iterator(m_dir.path() / "out"))
        EXPECT_FALSE(e.path().string().ends_with("-wal")) << e.path();
    fs::path const restoredRoot = m_dir.path() / "out" / fs::path(m_root).relative_path();
    size_t files = 0;
    for (auto const& e : fs::recursive_directory_iterator(m_root)) {
        std::string const name = e.path().filename().string();
        if (!e.is_regular_file() || name.ends_with("-wal") || name.ends_with("-shm") || name.starts_with(".orbalt"))
            continue;
        ++files;
        fs::path const copy = restoredRoot / fs::relative(e.path(), m_root);
        ASSERT_TRUE(fs::exists(copy)) << copy;
        EXPECT_EQ(modified(copy), modified(e.path()) - modified(e.path()) % 2) << copy;
        if (name.ends_with(".db")) {
            EXPECT_EQ(scalar(copy.string(), "PRAGMA integrity_check"), "ok") << copy;
            EXPECT_EQ(scalar(copy.string(), "SELECT count(*) || '/' || sum(Amount) FROM GlTrData"), "200/2469000") << copy;
        } else {
            EXPECT_TRUE(readFile(copy) == readFile(e.path())) << copy;
        }
    }
    EXPECT_EQ(files, 6u);
}

// The archive holds the books: with a umask that lets others read, they still cannot.
TEST_F(CommandLine, ArchiveIsClosedToOthers)
{
    std::string const archive = m_dir / "private.bck";
    mode_t const old = ::umask(022);
    ProgramRun create = runBackup({"create", "--out", q(archive)}, m_env);
    ProgramRun restore = runBackup({"restore", "--to", q(m_dir / "out"), "--full-path", q(archive)}, m_env);
    ::umask(old);
    ASSERT_EQ(create.exitCode, 0) << create.err;
    EXPECT_EQ(fs::status(archive).permissions(), fs::perms(0640));
    // What a restore makes is closed to others too, folders and files alike.
    ASSERT_EQ(restore.exitCode, 0) << restore.err;
    fs::path const year = m_dir.path() / ("out" + m_root) / "1/2024";
    EXPECT_EQ(fs::status(year).permissions(), fs::perms(0750));
    EXPECT_EQ(fs::status(year / "notes.txt").permissions(), fs::perms(0640));
}

TEST_F(CommandLine, ListShowsTitleCountsAndFiles)
{
    std::string const archive = m_dir / "a.bck";
    ASSERT_EQ(runBackup({"create", "--out", q(archive), "--title", "T", "--level", "max", q(m_root + "/1/2024/*.txt")}, m_env).exitCode, 0);
    ProgramRun list = runBackup({"list", q(archive)}, m_env);
    ASSERT_EQ(list.exitCode, 0) << list.err;
    std::string const name = m_root + "/1/2024/notes.txt";
    std::string const head = "Title: T\nFiles: 1\nTotal bytes: ";
    ASSERT_TRUE(list.out.starts_with(head)) << list.out;
    // Total: the file and the file-list text ("name\tstamp=size\r\n").
    int64_t const total = std::stoll(list.out.substr(head.size()));
    EXPECT_GT(total, 100000 + int64_t(name.size()) + 10);
    EXPECT_NE(list.out.find("\n" + name + "\t"), std::string::npos) << list.out;
    EXPECT_TRUE(list.out.ends_with("\t100000\n")) << list.out;
}

TEST_F(CommandLine, DataRootComesFromTheSettingsWhenNoVariableIsSet)
{
    writeFile(m_dir.path() / "config/orbalt.ini", "[General]\nDataRoot=" + m_root + "/SqlFiles\n");
    std::string const archive = m_dir / "s.bck";
    for (bool variable : {false, true}) {
        QProcessEnvironment env = m_env;
        if (!variable)
            env.remove("ORBALT_DATA_ROOT");
        ASSERT_EQ(runBackup({"create", "--out", q(archive)}, env).exitCode, 0);
        ProgramRun list = runBackup({"list", q(archive)}, env);
        EXPECT_NE(list.out.find(variable ? "Files: 6\n" : "Files: 1\n"), std::string::npos) << list.out;
    }
}

TEST_F(CommandLine, ModeOptionReachesTheEngine)
{
    std::string const archive = m_dir / "m.bck";
    ASSERT_EQ(runBackup({"create", "--out", q(archive), q(m_root + "/1/2024/*.txt")}, m_env).exitCode, 0);
    ProgramRun restore = runBackup({"restore", "--to", q(m_dir / "out"), "--mode", "existing", q(archive)}, m_env);
    EXPECT_EQ(restore.exitCode, 0);
    EXPECT_EQ(restore.out, "0 files of 1 restored\n");
    EXPECT_FALSE(fs::exists(m_dir.path() / "out/notes.txt"));
}

TEST_F(CommandLine, FailuresExitNonZeroWithTheirText)
{
    writeFile(m_dir.path() / "junk.bck", "junk that is no archive");
    ArchiveBytes damaged;
    damaged.header("d", 1, 1).entry("c:\\x.txt", 0x526428C4).raw("XXXX").endMark();
    damaged.save(m_dir.path() / "damaged.bck");

    struct Case {
        QStringList args;
        char const* text;
    } const cases[] = {
        {{"restore", q(m_dir / "missing.bck")}, "Cannot read archive"},
        {{"restore", "--to", q(m_dir / "out"), q(m_dir / "damaged.bck")}, "Invalid archive type"},
        {{"list", q(m_dir / "junk.bck")}, "Invalid archive type"},
        {{"list", q(m_dir / "missing.bck")}, "Cannot read archive"},
        {{"create", "--out", q(m_dir / "a.bck"), "--max-size", "100"}, "Cannot write to archive"},
        {{"create", "--out", q(m_dir / "no/folder/a.bck")}, "Cannot write to archive"},
        {{"create", "--out", q(m_dir / "a.bck"), "--level", "best"}, "--level"},
        {{"restore", "--full-path", q(m_dir / "a.bck")}, "--full-path requires --to"},
    };
    for (auto const& c : cases) {
        ProgramRun r = runBackup(c.args, m_env);
        EXPECT_NE(r.exitCode, 0) << c.args.join(' ').toStdString();
        EXPECT_NE(r.err.find(c.text), std::string::npos) << c.args.join(' ').toStdString() << ": " << r.err;
    }
}

TEST_F(CommandLine, RestoreWithoutToStaysInsideTheDataRoot)
{
    std::string const notes = m_root + "/1/2024/notes.txt";
    std::string const pwned = m_dir / "victim/pwned.txt";
    fs::create_directories(m_dir.path() / "victim");
    std::string const before = readFile(notes);
    ArchiveBytes a;
    a.header("t", 8, 2).file(notes, 0x526428C4, "archived").file(pwned, 0x526428C4, "EVIL").endMark();
    a.save(m_dir.path() / "crafted.bck");

    ProgramRun r = runBackup({"restore", q(m_dir / "crafted.bck")}, m_env);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "Refused to restore a file outside the data root: " + pwned + " (not inside " + m_root
                         + "); restore it into a folder with --to DIR\n");
    EXPECT_TRUE(fs::is_empty(m_dir.path() / "victim"));
    EXPECT_TRUE(readFile(notes) == before);

    r = runBackup({"restore", "--to", q(m_dir / "out"), "--full-path", q(m_dir / "crafted.bck")}, m_env);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(readFile(m_dir.path() / "out" / fs::path(pwned).relative_path()), "EVIL");
    EXPECT_TRUE(fs::is_empty(m_dir.path() / "victim"));
}

TEST_F(CommandLine, ListShowsTheEntriesStoredNotOnlyTheFileList)
{
    // The archive's own list names one file; it holds two, one with a newline in its name.
    std::string const listed = m_root + "/a.txt";
    std::string const hidden = m_root + "/b\nc\x7f.txt";
    ArchiveBytes a;
    a.header("T\tx", 8, 2).file("FILE:LIST", 0x526428C4, listed + "\t1382295748=3\r\n");
    a.file(listed, 0x526428C4, "abc").file(hidden, 0x526428C4, "hello").endMark();
    a.save(m_dir.path() / "l.bck");

    ProgramRun r = runBackup({"list", q(m_dir / "l.bck")}, m_env);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Title: T\\x09x\nFiles: 2\nTotal bytes: 8\n" + listed + "\t2021-03-04 05:06:08\t3\n" + m_root
                         + "/b\\x0ac\\x7f.txt\t2021-03-04 05:06:08\t5\n");
}

TEST_F(CommandLine, RestoreOverBooksThisProcessHasOpenIsRefused)
{
    std::string const archive = m_dir / "nightly.bck";
    ASSERT_EQ(runBackup({"create", "--out", q(archive)}, m_env).exitCode, 0);
    writeFile(m_root + "/SqlFiles/report.sql", "SELECT 2");

    ProgramRun r = runBackup({"restore", q(archive)}, m_env);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.starts_with("Refused to replace a database in use: " + m_root + "/")) << r.err;
    EXPECT_TRUE(r.err.ends_with(".db (open in process " + std::to_string(getpid()) + ")\n")) << r.err;
    EXPECT_EQ(readFile(m_root + "/SqlFiles/report.sql"), "SELECT 2");

    for (sqlite3* db : m_open)
        sqlite3_close(db);
    m_open.clear();
    r = runBackup({"restore", q(archive)}, m_env);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(readFile(m_root + "/SqlFiles/report.sql"), "SELECT 1");
}

TEST_F(CommandLine, RecordLocksAreJudgedUnderTheConfiguredComputerName)
{
    // A lock of this running process, recorded under the name the office gave this machine. Its
    // heartbeat is old: only a program that knows the name sees that its owner still runs.
    std::string const locks = m_root + "/EmptyData/locks.db";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(locks.c_str(), &db), SQLITE_OK);
    exec(db, "CREATE TABLE RecordLocks(TableName TEXT, RecKey TEXT, Owner TEXT, Host TEXT, Pid INT, PStart INT, Heartbeat INT)");
    std::string const row = "INSERT INTO RecordLocks VALUES ('glhead', '7', 'o', 'office-7', " + std::to_string(getpid()) + ", "
        + std::to_string(orbalt::db::processStart(getpid())) + ", " + std::to_string(time(nullptr) - 1000) + ")";
    exec(db, row.c_str());
    sqlite3_close(db);
    std::string const archive = m_dir / "e.bck";
    ASSERT_EQ(runBackup({"create", "--out", q(archive), q(m_root + "/EmptyData/*.*")}, m_env).exitCode, 0);

    writeFile(m_dir.path() / "config/orbalt.ini", "[General]\nComputerName=office-7\n");
    ProgramRun r = runBackup({"restore", q(archive)}, m_env);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "Refused to replace a database in use: " + locks + " (a record of glhead is locked by a running program on office-7 (process "
                         + std::to_string(getpid()) + "))\n");

    fs::remove(m_dir.path() / "config/orbalt.ini");
    r = runBackup({"restore", q(archive)}, m_env);
    EXPECT_EQ(r.exitCode, 0) << r.err;
}

TEST_F(CommandLine, RestoreSkipsAFileWhoseFolderIsBlockedAndSaysSo)
{
    std::string const notes = m_root + "/1/2024/notes.txt";
    ArchiveBytes a;
    a.header("t", 10, 3)
        .file(m_root + "/SqlFiles/report.sql", 0x526428C4, "SELECT 2")
        .file(m_root + "/Blocked/x.txt", 0x526428C4, "xx")
        .file(notes, 0x526428C4, "restored")
        .endMark();
    a.save(m_dir.path() / "b.bck");
    writeFile(m_root + "/Blocked", "a file");

    ProgramRun r = runBackup({"restore", q(m_dir / "b.bck")}, m_env);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "2 files of 3 restored\n");
    EXPECT_EQ(r.err, "Skipped " + m_root + "/Blocked/x.txt (a file stands where its folder must be)\n");
    EXPECT_EQ(readFile(m_root + "/SqlFiles/report.sql"), "SELECT 2");
    EXPECT_EQ(readFile(notes), "restored");
    EXPECT_EQ(readFile(m_root + "/Blocked"), "a file");
}

// Archives from the other platform store single-byte Arabic (cp1256); ours store UTF-8.
TEST_F(CommandLine, ListReadsSingleByteArabicAndKeepsUtf8)
{
    struct Case {
        char const* what;
        std::string title, name, shownTitle, shownName;
    } const cases[] = {
        {"cp1256", "\xe4\xd3\xce\xc9 \xe1\xed\xe1\xed\xc9", "c:\\\xcf\xdd\xca\xd1.db", "نسخة ليلية", "c:\\دفتر.db"},
        {"UTF-8", "نسخة ليلية", "/data/دفتر.db", "نسخة ليلية", "/data/دفتر.db"},
        {"ASCII", "Nightly", "/data/book.db", "Nightly", "/data/book.db"},
    };
    for (auto const& c : cases) {
        ArchiveBytes a;
        a.header(c.title, 3, 1).file(c.name, 0x526428C4, "abc").endMark();
        a.save(m_dir.path() / "t.bck");
        ProgramRun r = runBackup({"list", q(m_dir / "t.bck")}, m_env);
        ASSERT_EQ(r.exitCode, 0) << c.what << r.err;
        EXPECT_EQ(r.out, "Title: " + c.shownTitle + "\nFiles: 1\nTotal bytes: 3\nNo extended file information in this archive\n"
                             + c.shownName + "\t2021-03-04 05:06:08\t3\n")
            << c.what;
    }
}
