// Backup: which files are listed, archive flags and incremental backups, live databases,
// stopping, and the failures with their codes.

#include "ArchiveFlags.h"
#include "ArchiveFormat.h"
#include "ArchiveTestKit.h"
#include "BackupFile.h"
#include "FileList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <cstdlib>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <thread>

using namespace orbalt::backup;
using namespace orbalt::backup::test;

namespace {

// Runs buildBackupList with ArchiveFlags on an empty state path and keeps only the paths, in the
// order the list gives them.
std::vector<std::string> listed(std::vector<std::string> const& patterns, ListRules const& rules = {})
{
    ArchiveFlags flags("");
    std::vector<std::string> out;
    for (auto const& f : buildBackupList(patterns, rules, flags))
        out.push_back(f.path);
    return out;
}

} // namespace

TEST(Wildcards, MatchLikeDosPatterns)
{
    // The cases show that matching ignores case ("*.db" takes YEAR.DB), "?" is exactly one
    // character, "year.*" takes a name without an extension, and "*" takes a leading-dot name.
    struct Case {
        char const* pattern;
        char const* name;
        bool match;
    } const cases[] = {
        {"*.*", "year.db", true},  {"*.*", "noext", true},     {"*.db", "YEAR.DB", true}, {"*.db", "year.dbx", false},
        {"?.txt", "a.txt", true},  {"?.txt", "ab.txt", false}, {"a*", "abc", true},       {"a*c", "abd", false},
        {"year.*", "year", true},  {"*", ".hidden", true},     {"x.db", "x.db", true},    {"x.db", "y.db", false},
    };
    for (auto const& c : cases)
        EXPECT_EQ(matchesWildcard(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

class BackupList : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each file holds its own relative path, so no two files have the same content.
        for (char const* rel : {"data/master.db", "data/b.txt", "data/sub/s.txt", "data/sub/deeper/d.txt", "data/a1/y.db",
                                "data/.hidden"})
            writeFile(m_dir.path() / rel, rel);
    }
    std::string p(std::string const& rel) const { return m_dir / rel; }
    TempDir m_dir;
};

TEST_F(BackupList, SubfoldersFirstEachFileOnceAndOnlyFiles)
{
    // These add a link to a file, a folder link back to the root that would recurse forever if
    // followed, and a FIFO; none of the three appears in the expected list.
    fs::create_symlink(p("data/b.txt"), p("data/link.txt"));
    fs::create_directory_symlink(m_dir.path(), p("data/loop"));
    mkfifo(p("data/pipe").c_str(), 0600);

    // Subfolders come first in name order (a1 before sub, and deeper before sub's own s.txt), then
    // the folder's own files in name order. b.txt, matched by all three patterns, is listed once.
    EXPECT_EQ(listed({p("data/*.* /s"), p("data/b.txt"), p("data/*.txt")}),
              (std::vector<std::string>{p("data/a1/y.db"), p("data/sub/deeper/d.txt"), p("data/sub/s.txt"),
                                        p("data/.hidden"), p("data/b.txt"), p("data/master.db")}));
    // Without " /s" a folder's own files only; "/s" inside a path is a folder name, not the flag.
    EXPECT_EQ(listed({p("data/sub/*.txt")}), std::vector<std::string>{p("data/sub/s.txt")});
    // The flag is taken in upper case too, and the recursive walk keeps only .db files.
    EXPECT_EQ(listed({p("data/*.db /S")}), (std::vector<std::string>{p("data/a1/y.db"), p("data/master.db")}));
}

TEST_F(BackupList, TheArchiveAndTheStateFileAreNeverListedFilesNamedLikeVolumesAre)
{
    // backup.002 and backup.012 are named like volumes but are not registered below, so they stay
    // in the list.
    for (char const* rel : {"data/backup.bck", "data/backup.002", "data/backup.012", "data/backup.txt", "data/.state"})
        writeFile(m_dir.path() / rel, "x");
    OwnVolumes own;
    struct stat st;
    // The archive's stat identity is registered in OwnVolumes under its lock. With it and the
    // state file path in the rules, both files are left out of the list.
    ASSERT_EQ(::stat(p("data/backup.bck").c_str(), &st), 0);
    {
        auto lock = own.hold();
        own.add(st);
    }
    auto const got = listed({p("data/*.*")}, {false, &own, p("data/.state")});
    EXPECT_EQ(got, (std::vector<std::string>{p("data/.hidden"), p("data/b.txt"), p("data/backup.002"),
                                             p("data/backup.012"), p("data/backup.txt"), p("data/master.db")}));

    // The engine passes its archive on: a second backup into the tree does not take the first.
    TBackupFile engine;
    engine.SetArchiveFlag = false;
    // Here the engine is given no rules by the test and must leave out the archive it is writing
    // on its own.
    ASSERT_TRUE(engine.Backup({p("data/*.*")}, p("data/backup.bck")));
    EXPECT_EQ(engine.FilesCount(), 7);   // the six above and the state file, which it does not know
    EXPECT_EQ(walkArchive(p("data/backup.bck")).names.size(), 7u);
}

// Last night's archive reached through another path is not read back into tonight's: read, it
// would grow as it is written until the disk is full.
TEST(OwnArchive, NeverReadThroughAnotherPath)
{
    // Each case reaches the previous night's archive another way: through a folder link, or
    // through a hard link made before night 2.
    struct Case {
        char const* name;
        char const* pattern;
        char const* hardLink;   // made to the archive before the second backup, or null
        std::vector<std::string> expected;
    } const cases[] = {
        {"folder reached through a link", "link/*.* /s", nullptr, {"link/a.txt", "link/b.txt"}},
        {"archive hard-linked in the tree", "real/*.*", "real/copy.bck", {"real/a.txt", "real/b.txt"}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // The two files hold 301000 bytes in all, and the progress guard stops at twice that.
        writeFile(dir.path() / "real/a.txt", textBytes(300000, 1));
        writeFile(dir.path() / "real/b.txt", textBytes(1000, 2));
        // The link makes the archive's folder reachable under a second path.
        fs::create_directory_symlink(dir.path() / "real", dir.path() / "link");
        std::string const archive = dir / "real/night.bck";
        std::vector<std::string> expected;
        for (auto const& rel : c.expected)
            expected.push_back(dir / rel);
        // Night 2 runs with night 1's archive sitting in the listed folder. Only the two text
        // files may be named, so neither path to that archive is read.
        for (int night = 1; night <= 2; ++night) {
            SCOPED_TRACE(night);
            if (night == 2 && c.hardLink)
                fs::create_hard_link(archive, dir.path() / c.hardLink);
            TBackupFile engine;
            engine.SetArchiveFlag = false;
            engine.Threads = 2;
            // The stop only fires if the engine reads its own output, so a test run cannot fill
            // the disk.
            engine.OnProgress = [](TBackupFile& e, std::string const&, int, bool& cont) {
                if (e.BytesProcessed() > 2 * 301000)
                    cont = false;   // reading itself: stop before the disk fills
            };
            ASSERT_TRUE(engine.Backup({dir / c.pattern}, archive)) << engine.ErrorCode();
            EXPECT_EQ(engine.FilesCount(), int(expected.size()));
            // Exactly 301000 bytes processed proves that nothing beyond the two files was read.
            EXPECT_EQ(engine.BytesProcessed(), 301000);
            EXPECT_EQ(walkArchive(archive).names, expected);
            // Text-like data of this size compresses to under a quarter.
            EXPECT_LT(fs::file_size(archive), 301000u / 4);
        }
    }
}

// Files of the archive's folder named like volumes are the user's unless this archive wrote them.
TEST(OwnArchive, UserFilesNamedLikeVolumesAreArchivedAndRestored)
{
    TempDir dir;
    // The random data does not shrink, so with MaxSize 30000 the archive spans three volumes.
    writeFile(dir.path() / "books/big.dat", randomBytes(40000, 7));
    writeFile(dir.path() / "books/books.001", "first of the user's");
    writeFile(dir.path() / "books/books.123", "another of the user's");
    TBackupFile engine;
    engine.SetArchiveFlag = false;
    engine.MaxSize = 30000;
    ASSERT_TRUE(engine.Backup({dir / "books/*.*"}, dir / "books/books.bck")) << engine.ErrorCode();
    auto const layout = walkArchive(dir / "books/books.bck");
    EXPECT_EQ(layout.volumeSizes.size(), 3u);
    // The user's books.001 and books.123 are listed and archived, because this archive did not
    // write them.
    EXPECT_EQ(layout.names, (std::vector<std::string>{dir / "books/big.dat", dir / "books/books.001", dir / "books/books.123"}));

    TBackupFile restorer;
    restorer.RestoreFullPath = false;
    // With RestoreFullPath off, each file lands in out under its bare name, which the loop below
    // compares.
    ASSERT_TRUE(restorer.Restore(dir / "books/books.bck", dir / "out")) << restorer.ErrorCode();
    for (char const* name : {"big.dat", "books.001", "books.123"})
        EXPECT_TRUE(readFile(dir.path() / "out" / name) == readFile(dir.path() / "books" / name)) << name;
}

TEST_F(BackupList, RelativePatternsBecomeFullPaths)
{
    auto const cwd = fs::current_path();
    // Relative patterns resolve against the working directory. It is put back before the check, so
    // later tests start from the original one.
    fs::current_path(m_dir.path() / "data");
    auto const got = listed({"sub/../b.txt", "./sub/*.txt"});
    fs::current_path(cwd);
    // ".." and "." are collapsed, giving full paths without them.
    EXPECT_EQ(got, (std::vector<std::string>{p("data/b.txt"), p("data/sub/s.txt")}));
}

TEST(ArchiveFlagStore, StateFileKeepsRecordsWhereNoAttributeIsUsed)
{
    TempDir dir;
    std::string const file = dir / "f.txt", state = dir / ".state";
    writeFile(file, "one");
    struct stat st;
    ::stat(file.c_str(), &st);
    {
        // A file with no record is flagged. Clearing it and saving writes the record to the state
        // file, which a fresh instance on the same path reads back.
        ArchiveFlags flags(state, false);
        EXPECT_TRUE(flags.isSet(file, st));
        flags.clear(file, st);
        EXPECT_FALSE(flags.isSet(file, st));
        EXPECT_TRUE(flags.save());
    }
    ArchiveFlags reloaded(state, false);
    EXPECT_FALSE(reloaded.isSet(file, st));
    // Rewriting the file changes its stat, so the saved record no longer matches and the file is
    // flagged again.
    writeFile(file, "changed");
    ::stat(file.c_str(), &st);
    EXPECT_TRUE(reloaded.isSet(file, st));
    // No state file and no attribute: nothing can be recorded, so the file stays flagged.
    ArchiveFlags nowhere("", false);
    nowhere.clear(file, st);
    EXPECT_TRUE(nowhere.isSet(file, st));
}

class Incremental : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each file holds 30000 text bytes seeded by its first letter. a.txt gets mode 0640 so a
        // later check can see that its mode and times are untouched.
        for (char const* name : {"a.txt", "b.txt", "c.txt"})
            writeFile(m_dir.path() / "src" / name, textBytes(30000, name[0]));
        ::chmod(p("src/a.txt").c_str(), 0640);
    }
    std::string p(std::string const& rel) const { return m_dir / rel; }
    std::vector<std::string> archivedNames(std::string const& archive)
    {
        return walkArchive(archive).names;
    }
    TempDir m_dir;
};

