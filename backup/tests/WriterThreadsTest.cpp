// The writer with its reading and compressing threads against the writer that does everything on
// the caller's thread: the same bytes for every tree and level, and the same end for every failure
// (a read failing in the middle of a file, a full disk, a stop), without hanging.

#include "ArchiveFormat.h"
#include "ArchiveTestKit.h"
#include "BackupFile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <dlfcn.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace orbalt::backup;
using namespace orbalt::backup::test;

namespace {

// A failing disk under one file: reads of that file give EIO from byte g_failAt on. Armed by
// inode so that every other read of the process goes through untouched.
std::atomic<ino_t> g_failInode{0};
// The offset in the armed file from which reads fail. Reads before it are cut short to end exactly
// there.
std::atomic<off_t> g_failAt{0};

} // namespace

// Replaces the process's read and finds the next definition through dlsym(RTLD_NEXT). Only calls
// that go through the symbol read are affected.
extern "C" ssize_t read(int fd, void* buf, size_t n)
{
    using Read = ssize_t (*)(int, void*, size_t);
    static Read const real = reinterpret_cast<Read>(dlsym(RTLD_NEXT, "read"));
    struct stat st;
    // Each read on an armed process pays one fstat to compare the inode. Other files go straight
    // to the real read.
    if (g_failInode == 0 || fstat(fd, &st) != 0 || st.st_ino != g_failInode)
        return real(fd, buf, n);
    off_t const at = lseek(fd, 0, SEEK_CUR);
    if (at >= g_failAt) {
        errno = EIO;
        return -1;
    }
    // Example: with g_failAt = 37 × kChunk + 11, a kChunk read at offset 37 × kChunk returns 11
    // bytes, and the next read fails with EIO.
    return real(fd, buf, std::min(n, size_t(g_failAt - at)));
}

