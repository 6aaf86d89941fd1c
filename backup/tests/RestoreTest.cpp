// Restore: the modes, where names land, what is refused, and damaged or hostile archives.

#include "ArchiveFormat.h"
#include "ArchiveTestKit.h"
#include "BackupFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>
#include <sstream>
#include <unistd.h>
#include <zlib.h>

using namespace orbalt::backup;
using namespace orbalt::backup::test;

namespace {

// DOS date-time value written as the stamp of every entry these tests build; restored files are
// expected to carry kArchivedTime, the local-time form of the same moment.
uint32_t const kArchivedStamp = 0x526428C4;   // 2021-03-04 05:06:08
int64_t const kArchivedTime = localTime(2021, 3, 4, 5, 6, 8);

// Builds in memory an archive with the title "t" and one entry holding `data` under the stored
// name `name`. The header gets the data size and a count of one, then the end mark closes the
// archive.
std::string oneFileArchive(std::string const& name, std::string const& data = "archived")
{
    ArchiveBytes a;
    a.header("t", int32_t(data.size()), 1).file(name, kArchivedStamp, data).endMark();
    return a.bytes();
}

// Collects every error code passed to OnError and counts OnProgress calls, so a test can check
// what was reported and that no work began.
struct Recorder {
    std::vector<int> errors;
    int progressCalls = 0;
    void attach(TBackupFile& e)
    {
        // Both handlers capture `this`, so the Recorder must stay alive for as long as the engine
        // can raise events.
        e.OnError = [this](TBackupFile&, int code, std::string const&) { errors.push_back(code); };
        e.OnProgress = [this](TBackupFile&, std::string const&, int, bool&) { ++progressCalls; };
    }
};

// Every regular file and link under root, relative.
std::set<std::string> listTree(fs::path const& root)
{
    // Directories are left out, but a link to a directory is kept. is_directory follows the link,
    // while is_symlink does not. The iterator does not descend into linked directories by default,
    // so their contents are not listed.
    std::set<std::string> out;
    for (auto const& e : fs::recursive_directory_iterator(root))
        if (!e.is_directory() || e.is_symlink())
            out.insert(fs::relative(e.path(), root).string());
    return out;
}

} // namespace

// Where the restore target stands before the restore: absent, or carrying a stamp before, equal
// to, or after the archived one.
enum class Existing { Missing, Older, Same, Newer };

struct ModeCase {
    TRestoreMode mode;
    Existing existing;
    // Whether the archived data is expected to replace or create the target.
    bool restored;
};

class RestoreModes : public ::testing::TestWithParam<ModeCase> {};

TEST_P(RestoreModes, DecideByTheTargetsStamp)
{
    auto const c = GetParam();
    TempDir dir;
    // With RestoreFullPath off, only the last part of the stored name is kept, so "c:\data\f.txt"
    // lands as out/f.txt.
    std::string const target = dir / "out/f.txt";
    writeFile(dir.path() / "a.bck", oneFileArchive("c:\\data\\f.txt"));
    if (c.existing != Existing::Missing) {
        writeFile(target, "old");
        // Older sits 2 seconds before the archived time and Newer 2 seconds after. Same is 1
        // second after, which stays within one DOS stamp, so rmNewer must treat it as not newer.
        int64_t t = c.existing == Existing::Older ? kArchivedTime - 2
            : c.existing == Existing::Same        ? kArchivedTime + 1   // same 2-second stamp
                                                  : kArchivedTime + 2;
        setModified(target, t);
    }
    TBackupFile engine;
    engine.RestoreMode = c.mode;
    engine.RestoreFullPath = false;
    ASSERT_TRUE(engine.Restore(dir / "a.bck", dir / "out"));
    EXPECT_EQ(engine.FilesProcessed(), c.restored ? 1 : 0);
    // Restored targets hold the archive data. Targets that are skipped keep "old", or stay absent
    // (read as "") when they were missing.
    std::string const want = c.restored ? "archived" : c.existing == Existing::Missing ? "" : "old";
    EXPECT_EQ(fs::exists(target) ? readFile(target) : "", want);
    if (c.restored) {
        // A restored file takes the archived modification time, not the time of the restore.
        EXPECT_EQ(modified(target), kArchivedTime);
    }
}

