// Restoring databases over live books: a stale journal beside the old file, a program that has
// the file open or holds record locks in it, and a damaged database in the archive.

#include "ArchiveFormat.h"
#include "ArchiveTestKit.h"
#include "BackupFile.h"
#include "db/LockOwner.h"

#include <gtest/gtest.h>

#include <QProcess>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace orbalt::backup;
using namespace orbalt::backup::test;

namespace {

void exec(sqlite3* db, std::string const& sql)
{
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db) << ": " << sql;
}

std::string scalar(std::string const& path, char const* sql)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    std::string out = "(error)";
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        out = reinterpret_cast<char const*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

// Journal lines 1..rows; each row fills a good part of a page, so a change touches many pages.
void addLines(sqlite3* db, int from, int to)
{
    exec(db, "BEGIN");
    exec(db, "INSERT INTO GlTrData WITH RECURSIVE n(i) AS (SELECT " + std::to_string(from) + " UNION ALL SELECT i + 1 FROM n WHERE i < "
                 + std::to_string(to) + ") SELECT i, i * 100, hex(randomblob(150)) FROM n");
    exec(db, "COMMIT");
}

void makeBooks(std::string const& path, bool wal, int rows = 300)
{
    fs::create_directories(fs::path(path).parent_path());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    exec(db, wal ? "PRAGMA journal_mode=WAL" : "PRAGMA journal_mode=DELETE");
    exec(db, "CREATE TABLE GlTrData(GL_No INTEGER PRIMARY KEY, Amount INT, Memo TEXT)");
    exec(db, "CREATE TABLE RecordLocks(TableName TEXT, RecKey TEXT, Owner TEXT, Host TEXT, Pid INT, PStart INT, Heartbeat INT,"
             " PRIMARY KEY(TableName, RecKey))");
    addLines(db, 1, rows);
    sqlite3_close(db);
}

std::string hostName()
{
    char name[256] = {};
    gethostname(name, sizeof name - 1);
    return name;
}

// A data root with a year database and a text file, archived; the books then go on.
class LiveBooks : public ::testing::Test {
protected:
    void SetUp() override { makeTree(true); }

    void makeTree(bool wal)
    {
        m_root = m_dir / "Data";
        m_db = m_root + "/1/2024/year.db";
        m_notes = m_root + "/1/2024/notes.txt";
        makeBooks(m_db, wal);
        writeFile(m_notes, "archived notes");
        TBackupFile engine;
        engine.SetArchiveFlag = false;
        engine.SaveFileID = true;
        ASSERT_TRUE(engine.Backup({m_notes, m_db}, m_dir / "books.bck"));
        writeFile(m_notes, "current notes");
    }

    // Restores the archive to its stored paths; the error's code, and its text in `text`.
    int restore(std::string* text = nullptr)
    {
        TBackupFile engine;
        engine.RestoreRoot = m_root;
        engine.OnError = [&](TBackupFile&, int, std::string const& t) {
            if (text)
                *text = t;
        };
        bool const ok = engine.Restore(m_dir / "books.bck", "");
        EXPECT_EQ(ok, engine.ErrorCode() == 0);
        return engine.ErrorCode();
    }

    TempDir m_dir;
    std::string m_root, m_db, m_notes;
};

} // namespace

TEST_F(LiveBooks, ALeftoverWalIsNotAppliedToTheRestoredFile)
{
    // Rows written after the backup stay in a -wal that outlives its program, as after a crash.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(m_db.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr), SQLITE_OK);
    exec(db, "PRAGMA wal_autocheckpoint=0");
    exec(db, "DELETE FROM GlTrData WHERE GL_No % 3 = 0");
    addLines(db, 1001, 1500);
    sqlite3_close(db);
    ASSERT_GT(fs::file_size(m_db + "-wal"), 0u);

    ASSERT_EQ(restore(), 0);
    for (char const* suffix : {"-wal", "-shm", "-journal"})
        EXPECT_FALSE(fs::exists(m_db + suffix)) << suffix;
    EXPECT_EQ(scalar(m_db, "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(scalar(m_db, "SELECT count(*) || '/' || max(GL_No) FROM GlTrData"), "300/300");
    EXPECT_EQ(readFile(m_notes), "archived notes");
}

struct OpenCase {
    bool wal;
    char const* sql;   // what the other program runs and keeps
};

class OpenElsewhere : public LiveBooks, public ::testing::WithParamInterface<OpenCase> {
protected:
    void SetUp() override { makeTree(GetParam().wal); }
};

TEST_P(OpenElsewhere, IsRefusedWithNothingChanged)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(m_db.c_str(), &db), SQLITE_OK);
    addLines(db, 301, 320);
    sqlite3_close(db);
    std::string const before = readFile(m_db);

    // Another program keeps the database open: the sqlite3 shell, fed through a pipe.
    QProcess other;
    other.start(QStringLiteral("sqlite3"), {QString::fromStdString(m_db)});
    ASSERT_TRUE(other.waitForStarted());
    other.write(GetParam().sql);
    other.write("SELECT 'ready';\n");
    QByteArray said;
    while (!said.contains("ready") && other.waitForReadyRead(10000))
        said += other.readAll();
    ASSERT_TRUE(said.contains("ready")) << said.toStdString();

    std::string text;
    EXPECT_EQ(restore(&text), beDatabaseInUse);
    EXPECT_NE(text.find(m_db + " (open in process " + std::to_string(other.processId()) + ")"), std::string::npos) << text;
    EXPECT_TRUE(readFile(m_db) == before);
    EXPECT_EQ(readFile(m_notes), "current notes");   // checked before anything was written

    other.closeWriteChannel();
    ASSERT_TRUE(other.waitForFinished(10000));
    EXPECT_EQ(restore(), 0);   // the program has closed it
    EXPECT_EQ(scalar(m_db, "SELECT count(*) FROM GlTrData"), "300");
}