TEST_F(Incremental, OnlyFilesChangedSinceTheLastBackup)
{
    struct stat before;
    ::stat(p("src/a.txt").c_str(), &before);
    TBackupFile engine;
    engine.SetArchiveFlag = false;
    // Switching to incremental mode turns SetArchiveFlag back on, overriding the false set just
    // above.
    engine.SetBackupMode(TBackupMode::bmIncremental);
    EXPECT_TRUE(engine.SetArchiveFlag);
    ASSERT_TRUE(engine.Backup({p("src/*.*")}, p("full.bck")));
    EXPECT_EQ(archivedNames(p("full.bck")).size(), 3u);

    struct stat after;
    ::stat(p("src/a.txt").c_str(), &after);
    // Clearing the flag leaves the mode and the modification time unchanged, down to the
    // nanosecond.
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);

    // Only b.txt changes, so the second backup holds only b.txt and the third holds nothing.
    writeFile(m_dir.path() / "src/b.txt", "changed");
    ASSERT_TRUE(engine.Backup({p("src/*.*")}, p("inc.bck")));
    EXPECT_EQ(archivedNames(p("inc.bck")), std::vector<std::string>{p("src/b.txt")});
    ASSERT_TRUE(engine.Backup({p("src/*.*")}, p("none.bck")));
    EXPECT_TRUE(archivedNames(p("none.bck")).empty());

    // An all-files backup takes everything, flagged or not.
    engine.SetBackupMode(TBackupMode::bmAll);
    // All-files mode ignores the flags, so all three files are archived again.
    ASSERT_TRUE(engine.Backup({p("src/*.*")}, p("all.bck")));
    EXPECT_EQ(archivedNames(p("all.bck")).size(), 3u);
}