// The table reads as follows. rmAll always writes. rmNoOverwrite writes only missing targets.
// rmNewer writes missing or older targets. rmExisting writes only targets that are present.
// rmExistingNewer writes only targets that are present and older.
INSTANTIATE_TEST_SUITE_P(
    Table, RestoreModes,
    ::testing::Values(ModeCase{TRestoreMode::rmAll, Existing::Missing, true}, ModeCase{TRestoreMode::rmAll, Existing::Newer, true},
                      ModeCase{TRestoreMode::rmNoOverwrite, Existing::Missing, true},
                      ModeCase{TRestoreMode::rmNoOverwrite, Existing::Older, false},
                      ModeCase{TRestoreMode::rmNewer, Existing::Missing, true}, ModeCase{TRestoreMode::rmNewer, Existing::Older, true},
                      ModeCase{TRestoreMode::rmNewer, Existing::Same, false}, ModeCase{TRestoreMode::rmNewer, Existing::Newer, false},
                      ModeCase{TRestoreMode::rmExisting, Existing::Missing, false},
                      ModeCase{TRestoreMode::rmExisting, Existing::Newer, true},
                      ModeCase{TRestoreMode::rmExistingNewer, Existing::Missing, false},
                      ModeCase{TRestoreMode::rmExistingNewer, Existing::Older, true},
                      ModeCase{TRestoreMode::rmExistingNewer, Existing::Same, false},
                      ModeCase{TRestoreMode::rmExistingNewer, Existing::Newer, false}));

// A stored name and the relative path where it must appear under the restore folder, with full
// paths on or off.
struct MappingCase {
    char const* stored;
    bool fullPath;
    char const* expected;   // below the restore folder
};

class RestoreMapping : public ::testing::TestWithParam<MappingCase> {};

TEST_P(RestoreMapping, NamesLandBelowTheFolder)
{
    auto const c = GetParam();
    TempDir dir;
    writeFile(dir.path() / "a.bck", oneFileArchive(c.stored));
    TBackupFile engine;
    engine.RestoreFullPath = c.fullPath;
    ASSERT_TRUE(engine.Restore(dir / "a.bck", dir / "R")) << engine.ErrorCode();
    // The set must hold exactly the expected name, so nothing else may be created as a file or
    // link.
    EXPECT_EQ(listTree(dir.path() / "R"), std::set<std::string>{c.expected});
}

// Drive letters, leading slashes and the double backslash before a server name are dropped. "."
// and empty parts vanish. Without full paths only the last part is kept. "C:/" with forward
// slashes is read as a drive name as well.
INSTANTIATE_TEST_SUITE_P(Table, RestoreMapping,
                         ::testing::Values(MappingCase{"c:\\data\\a\\x.db", true, "data/a/x.db"},
                                           MappingCase{"c:\\data\\a\\x.db", false, "x.db"},
                                           MappingCase{"C:/data/a/x.db", true, "data/a/x.db"},
                                           MappingCase{"/data/a/x.db", true, "data/a/x.db"},
                                           MappingCase{"/data/a/x.db", false, "x.db"},
                                           MappingCase{"/data/a\\b.txt", true, "data/a\\b.txt"},   // a backslash is a letter here
                                           MappingCase{"\\\\server\\share\\y.txt", true, "server/share/y.txt"},
                                           MappingCase{"/data/./a//x.db", true, "data/a/x.db"}));

TEST(RestoreToStoredPaths, WritesThePathItselfAndRefusesForeignNames)
{
    TempDir dir;
    std::string const target = dir / "orig/sub/f.txt";
    // The stored name is an absolute path under the temp folder, so with no folder it is written
    // at that exact place, creating orig/sub.
    writeFile(dir.path() / "a.bck", oneFileArchive(target));
    TBackupFile engine;
    // An empty folder means every file goes to the path stored in the archive.
    ASSERT_TRUE(engine.Restore(dir / "a.bck", ""));
    EXPECT_EQ(readFile(target), "archived");

    // The same engine is reused. A name with a drive letter has no place on this system when
    // restoring to stored paths, so it is refused and reported exactly once.
    writeFile(dir.path() / "w.bck", oneFileArchive("c:\\data\\f.txt"));
    Recorder r;
    r.attach(engine);
    EXPECT_FALSE(engine.Restore(dir / "w.bck", ""));
    EXPECT_EQ(engine.ErrorCode(), beRefusedName);
    EXPECT_EQ(r.errors, std::vector<int>{beRefusedName});
}

TEST(RestoreMissingArchive, ReturnsFalseAndSaysNothing)
{
    TempDir dir;
    TBackupFile engine;
    Recorder r;
    r.attach(engine);
    // An archive that cannot be found fails without an error code or event, and the destination
    // folder must not have been created.
    EXPECT_FALSE(engine.Restore(dir / "nope.bck", dir / "out"));
    EXPECT_EQ(engine.ErrorCode(), 0);
    EXPECT_TRUE(r.errors.empty());
    EXPECT_EQ(r.progressCalls, 0);
    EXPECT_FALSE(fs::exists(dir.path() / "out"));
}