namespace {

// One run's outcome: its result, its error code, the texts passed to OnError, and the bytes of
// each volume file found.
struct Volumes {
    bool result = false;
    int error = 0;
    std::vector<std::string> reported;
    std::vector<std::string> bytes;   // each volume
};

struct Settings {
    TCompressionLevel level = TCompressionLevel::clFastest;
    int32_t maxSize = 0;
    std::string archive = "a.bck";
    std::function<void(TBackupFile&)> adjust;
};

// Runs one backup of src with the given thread count. The archive is named "t<threads>a.bck" in
// dir, or the absolute path is used as it stands.
Volumes backup(TempDir const& dir, int threads, Settings const& s)
{
    TBackupFile engine;
    engine.BackupTitle = "T";
    engine.SetArchiveFlag = false;
    engine.CompressionLevel = s.level;
    engine.MaxSize = s.maxSize;
    engine.Threads = threads;
    Volumes v;
    engine.OnError = [&](TBackupFile&, int, std::string const& text) { v.reported.push_back(text); };
    if (s.adjust)
        s.adjust(engine);
    std::string const archive = s.archive.starts_with('/') ? s.archive : dir / ("t" + std::to_string(threads) + s.archive);
    v.result = engine.Backup({dir / "src/*.* /s"}, archive);
    v.error = engine.ErrorCode();
    // Volume 1 is always tried, then volumes 2, 3 and so on while they exist. A target that is not
    // a regular file, such as /dev/full, yields no bytes.
    for (int n = 1; n == 1 || fs::exists(format::volumeName(archive, n)); ++n) {
        std::string const path = n == 1 ? archive : format::volumeName(archive, n);
        if (fs::is_regular_file(path))
            v.bytes.push_back(readFile(path));
    }
    return v;
}

constexpr int kChunk = format::kChunkSize;

// Bytes before the first block of the first entry: header with title "T", name, date and mark.
int32_t firstBlockAt(std::string const& name) { return 4 + 1 + 8 + 4 + int32_t(name.size()) + 4 + 4; }

struct Tree {
    char const* name;
    std::function<void(TempDir const&)> make;
    std::function<int32_t(TempDir const&)> maxSize;   // null: one volume
};

std::vector<Tree> const kTrees = {
    {"EmptyFile", [](TempDir const& d) { writeFile(d / "src/empty.txt", ""); }, nullptr},
    {"OneChunk", [](TempDir const& d) { writeFile(d / "src/one.db", textBytes(kChunk, 1)); }, nullptr},
    {"OneByteOver", [](TempDir const& d) { writeFile(d / "src/over.db", textBytes(kChunk + 1, 2)); }, nullptr},
    {"ManySmallFiles",
     [](TempDir const& d) {
         for (int i = 0; i < 300; ++i) {
             std::string const rel = "src/f" + std::to_string(i % 7) + "/n" + std::to_string(i) + ".txt";
             // Sizes are i × 977 mod 40000. Every fourth file (i % 4 == 0) holds random bytes that
             // do not shrink.
             size_t const size = size_t(i * 977 % 40000);
             writeFile(d / rel, i % 4 ? textBytes(size, uint32_t(i)) : randomBytes(size, uint32_t(i)));
         }
         writeFile(d / "src/big.db", textBytes(40 * kChunk + 5, 3));
     },
     nullptr},
    // Stored blocks of 4 + 16384 bytes: the third block would start exactly at the volume limit.
    {"VolumeLimitAtABlock",
     [](TempDir const& d) { writeFile(d / "src/noise.bin", randomBytes(7 * kChunk + 100, 4)); },
     [](TempDir const& d) { return firstBlockAt(d / "src/noise.bin") + 2 * (kChunk + 4) + format::kVolumeMargin; }},
    {"VolumeLimitOneByteAfter",
     [](TempDir const& d) { writeFile(d / "src/noise.bin", randomBytes(7 * kChunk + 100, 4)); },
     [](TempDir const& d) { return firstBlockAt(d / "src/noise.bin") + 2 * (kChunk + 4) + format::kVolumeMargin + 1; }},
};

class SameBytes : public ::testing::TestWithParam<Tree> {};

TEST_P(SameBytes, AtEveryLevelWithAnyNumberOfThreads)
{
    TempDir dir;
    GetParam().make(dir);
    Settings s;
    s.maxSize = GetParam().maxSize ? GetParam().maxSize(dir) : 0;
    for (auto level : {TCompressionLevel::clFastest, TCompressionLevel::clNone, TCompressionLevel::clDefault,
                       TCompressionLevel::clMax}) {
        s.level = level;
        Volumes const one = backup(dir, 1, s);
        ASSERT_TRUE(one.result) << "level " << int(level);
        // The one-thread run must give at least one volume, or at least three when a volume size
        // is set.
        ASSERT_GE(one.bytes.size(), s.maxSize ? 3u : 1u);
        for (int threads : {2, 3}) {
            Volumes const many = backup(dir, threads, s);
            EXPECT_TRUE(many.result);
            EXPECT_TRUE(many.bytes == one.bytes) << "level " << int(level) << ", " << threads << " threads";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Trees, SameBytes, ::testing::ValuesIn(kTrees),
                         [](auto const& info) { return std::string(info.param.name); });

TEST(VolumeLimit, TheBlockAtTheLimitGoesToTheNextVolume)
{
    TempDir dir;
    // kTrees[4] is VolumeLimitAtABlock. Its third block would start exactly at the limit, so it
    // must open volume 2.
    kTrees[4].make(dir);
    Settings s;
    s.maxSize = kTrees[4].maxSize(dir);
    ASSERT_TRUE(backup(dir, 2, s).result);
    ArchiveLayout const layout = walkArchive(dir / "t2a.bck");
    ASSERT_TRUE(layout.complete);
    ASSERT_GE(layout.blocks.size(), 3u);
    EXPECT_EQ(layout.blocks[1].volume, 1);
    EXPECT_EQ(layout.blocks[2].volume, 2);
}

struct Failure {
    char const* name;
    int code;
    std::function<Settings(TempDir const&)> arm;
};

class SameFailure : public ::testing::TestWithParam<Failure> {};

TEST_P(SameFailure, EndsAsWithOneThreadAndNothingPassesForWhole)
{
    TempDir dir;
    // More than the writer keeps ahead, before, in and after the file that fails.
    writeFile(dir / "src/a/before.db", textBytes(60 * kChunk, 5));
    writeFile(dir / "src/b/middle.bin", textBytes(90 * kChunk + 7, 6));
    writeFile(dir / "src/c/after.db", randomBytes(60 * kChunk, 7));
    Settings const s = GetParam().arm(dir);

    Volumes const one = backup(dir, 1, s);
    Volumes const many = backup(dir, 2, s);
    // Disarms the failing read before any assertion can end the test, so later tests read
    // normally.
    g_failInode = 0;
    for (Volumes const* v : {&one, &many}) {
        EXPECT_FALSE(v->result);
        EXPECT_EQ(v->error, GetParam().code);
        // A zero code means no report; any other code means exactly one report.
        ASSERT_EQ(v->reported.size(), GetParam().code ? 1u : 0u);
    }
    EXPECT_EQ(many.reported, one.reported);
    EXPECT_TRUE(many.bytes == one.bytes) << "the partial archives differ";
    // Skipped when no archive bytes were read, as with /dev/full. Otherwise both partial archives
    // must be incomplete.
    if (!one.bytes.empty()) {
        EXPECT_FALSE(walkArchive(dir / "t1a.bck").complete);
        EXPECT_FALSE(walkArchive(dir / "t2a.bck").complete);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SameFailure,
    ::testing::Values(
        Failure{"ReadFailsInTheMiddleOfAFile", beCannotReadFile,
                [](TempDir const& d) {
                    struct stat st;
                    ::stat((d / "src/b/middle.bin").c_str(), &st);
                    // The failure falls 11 bytes into chunk 37 of middle.bin's 90.
                    g_failAt = 37 * kChunk + 11;
                    g_failInode = st.st_ino;
                    return Settings{};
                }},
        Failure{"DiskFull", beCannotWriteArchive,
                [](TempDir const&) {
                    Settings s;
                    s.level = TCompressionLevel::clNone;
                    // Writes to /dev/full fail as a full disk. The None level keeps the data from
                    // shrinking.
                    s.archive = "/dev/full";
                    return s;
                }},
        Failure{"StoppedByTheProgressHandler", beNone,
                [](TempDir const&) {
                    Settings s;
                    s.adjust = [](TBackupFile& engine) {
                        engine.OnProgress = [calls = 0](TBackupFile&, std::string const&, int, bool& cont) mutable {
                            // The handler stops the run on its 100th call.
                            cont = ++calls < 100;
                        };
                    };
                    return s;
                }}),
    [](auto const& info) { return std::string(info.param.name); });

} // namespace