TEST_F(Incremental, AStoppedBackupClearsNoFlag)
{
    TBackupFile engine;
    engine.SetBackupMode(TBackupMode::bmIncremental);
    engine.Threads = 1;
    // The handler stops at its first call that names a file; calls with an empty name are ignored.
    engine.OnProgress = [](TBackupFile& e, std::string const& name, int, bool&) {
        if (!name.empty())
            e.Stop();
    };
    EXPECT_FALSE(engine.Backup({p("src/*.*")}, p("stopped.bck")));
    EXPECT_EQ(engine.ErrorCode(), 0);
    // The test expects 16384 bytes processed after the first block.
    EXPECT_EQ(engine.BytesProcessed(), 16384);   // stopped after its first block
    EXPECT_FALSE(fs::exists(p("stopped.bck")));
    char value[64];
    // getxattr fails because a.txt carries no attribute, so the stopped run recorded nothing for
    // it; the archive itself was already checked to be absent.
    EXPECT_LT(getxattr(p("src/a.txt").c_str(), ArchiveFlags::kAttributeName, value, sizeof value), 0);

    engine.OnProgress = nullptr;
    ASSERT_TRUE(engine.Backup({p("src/*.*")}, p("again.bck")));
    // With no stop, the next run still finds all three files flagged.
    EXPECT_EQ(walkArchive(p("again.bck")).names.size(), 3u);
}