struct Hostile {
    char const* stored;
    bool fullPath;
    // When set, the name is appended to an absolute path below in/sub, and the archive is restored
    // with no folder.
    bool storedPaths;   // restore to the stored paths, no folder
};

class TraversalRefused : public ::testing::TestWithParam<Hostile> {};

TEST_P(TraversalRefused, NothingOutsideIsTouched)
{
    auto const c = GetParam();
    TempDir dir;
    std::string name = c.stored;
    if (c.storedPaths)
        name = dir / "in/sub" + name;
    ArchiveBytes a;
    // A harmless entry comes first, so the refused name is not the archive's only entry.
    a.header("t", 8, 2).file(c.storedPaths ? dir / "in/ok.txt" : "c:\\ok.txt", kArchivedStamp, "fine");
    a.file(name, kArchivedStamp, "EVIL").endMark();
    a.save(dir.path() / "h.bck");
    // The folders exist so that the climbing names start from a real place.
    fs::create_directories(dir.path() / "in/sub");

    TBackupFile engine;
    engine.RestoreFullPath = c.fullPath;
    Recorder r;
    r.attach(engine);
    EXPECT_FALSE(engine.Restore(dir / "h.bck", c.storedPaths ? "" : dir / "in/sub"));
    EXPECT_EQ(engine.ErrorCode(), beRefusedName);
    EXPECT_EQ(r.errors, std::vector<int>{beRefusedName});
    // Every regular file anywhere under the temp folder is checked, including the archive itself,
    // whose full bytes never equal "EVIL".
    for (auto const& e : fs::recursive_directory_iterator(dir.path())) {
        if (e.is_regular_file()) {
            EXPECT_NE(readFile(e.path()), "EVIL") << e.path();
        }
    }
}

// The cases climb with slashes or backslashes, after a drive, past the stored folders with and
// without full paths, and through an absolute stored path. One name reduces to ".." as its last
// part.
INSTANTIATE_TEST_SUITE_P(Table, TraversalRefused,
                         ::testing::Values(Hostile{"../evil.txt", true, false}, Hostile{"..\\..\\evil.txt", true, false},
                                           Hostile{"c:\\..\\..\\evil.txt", true, false},
                                           Hostile{"/data/../../../evil.txt", true, false},
                                           Hostile{"/data/../../../evil.txt", false, false},
                                           Hostile{"c:\\data\\..", false, false},
                                           Hostile{"/../../evil.txt", false, true}));

TEST(RestoreLinks, ALinkInTheTargetTreeIsNotFollowed)
{
    TempDir dir;
    fs::create_directories(dir.path() / "outside");
    fs::create_directories(dir.path() / "R");
    // R/data is a link to a folder outside R, and R/victim.txt is a link to a file outside R.
    fs::create_directory_symlink(dir.path() / "outside", dir.path() / "R/data");
    writeFile(dir.path() / "outside/victim.txt", "precious");
    fs::create_symlink(dir.path() / "outside/victim.txt", dir.path() / "R/victim.txt");

    struct Case {
        char const* stored;
        bool fullPath;
    } const cases[] = {{"c:\\data\\x.txt", true}, {"c:\\victim.txt", false}};
    for (auto const& c : cases) {
        writeFile(dir.path() / "l.bck", oneFileArchive(c.stored, "EVIL"));
        TBackupFile engine;
        engine.RestoreFullPath = c.fullPath;
        EXPECT_FALSE(engine.Restore(dir / "l.bck", dir / "R")) << c.stored;
        EXPECT_EQ(engine.ErrorCode(), beRefusedName) << c.stored;
    }
    // The outside folder still holds only its own file, with its contents unchanged.
    EXPECT_EQ(listTree(dir.path() / "outside"), std::set<std::string>{"victim.txt"});
    EXPECT_EQ(readFile(dir.path() / "outside/victim.txt"), "precious");
}

TEST(RestoreLinks, AHardLinkedTargetIsReplacedNotWrittenThrough)
{
    TempDir dir;
    writeFile(dir.path() / "outside/victim.txt", "precious");
    fs::create_directories(dir.path() / "R");
    // R/f.txt and outside/victim.txt share one file. Writing into it in place would change both
    // names.
    fs::create_hard_link(dir.path() / "outside/victim.txt", dir.path() / "R/f.txt");
    writeFile(dir.path() / "l.bck", oneFileArchive("c:\\f.txt", "restored"));
    TBackupFile engine;
    engine.RestoreFullPath = false;
    ASSERT_TRUE(engine.Restore(dir / "l.bck", dir / "R"));
    EXPECT_EQ(readFile(dir.path() / "R/f.txt"), "restored");
    // The hard-linked file must be replaced by a new one, so the other name keeps its data.
    EXPECT_EQ(readFile(dir.path() / "outside/victim.txt"), "precious");
}