INSTANTIATE_TEST_SUITE_P(Table, OpenElsewhere,
                         ::testing::Values(OpenCase{true, "SELECT count(*) FROM GlTrData;\n"},   // an idle connection
                                           OpenCase{false, "BEGIN; SELECT count(*) FROM GlTrData;\n"}),   // a read under way
                         [](auto const& info) { return info.param.wal ? std::string("Wal") : std::string("RollbackJournal"); });

TEST_F(LiveBooks, LiveRecordLocksRefuseDeadOnesDoNot)
{
    pid_t const gone = fork();
    if (gone == 0)
        _exit(0);
    waitpid(gone, nullptr, 0);
    int64_t const now = time(nullptr);
    int64_t const myStart = orbalt::db::processStart(getpid());
    ASSERT_GT(myStart, 0);

    struct Case {
        char const* what;
        std::string host;
        int64_t pid, pstart, heartbeat;
        bool refused;
    } const cases[] = {
        {"running program here", hostName(), getpid(), myStart, now - 1000, true},
        {"program here has ended", hostName(), gone, myStart, now, false},
        {"pid now names another program", hostName(), getpid(), myStart + 1, now, false},
        {"other workstation, fresh heartbeat", "other-ws", 1, 1, now - 10, true},
        {"other workstation, heartbeat expired", "other-ws", 1, 1, now - 600, false},
    };
    for (auto const& c : cases) {
        fs::remove(m_db);   // the books as they are now: more lines, and the lock row
        makeBooks(m_db, true, 310);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(m_db.c_str(), &db), SQLITE_OK);
        exec(db, "INSERT INTO RecordLocks VALUES ('acc', '1101', 'owner-1', '" + c.host + "', " + std::to_string(c.pid) + ", "
                     + std::to_string(c.pstart) + ", " + std::to_string(c.heartbeat) + ")");
        sqlite3_close(db);
        std::string const before = readFile(m_db);
        writeFile(m_notes, "current notes");

        std::string text;
        EXPECT_EQ(restore(&text), c.refused ? beDatabaseInUse : 0) << c.what << ": " << text;
        if (c.refused) {
            EXPECT_NE(text.find("a record of acc is locked by a running program on " + c.host), std::string::npos) << text;
            EXPECT_TRUE(readFile(m_db) == before) << c.what;
            EXPECT_EQ(readFile(m_notes), "current notes") << c.what;
        } else {
            EXPECT_EQ(scalar(m_db, "SELECT count(*) FROM GlTrData"), "300") << c.what;
        }
    }
}

TEST_F(LiveBooks, ADamagedDatabaseInTheArchiveLeavesTheOldFile)
{
    // A small database whose fifth page is overwritten, archived in stored blocks.
    std::string const source = m_dir / "src/year.db";
    fs::create_directories(m_dir.path() / "src");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(source.c_str(), &db), SQLITE_OK);
    exec(db, "PRAGMA page_size=1024");
    exec(db, "CREATE TABLE GlTrData(GL_No INTEGER PRIMARY KEY, Amount INT, Memo TEXT)");
    addLines(db, 1, 100);
    sqlite3_close(db);
    std::string data = readFile(source);
    ASSERT_GT(data.size(), 8 * 1024u);
    std::fill(data.begin() + 4 * 1024, data.begin() + 5 * 1024, char(0xA5));

    ArchiveBytes a;
    a.header("t", int32_t(data.size()), 1).entry(m_db, 0x526428C4).mark();
    for (size_t at = 0; at < data.size(); at += format::kChunkSize)
        a.storedBlock(data.substr(at, format::kChunkSize));
    a.endSegment().endMark();
    a.save(m_dir.path() / "books.bck");

    std::string const before = readFile(m_db);
    std::string text;
    EXPECT_EQ(restore(&text), beDamagedDatabase);
    EXPECT_NE(text.find(m_db + " ("), std::string::npos) << text;
    EXPECT_TRUE(readFile(m_db) == before);
    for (auto const& e : fs::directory_iterator(m_root + "/1/2024"))   // the copy is gone
        EXPECT_FALSE(e.path().filename().string().starts_with(".")) << e.path();
    EXPECT_EQ(scalar(m_db, "PRAGMA quick_check"), "ok");
}