TEST(BackupFailures, CodesAndTexts)
{
    TempDir dir;
    writeFile(dir.path() / "src/ok.txt", "fine");
    // A database whose pages cannot be read: its snapshot fails.
    writeFile(dir.path() / "src/broken.db", std::string("SQLite format 3\0", 16) + randomBytes(5000, 1));

    std::vector<std::pair<int, std::string>> reported;
    TBackupFile engine;
    engine.SetArchiveFlag = false;
    // Every report is collected, so each failure can be checked to report exactly once, with its
    // code and text.
    engine.OnError = [&](TBackupFile&, int code, std::string const& text) { reported.emplace_back(code, text); };

    EXPECT_FALSE(engine.Backup({dir / "src/*.*"}, dir / "a.bck"));
    EXPECT_EQ(engine.ErrorCode(), beCannotReadFile);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].first, beCannotReadFile);
    EXPECT_TRUE(reported[0].second.starts_with("Cannot read file: " + dir / "src/broken.db")) << reported[0].second;
    fs::remove(dir.path() / "src/broken.db");

    reported.clear();
    // The archive's folder does not exist, which gives the write error.
    EXPECT_FALSE(engine.Backup({dir / "src/*.*"}, dir / "no/such/folder/a.bck"));
    EXPECT_EQ(engine.ErrorCode(), beCannotWriteArchive);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_TRUE(reported[0].second.starts_with("Cannot write to archive"));

    reported.clear();
    // SaveFileID needs a temporary file. TMPDIR pointing at a missing folder makes creating it
    // fail, and the variable is restored straight after the run.
    engine.SaveFileID = true;
    std::string const oldTmp = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
    setenv("TMPDIR", (dir / "missing-temp").c_str(), 1);
    EXPECT_FALSE(engine.Backup({dir / "src/*.*"}, dir / "b.bck"));
    oldTmp.empty() ? unsetenv("TMPDIR") : setenv("TMPDIR", oldTmp.c_str(), 1);
    EXPECT_EQ(engine.ErrorCode(), beTempFile);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_TRUE(reported[0].second.starts_with("Cannot create temporary file to save the file IDs"));
    // That failure leaves no archive behind.
    EXPECT_FALSE(fs::exists(dir.path() / "b.bck"));
}

TEST(BackupProgress, RunsFromZeroToHundredAndRatesTheSaving)
{
    TempDir dir;
    writeFile(dir.path() / "src/t.txt", textBytes(200000, 3));
    TBackupFile engine;
    engine.SetArchiveFlag = false;
    std::vector<int> percents;
    std::vector<std::string> names;
    // Busy must be true on every progress call.
    engine.OnProgress = [&](TBackupFile& e, std::string const& name, int pct, bool&) {
        EXPECT_TRUE(e.Busy());
        percents.push_back(pct);
        names.push_back(name);
    };
    ASSERT_TRUE(engine.Backup({dir / "src/*.*"}, dir / "a.bck"));
    EXPECT_FALSE(engine.Busy());
    ASSERT_GE(percents.size(), 3u);
    EXPECT_EQ(percents.front(), 0);
    EXPECT_EQ(percents.back(), 100);
    // The first and last calls carry an empty name, at 0 and 100; every call between them names
    // the one file.
    EXPECT_EQ(names.front(), "");
    EXPECT_EQ(names.back(), "");
    for (size_t i = 1; i + 1 < names.size(); ++i)
        EXPECT_EQ(names[i], dir / "src/t.txt");
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    // The rate is 100 minus the written bytes as a whole percentage of the total. For example,
    // 40000 written of 200000 gives 100 - 20 = 80.
    EXPECT_EQ(engine.CompressionRate(), int(100 - engine.BytesWritten() * 100 / engine.TotalBytes()));
    EXPECT_GT(engine.CompressionRate(), 50);

    // Nothing but empty files: no division by zero.
    writeFile(dir.path() / "empty/e.txt", "");
    // The folder holds only a zero-byte file, so the total is 0 and the rate is defined as 0.
    ASSERT_TRUE(engine.Backup({dir / "empty/*.*"}, dir / "e.bck"));
    EXPECT_EQ(engine.TotalBytes(), 0);
    EXPECT_EQ(engine.CompressionRate(), 0);
}