TEST(RestoreHandlers, RenameVetoAndStreamAccess)
{
    TempDir dir;
    ArchiveBytes a;
    a.header("t", 6, 2).file("c:\\keep.txt", kArchivedStamp, "keep").file("c:\\skip.txt", kArchivedStamp, "skip").endMark();
    a.save(dir.path() / "a.bck");
    TBackupFile engine;
    engine.RestoreFullPath = false;
    std::vector<int32_t> stamps;
    // Receives the stored name by reference, along with the stamp and a veto flag. An absolute new
    // name sends the file outside the restore folder entirely.
    engine.OnRestoreFile = [&](TBackupFile&, std::string& name, int32_t fa, bool& doRestore) {
        stamps.push_back(fa);
        if (name.ends_with("skip.txt"))
            doRestore = false;
        else
            name = dir / "renamed/kept.txt";
    };
    // Runs with the open output stream after the data is written, so whatever it writes is
    // appended to the restored file.
    engine.OnFileRestored = [](TBackupFile&, std::string&, std::ostream& s) { s << "+tail"; };
    ASSERT_TRUE(engine.Restore(dir / "a.bck", dir / "R"));
    // Only the file that was not vetoed counts as processed.
    EXPECT_EQ(engine.FilesProcessed(), 1);
    // The handler sees both entries, including the one it then vetoes.
    EXPECT_EQ(stamps, (std::vector<int32_t>{int32_t(kArchivedStamp), int32_t(kArchivedStamp)}));
    EXPECT_EQ(readFile(dir.path() / "renamed/kept.txt"), "keep+tail");
    // The stamp survives the handler's extra write, so it must be set after OnFileRestored runs.
    EXPECT_EQ(modified(dir.path() / "renamed/kept.txt"), kArchivedTime);
    // No file went to R, so the folder is never made.
    EXPECT_FALSE(fs::exists(dir.path() / "R"));
}

// A valid archive to damage: two files, one compressed at level 1 so a zlib stream is inside.
class DamagedArchive : public ::testing::Test {
protected:
    void SetUp() override
    {
        // At 20000 bytes, a.txt needs more than one 16384-byte block.
        writeFile(m_dir.path() / "src/a.txt", textBytes(20000, 1));
        writeFile(m_dir.path() / "src/b.txt", textBytes(3000, 2));
        TBackupFile engine;
        // Per the note in the first test, this adds a file-list entry ahead of the files, which is
        // skipped on restore.
        engine.SaveFileID = true;
        engine.SetArchiveFlag = false;
        ASSERT_TRUE(engine.Backup({m_dir / "src/*.*"}, m_dir / "good.bck"));
        m_good = readFile(m_dir.path() / "good.bck");
        // Records the title and the offset and length of each block, so the tests can damage exact
        // fields.
        m_layout = walkArchive(m_dir / "good.bck");
        ASSERT_TRUE(m_layout.complete);
    }

    // Restores `bytes`; returns the error code, checks it was reported once and nothing crashed.
    int restoreCode(std::string const& bytes, bool restoring = true)
    {
        writeFile(m_dir.path() / "bad.bck", bytes);
        TBackupFile engine;
        Recorder r;
        r.attach(engine);
        if (!restoring)
            engine.OnRestoreFile = [](TBackupFile&, std::string&, int32_t, bool& doRestore) { doRestore = false; };
        bool ok = engine.Restore(m_dir / "bad.bck", m_dir / "out");
        EXPECT_EQ(ok, engine.ErrorCode() == 0);
        EXPECT_EQ(r.errors.size(), ok ? 0u : 1u);
        EXPECT_FALSE(engine.Busy());
        return engine.ErrorCode();
    }

    // Writes v as four little-endian bytes at `at`; for example, -1 becomes FF FF FF FF. The
    // caller must leave at least four bytes from `at` onward.
    static std::string withLE32(std::string s, size_t at, int32_t v)
    {
        for (int i = 0; i < 4; ++i)
            s[at + i] = char(uint32_t(v) >> (8 * i));
        return s;
    }

    TempDir m_dir;
    std::string m_good;
    ArchiveLayout m_layout;
};

