// Backup then restore gives back every file with its content and date, at every level.

#include "ArchiveTestKit.h"
#include "BackupFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace orbalt::backup;
using namespace orbalt::backup::test;

namespace {

using Tree = std::map<std::string, std::string>;   // relative name -> content

// Each case builds a tree of relative names and contents. expectStoredBlock is set only where the
// data cannot shrink, and then the test requires at least one block with a negative length.
struct TreeCase {
    char const* name;
    std::function<Tree()> make;
    bool expectStoredBlock;
};

// Each tree runs at all four levels; allParams builds 5 × 4 = 20 cases.
TreeCase const kTrees[] = {
    {"EmptyFile", [] { return Tree{{"empty.dat", ""}}; }, false},
    {"ChunkThatDoesNotShrink", [] { return Tree{{"noise.bin", randomBytes(40000, 3)}}; }, true},
    {"ExactChunkBoundaries", [] { return Tree{{"one.dat", textBytes(16384, 4)}, {"two.dat", textBytes(32768, 5)}}; }, false},
    {"ManyFiles",
     [] {
         Tree t;
         // Sizes run from 0 to 249 × 37 = 9213 bytes, so i = 0 gives an empty file.
         for (int i = 0; i < 250; ++i)
             t["many/f" + std::to_string(i) + ".txt"] = textBytes(size_t(i * 37), i);
         return t;
     },
     false},
    {"Subfolders",
     [] {
         // Two names differ only in case, and both must come back as separate files with their own
         // content.
         return Tree{{"a/b/c/deep.db", textBytes(50000, 6)},
                     {"a/b/mid.txt", "mid"},
                     {"a/top.txt", textBytes(100, 7)},
                     {"a/x y/with blank.txt", "blank"},
                     {"a/Mixed/Case.TXT", "case kept"},
                     {"a/mixed/case.txt", "other file"}};
     },
     false},
};

struct RoundTripParam {
    TreeCase const* tree;
    TCompressionLevel level;
};

// The name table is indexed by the level's integer value, so its order must follow the enum's
// values.
std::string paramName(::testing::TestParamInfo<RoundTripParam> const& info)
{
    static char const* const levels[] = {"Fastest", "None", "Default", "Max"};
    return std::string(info.param.tree->name) + levels[int(info.param.level)];
}

std::vector<RoundTripParam> allParams()
{
    std::vector<RoundTripParam> out;
    for (auto const& t : kTrees)
        for (auto l : {TCompressionLevel::clFastest, TCompressionLevel::clNone, TCompressionLevel::clDefault,
                       TCompressionLevel::clMax})
            out.push_back({&t, l});
    return out;
}

class RoundTrip : public ::testing::TestWithParam<RoundTripParam> {};

} // namespace

TEST_P(RoundTrip, RestoresEveryFileWithItsDate)
{
    TempDir dir;
    Tree const tree = GetParam().tree->make();
    // Each file's date is 2 seconds after the previous one, so a date given to the wrong file
    // shows up.
    int64_t stamp = localTime(2022, 2, 3, 4, 5, 6);
    for (auto const& [rel, data] : tree) {
        writeFile(dir.path() / "src" / rel, data);
        setModified(dir.path() / "src" / rel, stamp += 2);
    }
    TBackupFile engine;
    engine.SaveFileID = true;
    engine.SetArchiveFlag = false;
    engine.CompressionLevel = GetParam().level;
    std::string const archive = dir / "rt.bck";
    ASSERT_TRUE(engine.Backup({dir / "src/*.* /s"}, archive));
    EXPECT_EQ(engine.FilesCount(), int32_t(tree.size()));

    ArchiveLayout layout = walkArchive(archive);
    ASSERT_TRUE(layout.complete);
    bool stored = false;
    for (auto const& b : layout.blocks) {
        // A block's length is negative for a stored block, and its absolute value never exceeds
        // 16384 bytes.
        EXPECT_LE(std::abs(b.length), 16384);
        stored |= b.length < 0;
    }
    if (GetParam().tree->expectStoredBlock) {
        EXPECT_TRUE(stored);
    }

    TBackupFile restorer;
    ASSERT_TRUE(restorer.Restore(archive, dir / "out"));
    EXPECT_EQ(restorer.FilesProcessed(), int32_t(tree.size()));
    // The restore rebuilds the full source path below "out", so the files sit under out plus the
    // source path without its root.
    fs::path const restoredRoot = dir.path() / "out" / fs::path(dir / "src").relative_path();
    size_t seen = 0;
    // Only regular files are counted, so the restore must write no extra files.
    for (auto const& e : fs::recursive_directory_iterator(dir.path() / "out"))
        seen += e.is_regular_file();
    EXPECT_EQ(seen, tree.size());
    for (auto const& [rel, data] : tree) {
        EXPECT_TRUE(readFile(restoredRoot / rel) == data) << rel;
        EXPECT_EQ(modified(restoredRoot / rel), modified(dir.path() / "src" / rel)) << rel;
    }
}

INSTANTIATE_TEST_SUITE_P(Trees, RoundTrip, ::testing::ValuesIn(allParams()), paramName);