namespace {

// Every file below root with its bytes.
std::map<std::string, std::string> treeBytes(fs::path const& root)
{
    // Keys are relative to root, so two snapshots of the same folder compare file by file, by name
    // and content.
    std::map<std::string, std::string> out;
    for (auto const& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file())
            out[fs::relative(e.path(), root).string()] = readFile(e.path());
    return out;
}

} // namespace

// A backup over an existing archive that does not finish leaves that archive as it was, its
// volumes too, and nothing of its own behind.
TEST(BackupOverAnArchive, AnUnfinishedOneKeepsTheOldArchive)
{
    // stopAfter = 1 stops at the first progress call after any byte is read; 2 * 16384 + 1 stops
    // partway into the data, which the case names say falls in the third volume.
    struct Case {
        char const* name;
        int32_t maxSize;   // of both archives
        bool brokenDatabase;
        int64_t stopAfter;   // bytes read; 0: never stopped
    } const cases[] = {
        {"stopped after its first block", 0, false, 1},
        {"stopped in its third volume", format::kVolumeMargin + 200, false, 2 * 16384 + 1},
        {"a database cannot be read", 0, true, 0},
        {"a database cannot be read, in volumes", format::kVolumeMargin + 200, true, 0},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        writeFile(dir.path() / "src/a.bin", randomBytes(5 * 16384, 1));
        writeFile(dir.path() / "src/b.txt", textBytes(40000, 2));
        fs::create_directory(dir.path() / "out");
        TBackupFile engine;
        engine.SetArchiveFlag = false;
        engine.MaxSize = c.maxSize;
        // During the runs that must finish, any reported error fails the test.
        TBackupErrorEvent const unexpected = [](TBackupFile&, int, std::string const& text) { ADD_FAILURE() << text; };
        engine.OnError = unexpected;
        ASSERT_TRUE(engine.Backup({dir / "src/*.*"}, dir / "out/night.bck")) << engine.ErrorCode();
        auto const before = treeBytes(dir.path() / "out");
        // With a size limit the first archive leaves more than two files in out; without one it
        // leaves at most two.
        ASSERT_EQ(before.size() > 2, c.maxSize > 0);

        // a.bin grows to 6 * 16384 random bytes so the new archive would differ from the old. The
        // broken-database cases also add an unreadable z.db.
        writeFile(dir.path() / "src/a.bin", randomBytes(6 * 16384, 3));
        if (c.brokenDatabase)
            writeFile(dir.path() / "src/z.db", std::string("SQLite format 3\0", 16) + randomBytes(5000, 1));
        engine.OnProgress = [&](TBackupFile& e, std::string const&, int, bool& cont) {
            if (c.stopAfter && e.BytesProcessed() >= c.stopAfter)
                cont = false;
        };
        // Errors are expected in this run, so the failing handler is removed.
        engine.OnError = nullptr;
        EXPECT_FALSE(engine.Backup({dir / "src/*.*"}, dir / "out/night.bck"));
        // A stopped run fails with code 0, while the unreadable database gives beCannotReadFile.
        EXPECT_EQ(engine.ErrorCode(), c.brokenDatabase ? beCannotReadFile : 0);
        // out must match its earlier snapshot byte for byte: the same files, with nothing added.
        EXPECT_EQ(treeBytes(dir.path() / "out"), before);

        // Finished, it replaces the old archive.
        fs::remove(dir.path() / "src/z.db");
        engine.OnProgress = nullptr;
        engine.OnError = unexpected;
        ASSERT_TRUE(engine.Backup({dir / "src/*.*"}, dir / "out/night.bck")) << engine.ErrorCode();
        auto const layout = walkArchive(dir / "out/night.bck");
        EXPECT_TRUE(layout.complete);
        // The total is the new a.bin plus b.txt: 98304 + 40000 = 138304.
        EXPECT_EQ(layout.totalBytes, 6 * 16384 + 40000);
    }
}