TEST_F(DamagedArchive, TruncationsAndBadFieldsGiveTheirCodes)
{
    // The title is stored as a 4-byte length followed by its bytes. Eight more header bytes come
    // before the first entry, so a 5-byte title gives titleEnd 9 and firstEntry 17.
    size_t const titleEnd = 4 + m_layout.title.size();
    size_t const firstEntry = titleEnd + 8;
    size_t const firstBlock = size_t(m_layout.blocks.front().offset);
    // Blocks longer than 100 bytes are taken as compressed data.
    auto const compressed = std::find_if(m_layout.blocks.begin(), m_layout.blocks.end(),
                                         [](auto const& b) { return b.length > 100; });
    ASSERT_NE(compressed, m_layout.blocks.end());
    // Skips the block's 4-byte length field, so zpos is the first byte of the zlib stream.
    size_t const zpos = size_t(compressed->offset) + 4;

    std::string badZlib = m_good;
    // Inverting bytes 10 to 29 of the stream corrupts it while keeping its length. The block is
    // over 100 bytes long, so every inverted byte lies inside the stream.
    for (size_t i = zpos + 10; i < zpos + 30; ++i)
        badZlib[i] = char(~badZlib[i]);
    // The first entry is the file list, never restored (skipped); the second is restored.
    std::string badMarkSkipped = m_good, badMarkRestored = m_good;
    // Overwrites a byte four places before a block's length, where each segment mark begins.
    badMarkSkipped[firstBlock - 4] = 'X';
    badMarkRestored[size_t(m_layout.blocks[1].offset) - 4] = 'X';

    struct Case {
        char const* what;
        std::string bytes;
        int code;
    } const cases[] = {
        {"empty file", "", beCannotReadArchive},
        {"cut in the title length", m_good.substr(0, 2), beCannotReadArchive},
        {"cut in the header", m_good.substr(0, titleEnd + 3), beCannotReadArchive},
        {"negative title length", withLE32(m_good, 0, -1), beCannotReadArchive},
        {"huge title length", withLE32(m_good, 0, 0x7FFFFFFF), beCannotReadArchive},
        {"no entries, no end mark", m_good.substr(0, firstEntry), beInvalidArchive},
        {"cut in a name", m_good.substr(0, firstEntry + 6), beInvalidArchive},
        {"negative name length", withLE32(m_good, firstEntry, -5), beInvalidArchive},
        {"huge name length", withLE32(m_good, firstEntry, 1000000000), beInvalidArchive},
        {"cut in a block", m_good.substr(0, zpos + 5), beInvalidArchive},
        {"end mark missing", m_good.substr(0, m_good.size() - 4), beInvalidArchive},
        {"block too long", withLE32(m_good, firstBlock, 16385), beInvalidArchive},
        {"stored block too long", withLE32(m_good, firstBlock, -16385), beInvalidArchive},
        {"most negative length", withLE32(m_good, firstBlock, INT32_MIN), beInvalidArchive},
        {"no segment mark, skipped entry", badMarkSkipped, beInvalidArchive},
        {"no segment mark, restored entry", badMarkRestored, beInvalidArchive},
        {"bad zlib stream", badZlib, beCompression},
    };
    for (auto const& c : cases)
        EXPECT_EQ(restoreCode(c.bytes), c.code) << c.what;
    // Even with every file vetoed, the damaged mark in the entry that would be restored is still
    // caught.
    EXPECT_EQ(restoreCode(badMarkRestored, false), beInvalidArchive);
    // The undamaged bytes restore cleanly, so each failure above comes from its own edit.
    EXPECT_EQ(restoreCode(m_good), 0);
}

TEST_F(DamagedArchive, BlockInflatingBeyondAChunkIsACompressionError)
{
    std::string zeros(20000, '\0');
    uLongf size = compressBound(uLong(zeros.size()));
    std::string z(size, '\0');
    // 20000 zero bytes compress to a short stream, so the block's length field is legal but its
    // data inflates past 16384 bytes.
    ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(z.data()), &size, reinterpret_cast<Bytef const*>(zeros.data()),
                        uLong(zeros.size()), 9),
              Z_OK);
    z.resize(size);
    ArchiveBytes a;
    // Builds the entry by hand with a mark, a length, raw zlib bytes and a segment end, so no real
    // writer splits the data.
    a.header("t", 1, 1).entry("c:\\z.bin", kArchivedStamp).mark().le32(int32_t(z.size())).raw(z).endSegment().endMark();
    EXPECT_EQ(restoreCode(a.bytes()), beCompression);
}

TEST_F(DamagedArchive, VolumeRecordsMustCountUp)
{
    // Each record is wrong in its own way: a number that does not move past the first volume, a
    // number that jumps, letters, and one digit too many.
    for (char const* record : {"NEXT:DISK001", "NEXT:DISK005", "NEXT:DISKabc", "NEXT:DISK0002"}) {
        ArchiveBytes a;
        a.header("t", 1, 1).file("c:\\x.txt", kArchivedStamp, "x").le32(int32_t(strlen(record))).raw(record);
        a.mark().endSegment().endMark();
        // Writes the archive minus its 13-byte header (4 + 1 for the title "t", plus 8) as
        // bad.002. The volume file therefore exists, and only the record itself can be at fault.
        writeFile(m_dir.path() / "bad.002", a.bytes().substr(4 + 1 + 8));   // a volume that exists
        EXPECT_EQ(restoreCode(a.bytes()), beInvalidArchive) << record;
    }
}

// Hundreds of mutated archives through the reader: each ends with a code, never a crash, and
// nothing is written outside the restore folder.
TEST_F(DamagedArchive, MutatedArchivesEndCleanly)
{
    // A fixed seed makes every run apply the same mutations.
    std::mt19937 rng(20240601);
    std::set<int> const allowed = {0, beCannotReadFile, beCannotReadArchive, beInvalidArchive, beCompression, beRefusedName};
    int restoredSome = 0;
    for (int round = 0; round < 300; ++round) {
        std::string bytes = m_good;
        int const edits = 1 + int(rng() % 4);
        for (int e = 0; e < edits && !bytes.empty(); ++e) {
            size_t at = rng() % bytes.size();
            // Five kinds of edit: overwrite a byte, cut the file, insert 1 to 8 copies of a byte,
            // write an extreme 32-bit value, or erase up to 16 bytes.
            switch (rng() % 5) {
            case 0: bytes[at] = char(rng()); break;
            case 1: bytes.resize(at); break;
            case 2: bytes.insert(at, 1 + rng() % 8, char(rng())); break;
            case 3:
                if (at + 4 <= bytes.size()) {
                    // Values at and just past the block-length limits and at the int32 bounds,
                    // plus 0, ±1 and a small length.
                    static int32_t const extremes[] = {0, -1, 1, 16384, 16385, -16384, -16385, INT32_MAX, INT32_MIN, 12};
                    bytes = withLE32(bytes, at, extremes[rng() % std::size(extremes)]);
                }
                break;
            case 4: bytes.erase(at, std::min<size_t>(bytes.size() - at, 1 + rng() % 16)); break;
            }
        }
        std::istringstream in(bytes);
        TBackupFile engine;
        // With RestoreStream set and kStreamName as the archive name, the engine reads from the
        // stream rather than a file.
        engine.RestoreStream = &in;
        engine.RestoreMode = round % 2 ? TRestoreMode::rmAll : TRestoreMode::rmNoOverwrite;
        // Alternates rmAll and rmNoOverwrite, and turns full paths off every third round.
        engine.RestoreFullPath = round % 3 != 0;
        engine.Restore(TBackupFile::kStreamName, m_dir / "out");
        EXPECT_TRUE(allowed.count(engine.ErrorCode())) << "round " << round << " code " << engine.ErrorCode();
        restoredSome += engine.FilesProcessed() > 0;
        // Each reader gets a fresh stream, because the previous call has consumed its own.
        std::istringstream again(bytes);
        engine.RestoreStream = &again;
        std::vector<std::string> lines;
        engine.ReadArchiveInfo(TBackupFile::kStreamName, &lines);
        // Reading only the archive info may fail as invalid, but with no other code.
        EXPECT_TRUE(engine.ErrorCode() == 0 || engine.ErrorCode() == beInvalidArchive) << "round " << round;
        std::istringstream third(bytes);
        engine.RestoreStream = &third;
        std::vector<TArchiveEntry> entries;
        engine.ReadEntries(TBackupFile::kStreamName, entries);
        EXPECT_TRUE(engine.ErrorCode() == 0 || engine.ErrorCode() == beInvalidArchive || engine.ErrorCode() == beCompression)
            << "round " << round << " code " << engine.ErrorCode();
        // Only these three names may exist at the top of the temp folder. The mutated bytes are
        // read from memory, so no archive file is written here.
        for (auto const& e : fs::directory_iterator(m_dir.path())) {
            std::string n = e.path().filename().string();
            EXPECT_TRUE(n == "src" || n == "out" || n == "good.bck") << "round " << round << ": " << n;
        }
    }
    // More than 30 of the 300 rounds must restore at least one file, so the mutations reach past
    // the header and the entries get exercised.
    EXPECT_GT(restoredSome, 30);   // the mutations leave many archives partly readable
}