namespace {

sqlite3* openDb(std::string const& path)
{
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    // The five-second timeout makes these connections wait for a lock held by another connection
    // instead of failing at once.
    sqlite3_busy_timeout(db, 5000);
    return db;
}

std::string scalar(sqlite3* db, char const* sql)
{
    sqlite3_stmt* st = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        out = reinterpret_cast<char const*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    return out;
}

} // namespace

// A database being written during the backup is archived as one committed state; its -wal and
// -shm files are not archived beside it.
TEST(LiveDatabase, ArchivedAsAConsistentSnapshot)
{
    TempDir dir;
    fs::create_directories(dir.path() / "data");
    std::string const dbPath = dir / "data/year.db";
    sqlite3* db = openDb(dbPath);
    // WAL mode sends the writer's commits to the -wal file, which is asserted below before the
    // backup starts.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; CREATE TABLE t(id INTEGER PRIMARY KEY, batch INT, pad TEXT);", nullptr, nullptr,
                 nullptr);
    writeFile(dir.path() / "data/other.txt", textBytes(2000000, 5));

    std::atomic<bool> stop{false};
    std::atomic<int> batches{0};
    std::thread writer([&] {
        // Batches of ten rows, each in one transaction: a consistent copy has a multiple of ten.
        sqlite3* w = openDb(dbPath);
        while (!stop) {
            sqlite3_exec(w, "BEGIN", nullptr, nullptr, nullptr);
            for (int i = 0; i < 10; ++i)
                sqlite3_exec(w, "INSERT INTO t(batch, pad) VALUES (1, hex(randomblob(300)))", nullptr, nullptr, nullptr);
            sqlite3_exec(w, "COMMIT", nullptr, nullptr, nullptr);
            ++batches;
        }
        sqlite3_close(w);
    });
    // The backup starts only after 50 batches, so at least 500 rows are committed.
    while (batches < 50)
        std::this_thread::yield();
    ASSERT_TRUE(fs::exists(dbPath + "-wal"));

    TBackupFile engine;
    engine.SetArchiveFlag = false;
    bool ok = engine.Backup({dir / "data/*.* /s"}, dir / "live.bck");
    // The writer stops only after the backup returns, so writes continue for the whole run.
    stop = true;
    writer.join();
    sqlite3_close(db);
    ASSERT_TRUE(ok) << engine.ErrorCode();
    // Only other.txt and the database are archived, in that order; the -wal and -shm files are
    // not.
    EXPECT_EQ(walkArchive(dir / "live.bck").names, (std::vector<std::string>{dir / "data/other.txt", dbPath}));

    TBackupFile restorer;
    restorer.RestoreFullPath = false;
    ASSERT_TRUE(restorer.Restore(dir / "live.bck", dir / "out"));
    sqlite3* copy = openDb(dir / "out/year.db");
    EXPECT_EQ(scalar(copy, "PRAGMA integrity_check"), "ok");
    int rows = std::stoi(scalar(copy, "SELECT count(*) FROM t"));
    EXPECT_GE(rows, 500);
    // A count that is a multiple of ten shows that no batch was caught halfway.
    EXPECT_EQ(rows % 10, 0);
    sqlite3_close(copy);
}