TEST(StopWithinABlock, RestoreStopsAndLeavesTheOldFileWhole)
{
    TempDir dir;
    // 10 × 16384 = 163840 bytes, which makes ten full blocks.
    writeFile(dir.path() / "src/big.bin", textBytes(10 * 16384, 9));
    TBackupFile engine;
    engine.SetArchiveFlag = false;
    ASSERT_TRUE(engine.Backup({dir / "src/big.bin"}, dir / "s.bck"));
    writeFile(dir.path() / "R/big.bin", "old contents");
    engine.RestoreFullPath = false;
    int blocks = 0;
    engine.OnProgress = [&](TBackupFile& e, std::string const& name, int, bool&) {
        // Progress calls with an empty name are not counted. Stopping on the second named call
        // leaves exactly two blocks read.
        if (!name.empty() && ++blocks == 2)
            e.Stop();
    };
    // A stop makes Restore return false, but it is not an error, so the code stays 0.
    EXPECT_FALSE(engine.Restore(dir / "s.bck", dir / "R"));
    EXPECT_EQ(engine.ErrorCode(), 0);
    EXPECT_EQ(engine.BytesProcessed(), 2 * 16384);
    // The partial data leaves no extra file behind, and the existing target keeps its old
    // contents.
    EXPECT_EQ(listTree(dir.path() / "R"), std::set<std::string>{"big.bin"});
    EXPECT_EQ(readFile(dir.path() / "R/big.bin"), "old contents");
}

// Restores to the stored paths stay inside the data root: an archive that names anything else
// is refused whole, before its first file is written, and restores below a folder instead.
struct RootCase {
    char const* what;
    // Names starting with "c:" are used as written; any other name is joined to the temp folder.
    std::string stored;   // below the test folder, or as written
    int code;
    // Whether the same archive succeeds when restored below R with full paths.
    bool intoFolder;      // restores below a chosen folder instead
};

class OutsideTheRoot : public ::testing::TestWithParam<RootCase> {};

TEST_P(OutsideTheRoot, IsRefusedWholeAndNothingIsWritten)
{
    auto const c = GetParam();
    TempDir dir;
    std::string const root = dir / "Data";
    writeFile(dir.path() / "victim/precious.txt", "precious");
    writeFile(root + "/1/ok.txt", "current");
    // A link inside the root that points to a folder outside it.
    fs::create_directory_symlink(dir.path() / "victim", root + "/link");
    std::string const stored = c.stored.starts_with("c:") ? c.stored : dir / c.stored;
    ArchiveBytes a;
    // The first file lies inside the root and would overwrite "current". It must stay untouched,
    // so the whole archive is checked before any file is written.
    a.header("t", 12, 2).file(root + "/1/ok.txt", kArchivedStamp, "archived").file(stored, kArchivedStamp, "EVIL").endMark();
    a.save(dir.path() / "h.bck");
    auto const victimBefore = listTree(dir.path() / "victim");
    auto const rootBefore = listTree(root);

    TBackupFile engine;
    engine.RestoreRoot = root;
    std::string text;
    // Keeps the message text of the last error.
    engine.OnError = [&](TBackupFile&, int, std::string const& t) { text = t; };
    EXPECT_FALSE(engine.Restore(dir / "h.bck", ""));
    EXPECT_EQ(engine.ErrorCode(), c.code) << text;
    // The message must name the offending file. A Windows name must appear whole; otherwise the
    // last 9 characters must appear, and "pwned.txt" is exactly 9.
    EXPECT_NE(text.find(stored.starts_with("c:") ? stored : stored.substr(stored.size() - 9)), std::string::npos) << text;
    EXPECT_EQ(engine.FilesProcessed(), 0);
    EXPECT_EQ(listTree(dir.path() / "victim"), victimBefore);
    EXPECT_EQ(readFile(dir.path() / "victim/precious.txt"), "precious");
    EXPECT_EQ(listTree(root), rootBefore);
    EXPECT_EQ(readFile(root + "/1/ok.txt"), "current");

    engine.RestoreFullPath = true;
    // Below a folder, the root no longer limits the names. Climbing out is still refused, and a
    // name that is the root folder itself still fails.
    EXPECT_EQ(engine.Restore(dir / "h.bck", dir / "R"), c.intoFolder) << engine.ErrorCode();
    if (c.intoFolder) {
        EXPECT_EQ(listTree(dir.path() / "R").size(), 2u);
        EXPECT_EQ(listTree(dir.path() / "victim"), victimBefore);
    }
}

// "Data2" shares the root's first characters, so the root must be compared part by part, not as a
// string prefix.
INSTANTIATE_TEST_SUITE_P(
    Table, OutsideTheRoot,
    ::testing::Values(RootCase{"another folder", "victim/pwned.txt", beOutsideRoot, true},
                      RootCase{"a folder whose name begins like the root", "Data2/pwned.txt", beOutsideRoot, true},
                      RootCase{"a Windows name", "c:\\victim\\pwned.txt", beOutsideRoot, true},
                      RootCase{"the root itself", "Data", beOutsideRoot, false},
                      RootCase{"up and out", "Data/1/../../victim/pwned.txt", beRefusedName, false},
                      RootCase{"through a link in the root", "Data/link/pwned.txt", beRefusedName, true}));