// A backup only reads the databases: one at rest is left as it was found, with no -wal or -shm
// beside it that were not there before; one that a program has open keeps the program's.
TEST(QuietDatabase, BackupLeavesNoSidecarsItMade)
{
    struct Case {
        char const* mode;
        bool openElsewhere;            // a program's connection stays open during the backup
        std::vector<std::string> after;   // the folder's files afterwards
    };
    // Closed databases in either mode must leave only year.db. A WAL database still open elsewhere
    // keeps that connection's -shm and -wal files.
    Case const cases[] = {
        {"WAL", false, {"year.db"}},
        {"DELETE", false, {"year.db"}},
        {"WAL", true, {"year.db", "year.db-shm", "year.db-wal"}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + (c.openElsewhere ? ", open elsewhere" : ""));
        TempDir dir;
        fs::create_directories(dir.path() / "data");
        std::string const dbPath = dir / "data/year.db";
        sqlite3* db = openDb(dbPath);
        ASSERT_EQ(sqlite3_exec(db, ("PRAGMA journal_mode=" + std::string(c.mode) + "; CREATE TABLE t(a); INSERT INTO t VALUES (1);").c_str(),
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        if (!c.openElsewhere) {
            // Closing the only connection lets SQLite checkpoint and remove the WAL sidecars, so
            // year.db stands alone before the backup.
            sqlite3_close(db);
            db = nullptr;
        }
        TBackupFile engine;
        engine.SetArchiveFlag = false;
        ASSERT_TRUE(engine.Backup({dir / "data/*.* /s"}, dir / "quiet.bck")) << engine.ErrorCode();
        std::vector<std::string> names;
        for (auto const& e : fs::directory_iterator(dir.path() / "data"))
            names.push_back(e.path().filename().string());
        // Sorted, because directory iteration order is unspecified.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, c.after);
        if (db)
            sqlite3_close(db);
    }
}

// A database at rest is archived as its file, read in place under a read transaction (write-ahead
// log) or copied whole under a shared lock (rollback journal): what other connections do while it
// is read does not reach the archive, neither rows committed to the log and a checkpoint, nor a
// writer's uncommitted changes.
TEST(QuietDatabase, ArchivedAsItsCommittedFileWhileOthersWrite)
{
    for (std::string const mode : {"WAL", "DELETE"}) {
        for (int threads : {1, 2}) {
            SCOPED_TRACE(mode + ", " + std::to_string(threads) + " threads");
            TempDir dir;
            std::string const dbPath = dir / "data/year.db";
            fs::create_directories(dir.path() / "data");
            sqlite3* db = openDb(dbPath);
            ASSERT_EQ(sqlite3_exec(db,
                                   ("PRAGMA journal_mode=" + mode + "; CREATE TABLE t(id INTEGER PRIMARY KEY, pad TEXT);"
                                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000)"
                                    " INSERT INTO t(pad) SELECT hex(randomblob(200)) FROM n;").c_str(),
                                   nullptr, nullptr, nullptr),
                      SQLITE_OK);
            sqlite3_close(db);
            // The restored copy must equal these bytes, taken after the creating connection
            // closed.
            std::string const atRest = readFile(dbPath);

            sqlite3* other = openDb(dbPath);
            char const* const tenRows = "INSERT INTO t(pad) SELECT hex(randomblob(200)) FROM t LIMIT 10";
            // In DELETE mode another connection holds a write transaction with ten uncommitted
            // rows for the whole backup. wrote starts true, so the progress handler does nothing
            // in that mode.
            if (mode == "DELETE") {
                ASSERT_EQ(sqlite3_exec(other, ("BEGIN IMMEDIATE; " + std::string(tenRows)).c_str(), nullptr, nullptr, nullptr),
                          SQLITE_OK);
            }
            TBackupFile engine;
            engine.SetArchiveFlag = false;
            engine.Threads = threads;
            bool wrote = mode == "DELETE";
            // In WAL mode, the first call that names a file commits ten rows to the log and runs a
            // passive checkpoint, which can copy them into the file while it is being read.
            engine.OnProgress = [&](TBackupFile&, std::string const& name, int, bool&) {
                if (wrote || name.empty())
                    return;
                wrote = true;   // in the middle of the database
                EXPECT_EQ(sqlite3_exec(other, (std::string(tenRows) + "; PRAGMA wal_checkpoint(PASSIVE)").c_str(),
                                       nullptr, nullptr, nullptr),
                          SQLITE_OK);
            };
            ASSERT_TRUE(engine.Backup({dir / "data/*.*"}, dir / "db.bck"));
            EXPECT_TRUE(wrote);
            if (mode == "DELETE") {
                // The held transaction commits only after the backup, and must still succeed.
                EXPECT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
            }
            sqlite3_close(other);

            TBackupFile restorer;
            restorer.RestoreFullPath = false;
            ASSERT_TRUE(restorer.Restore(dir / "db.bck", dir / "out"));
            // The restored file is byte-identical to the file at rest and holds exactly the 20000
            // original rows.
            EXPECT_TRUE(readFile(dir.path() / "out/year.db") == atRest);
            sqlite3* copy = openDb(dir / "out/year.db");
            EXPECT_EQ(scalar(copy, "PRAGMA integrity_check"), "ok");
            EXPECT_EQ(scalar(copy, "SELECT count(*) FROM t"), "20000");
            sqlite3_close(copy);
        }
    }
}

// A database whose log holds commits its file does not yet have: the list, the header's total and
// the progress count the snapshot that is stored, not the smaller file. With nobody reading an
// older state the log is moved into the file and the file read in place (no temporary copy);
// with a reader on an older state the snapshot is a copy.
TEST(LiveDatabase, CountedAsTheSnapshotThatIsStored)
{
    for (bool olderReader : {false, true}) {
        SCOPED_TRACE(olderReader ? "a reader on an older state" : "nobody reading");
        TempDir dir;
        std::string const dbPath = dir / "data/year.db";
        fs::create_directories(dir.path() / "data");
        sqlite3* w = openDb(dbPath);
        char const* const rows = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 150)"
                                 " INSERT INTO t(pad) SELECT hex(randomblob(500)) FROM n";
        // With automatic checkpoints off, every commit stays in the log, so the database file lags
        // behind.
        ASSERT_EQ(sqlite3_exec(w, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
                                  "CREATE TABLE t(id INTEGER PRIMARY KEY, pad TEXT)", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(w, rows, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3* r = openDb(dbPath);
        // The reader's open transaction holds the 150-row state, so the log cannot be fully moved
        // into the file.
        if (olderReader) {
            ASSERT_EQ(sqlite3_exec(r, "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
            ASSERT_EQ(scalar(r, "SELECT count(*) FROM t"), "150");
        }
        ASSERT_EQ(sqlite3_exec(w, rows, nullptr, nullptr, nullptr), SQLITE_OK);
        // The size is taken after the second batch, which exists only in the log.
        auto const onDisk = int64_t(fs::file_size(dbPath));

        TBackupFile engine;
        engine.SetArchiveFlag = false;
        engine.SaveFileID = true;
        std::vector<int> percents;
        engine.OnProgress = [&](TBackupFile&, std::string const& name, int pct, bool&) {
            if (name == dbPath)
                percents.push_back(pct);
        };
        ASSERT_TRUE(engine.Backup({dbPath}, dir / "db.bck")) << engine.ErrorCode();

        std::vector<TArchiveEntry> entries;
        TBackupFile reader;
        ASSERT_TRUE(reader.ReadEntries(dir / "db.bck", entries));
        ASSERT_EQ(entries.size(), 1u);
        int64_t const stored = entries[0].size;
        // The stored snapshot is larger than the file on disk because it includes the log's
        // commits.
        EXPECT_GT(stored, onDisk);
        std::vector<std::string> list;
        reader.ReadArchiveInfo(dir / "db.bck", &list);
        ASSERT_EQ(list.size(), 1u);
        // The info line ends with "=" and the stored size. The header total counts those bytes
        // plus the line's length plus 2.
        EXPECT_TRUE(list[0].ends_with("=" + std::to_string(stored))) << list[0];
        EXPECT_EQ(reader.TotalBytes(), stored + int64_t(list[0].size() + 2));
        EXPECT_EQ(engine.TotalBytes(), reader.TotalBytes());
        EXPECT_GE(engine.CompressionRate(), 0);
        EXPECT_LT(engine.CompressionRate(), 100);
        ASSERT_GE(percents.size(), 2u);
        // The database's progress starts below 100 and ends at 100, measured against the stored
        // size.
        EXPECT_LT(percents.front(), 100);
        EXPECT_EQ(percents.back(), 100);

        TBackupFile restorer;
        restorer.RestoreFullPath = false;
        ASSERT_TRUE(restorer.Restore(dir / "db.bck", dir / "out"));
        EXPECT_EQ(int64_t(fs::file_size(dir.path() / "out/year.db")), stored);
        sqlite3* copy = openDb(dir / "out/year.db");
        EXPECT_EQ(scalar(copy, "PRAGMA integrity_check"), "ok");
        // The snapshot holds both 150-row batches.
        EXPECT_EQ(scalar(copy, "SELECT count(*) FROM t"), "300");
        sqlite3_close(copy);

        if (!olderReader) {
            // Read in place: a backup needs no room in the temporary folder.
            std::string const oldTmp = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
            // TMPDIR points at a missing folder, and another batch goes into the log. The backup
            // succeeds only if the file is read in place with no temporary copy.
            setenv("TMPDIR", (dir / "missing").c_str(), 1);
            ASSERT_EQ(sqlite3_exec(w, rows, nullptr, nullptr, nullptr), SQLITE_OK);
            TBackupFile noTemp;
            noTemp.SetArchiveFlag = false;
            bool const ok = noTemp.Backup({dbPath}, dir / "again.bck");
            oldTmp.empty() ? unsetenv("TMPDIR") : setenv("TMPDIR", oldTmp.c_str(), 1);
            EXPECT_TRUE(ok) << noTemp.ErrorCode();
        }
        sqlite3_close(r);
        sqlite3_close(w);
    }
}