TEST(InsideTheRoot, StoredPathsAreRestoredThroughALinkedRoot)
{
    TempDir dir;
    writeFile(dir.path() / "real/1/ok.txt", "current");
    fs::create_directory_symlink(dir.path() / "real", dir.path() / "Data");
    // Stored under the root's real path; the root is given as the link.
    writeFile(dir.path() / "a.bck", oneFileArchive(dir / "real/1/ok.txt"));
    TBackupFile engine;
    engine.RestoreRoot = dir / "Data";
    ASSERT_TRUE(engine.Restore(dir / "a.bck", "")) << engine.ErrorCode();
    EXPECT_EQ(readFile(dir.path() / "real/1/ok.txt"), "archived");
}

TEST(ReadEntries, SizesAndDatesComeFromTheDataAcrossVolumes)
{
    TempDir dir;
    writeFile(dir.path() / "src/big.bin", randomBytes(40000, 7));
    writeFile(dir.path() / "src/small.txt", textBytes(3000, 8));
    setModified(dir.path() / "src/big.bin", kArchivedTime);
    TBackupFile engine;
    engine.SetArchiveFlag = false;
    engine.SaveFileID = true;
    // A volume limit barely above the margin forces several volumes, and v.003 proves there are at
    // least three.
    engine.MaxSize = format::kVolumeMargin + 200;
    ASSERT_TRUE(engine.Backup({dir / "src/*.*"}, dir / "v.bck"));
    ASSERT_TRUE(fs::exists(dir.path() / "v.003"));
    std::vector<TArchiveEntry> entries;
    // Sizes come from the data of each entry, so big.bin's 40000 bytes must be summed across the
    // volumes it spans.
    ASSERT_TRUE(engine.ReadEntries(dir / "v.bck", entries)) << engine.ErrorCode();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, dir / "src/big.bin");
    EXPECT_EQ(entries[0].size, 40000);
    // The source was stamped with kArchivedTime, so its stored DOS stamp must equal
    // kArchivedStamp.
    EXPECT_EQ(entries[0].dosStamp, kArchivedStamp);
    EXPECT_EQ(entries[1].size, 3000);
}

// A plain file where a folder must be made keeps out only the files below it; the files before
// and after it are restored and the one skipped is named.
TEST(BlockedFolder, SkipsTheFileAndRestoresTheRest)
{
    struct Case {
        char const* what;
        bool intoFolder;
    } const cases[] = {{"stored paths inside the root", false}, {"below a folder with full paths", true}};
    for (auto const& c : cases) {
        TempDir dir;
        std::string const root = dir / "Data";
        fs::create_directories(root);
        ArchiveBytes a;
        a.header("t", 9, 3)
            .file(root + "/a.txt", kArchivedStamp, "one")
            .file(root + "/1/b.txt", kArchivedStamp, "two")
            .file(root + "/c.txt", kArchivedStamp, "six")
            .endMark();
        a.save(dir.path() / "b.bck");
        // relative_path drops the leading "/", so below R the root is recreated as R/<root without
        // its leading slash>.
        fs::path const base = c.intoFolder ? dir.path() / "R" / fs::path(root).relative_path() : fs::path(root);
        // A plain file named "1" sits where b.txt's folder would have to be made.
        writeFile(base / "1", "a file, not a folder");

        TBackupFile engine;
        engine.RestoreRoot = root;
        engine.RestoreFullPath = c.intoFolder;
        Recorder rec;
        rec.attach(engine);
        EXPECT_TRUE(engine.Restore(dir / "b.bck", c.intoFolder ? dir / "R" : "")) << c.what;
        EXPECT_EQ(engine.ErrorCode(), 0) << c.what;
        EXPECT_TRUE(rec.errors.empty()) << c.what;
        // a.txt and c.txt are restored on either side of the blocked b.txt; the blocked file is
        // reported only in SkippedFiles, not as an error.
        EXPECT_EQ(engine.FilesProcessed(), 2) << c.what;
        EXPECT_EQ(readFile(base / "a.txt"), "one") << c.what;
        EXPECT_EQ(readFile(base / "c.txt"), "six") << c.what;
        EXPECT_EQ(readFile(base / "1"), "a file, not a folder") << c.what;
        EXPECT_EQ(engine.SkippedFiles(),
                  std::vector<std::string>{(base / "1/b.txt").string() + " (a file stands where its folder must be)"})
            << c.what;

        // The next restore starts with nothing skipped.
        fs::remove(base / "1");
        // The same engine restores again after the block is gone. SkippedFiles is cleared at the
        // start of each restore, so it is now empty.
        EXPECT_TRUE(engine.Restore(dir / "b.bck", c.intoFolder ? dir / "R" : "")) << c.what;
        EXPECT_TRUE(engine.SkippedFiles().empty()) << c.what;
        EXPECT_EQ(readFile(base / "1/b.txt"), "two") << c.what;
    }
}
