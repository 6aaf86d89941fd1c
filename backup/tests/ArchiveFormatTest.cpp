// The archive as bytes: a small archive against one written by hand from the format, the file
// list entry, volumes, and the writer's threads not changing a single byte.

#include "ArchiveFormat.h"
#include "ArchiveText.h"
#include "ArchiveTestKit.h"
#include "BackupFile.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace orbalt::backup;
using namespace orbalt::backup::test;

namespace {

// Only the index of the first differing byte and the two sizes are reported. For example, "first
// difference at byte 7 of 16438/16438". When one string is a prefix of the other, the index is the
// shorter string's length.
std::string hexDiff(std::string const& got, std::string const& want)
{
    size_t i = 0;
    while (i < got.size() && i < want.size() && got[i] == want[i])
        ++i;
    return "first difference at byte " + std::to_string(i) + " of " + std::to_string(got.size()) + "/"
        + std::to_string(want.size());
}

} // namespace

// Each case is checked from time to stamp. Every case but the last is also checked from stamp back
// to time, where the result is the time rounded down to an even second: 23:59:59 comes back as
// 23:59:58.
TEST(ArchiveFormat, DosStampsArePackedLocalTime)
{
    struct Case {
        int64_t time;
        uint32_t stamp;
    } const cases[] = {
        {localTime(2021, 3, 4, 5, 6, 8), 0x526428C4},
        {localTime(2020, 12, 31, 23, 59, 59), 0x519FBF7D},   // odd second: 2-second steps, down
        {localTime(1999, 6, 15, 12, 0, 0), 0x26CF6000},
        {localTime(1975, 1, 1, 0, 0, 0), 0x00210000},       // before 1980: the first stamp there is
    };
    for (auto const& c : cases) {
        EXPECT_EQ(format::dosStampFromTime(c.time), c.stamp) << c.time;
        // The stamp shared by all times before 1980 cannot give 1975 back, so only its forward
        // direction is checked.
        if (c.stamp != 0x00210000) {
            EXPECT_EQ(format::timeFromDosStamp(c.stamp), c.time - c.time % 2) << c.time;
        }
    }
}

TEST(ArchiveFormat, VolumeNamesReplaceTheExtension)
{
    // Volume numbers take three digits in place of the extension. In "/b.d/backup" the dot belongs
    // to the folder, so ".003" is appended instead.
    EXPECT_EQ(format::volumeName("/b/backup.bck", 2), "/b/backup.002");
    EXPECT_EQ(format::volumeName("/b/backup.bck", 12), "/b/backup.012");
    EXPECT_EQ(format::volumeName("/b.d/backup", 3), "/b.d/backup.003");
    EXPECT_EQ(format::nextDiskName(2), "NEXT:DISK002");
}

class SmallArchive : public ::testing::Test {
protected:
    void SetUp() override
    {
        writeFile(m_dir / "src/a.txt", "hello");
        // b.bin holds 16384 bytes plus "xyz", 16387 in all: one full chunk and a 3-byte tail.
        std::string b(16384, '\0');
        for (size_t i = 0; i < b.size(); ++i)
            b[i] = char(i * 7 % 251);
        m_big = b;
        writeFile(m_dir / "src/b.bin", b + "xyz");
        writeFile(m_dir / "src/c.txt", "");
        // These times are chosen to give the stamps of the cases above. b.bin at :58 shares its
        // stamp with the :59 case.
        setModified(m_dir / "src/a.txt", localTime(2021, 3, 4, 5, 6, 8));
        setModified(m_dir / "src/b.bin", localTime(2020, 12, 31, 23, 59, 58));
        setModified(m_dir / "src/c.txt", localTime(1999, 6, 15, 12, 0, 0));
    }

    std::string backup(int threads)
    {
        TBackupFile engine;
        engine.BackupTitle = "T1";
        // Level 0 makes the archive's bytes depend only on the input, so they can be compared
        // exactly.
        engine.CompressionLevel = TCompressionLevel::clNone;   // level 0: zlib's output is fixed by RFC 1950/1951
        engine.SetArchiveFlag = false;
        engine.Threads = threads;
        // Each thread count writes its own archive, so the two runs don't overwrite each other.
        std::string archive = m_dir / ("out" + std::to_string(threads) + ".bck");
        EXPECT_TRUE(engine.Backup({m_dir / "src/*.*"}, archive));
        EXPECT_EQ(engine.FilesCount(), 3);
        EXPECT_EQ(engine.FilesProcessed(), 3);
        // TotalBytes counts file contents only: 5 for a.txt, 16387 for b.bin and nothing for the
        // empty c.txt.
        EXPECT_EQ(engine.TotalBytes(), 5 + 16387);
        // Marks and blocks with their lengths: 3*4 + (16+4) + (16384+4) + (14+4).
        EXPECT_EQ(engine.BytesWritten(), 16438);
        return readFile(archive);
    }

    TempDir m_dir;
    std::string m_big;
};

TEST_F(SmallArchive, BytesAreThoseOfTheFormat)
{
    std::string const src = m_dir / "src/";
    ArchiveBytes want;
    // The header carries the title, the total of content bytes and the file count.
    want.header("T1", 5 + 16387, 3);
    want.entry(src + "a.txt", 0x526428C4).mark();
    // "hello" at level 0 fits: a compressed block holding one stored deflate block.
    want.le32(16).raw(std::string("\x78\x01\x01\x05\x00\xfa\xff" "hello" "\x06\x2c\x02\x15", 16));
    want.endSegment();
    // A full chunk cannot fit 16384 bytes with zlib's framing: stored as it is. Its 3-byte tail
    // is a block of its own.
    want.entry(src + "b.bin", 0x519FBF7D).mark().storedBlock(m_big).levelZeroBlock("xyz").endSegment();
    // An empty file: the mark and the terminator.
    want.entry(src + "c.txt", 0x26CF6000).mark().endSegment();
    want.endMark();

    // The one-thread and two-thread runs must both match the hand-built bytes exactly.
    std::string const sequential = backup(1);
    EXPECT_TRUE(sequential == want.bytes()) << hexDiff(sequential, want.bytes());
    std::string const parallel = backup(2);
    EXPECT_TRUE(parallel == want.bytes()) << hexDiff(parallel, want.bytes());
}

// An archive written to a stream must be byte for byte the one written to a file.
TEST_F(SmallArchive, StreamTargetGetsTheSameBytes)
{
    std::string const file = backup(1);
    TBackupFile engine;
    engine.BackupTitle = "T1";
    engine.CompressionLevel = TCompressionLevel::clNone;
    engine.SetArchiveFlag = false;
    std::ostringstream out;
    engine.ArchiveStream = &out;
    engine.MaxSize = 20000;   // volumes need files; a stream is one volume
    ASSERT_TRUE(engine.Backup({m_dir / "src/*.*"}, TBackupFile::kStreamName));
    EXPECT_TRUE(out.str() == file);
}

// With `SaveFileID`, a "FILE:LIST" entry comes before the files. It is left out of the file count,
// but its text length is added to TotalBytes.
TEST(FileListEntry, ComesFirstIsNotCountedAndListsEveryFile)
{
    TempDir dir;
    struct F {
        std::string rel, data;
        int64_t time;
    } const files[] = {
        {"data/master.db", textBytes(40000, 1), localTime(2023, 1, 2, 3, 4, 6)},
        {"data/A1/2023/year.db", textBytes(70000, 2), localTime(2023, 5, 6, 7, 8, 10)},
        {"data/empty.txt", "", localTime(2022, 12, 31, 0, 0, 0)},
    };
    std::string expectedText;
    for (auto const& f : files) {
        writeFile(dir.path() / f.rel, f.data);
        setModified(dir.path() / f.rel, f.time);
    }
    // Subfolders first, then the folder's own files, names in byte order.
    for (int i : {1, 2, 0}) {
        // Each line is the name, a tab, the stamp printed as a signed 32-bit number, '=', the
        // size, then CRLF.
        expectedText += dir / files[i].rel + '\t' + std::to_string(int32_t(format::dosStampFromTime(files[i].time)))
            + '=' + std::to_string(files[i].data.size()) + "\r\n";
    }

    TBackupFile engine;
    engine.SaveFileID = true;
    engine.SetArchiveFlag = false;
    engine.BackupTitle = "My backup";
    std::string const archive = dir / "b.bck";
    // The " /s" after the pattern takes in subfolders, so the two files under A1/2023 and data are
    // listed.
    ASSERT_TRUE(engine.Backup({dir / "data/*.* /s"}, archive));
    EXPECT_EQ(engine.FilesCount(), 3);
    EXPECT_EQ(engine.FilesProcessed(), 3);
    // TotalBytes adds the list's own text length to the two files' sizes; empty.txt adds 0.
    EXPECT_EQ(engine.TotalBytes(), int64_t(40000 + 70000 + expectedText.size()));

    ArchiveLayout layout = walkArchive(archive);
    ASSERT_TRUE(layout.complete);
    // Four names are stored, but the header's count of 3 leaves the list out.
    ASSERT_EQ(layout.names.size(), 4u);
    EXPECT_EQ(layout.names[0], "FILE:LIST");
    EXPECT_EQ(layout.filesCount, 3);
    // The header stores the total as a 32-bit number.
    EXPECT_EQ(layout.totalBytes, int32_t(engine.TotalBytes()));

    TBackupFile reader;
    std::vector<std::string> lines;
    // `ReadArchiveInfo` returns the title and fills `lines` from the list entry.
    EXPECT_EQ(reader.ReadArchiveInfo(archive, &lines), "My backup");
    EXPECT_EQ(reader.ErrorCode(), 0);
    EXPECT_EQ(reader.FilesCount(), 3);
    EXPECT_EQ(reader.TotalBytes(), engine.TotalBytes());
    std::string joined;
    for (auto const& l : lines)
        joined += l + "\r\n";
    EXPECT_EQ(joined, expectedText);

    // Restore never writes the list itself.
    TempDir out;
    TBackupFile restorer;
    ASSERT_TRUE(restorer.Restore(archive, out.path().string()));
    EXPECT_EQ(restorer.FilesProcessed(), 3);
    // No restored file's name contains "FILE", so the list entry was not written out as a file.
    for (auto const& e : fs::recursive_directory_iterator(out.path()))
        EXPECT_EQ(e.path().filename().string().find("FILE"), std::string::npos) << e.path();
}

TEST(FileListEntry, ArchiveWithoutListGivesNoLines)
{
    TempDir dir;
    writeFile(dir.path() / "x.txt", "x");
    TBackupFile engine;
    engine.SetArchiveFlag = false;
    engine.BackupTitle = "plain";
    ASSERT_TRUE(engine.Backup({dir / "x.txt"}, dir / "p.bck"));
    // `lines` starts with "stale" to show it is cleared when the archive has no list.
    std::vector<std::string> lines{"stale"};
    EXPECT_EQ(engine.ReadArchiveInfo(dir / "p.bck", &lines), "plain");
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(engine.FilesCount(), 1);
    // A missing archive gives an empty title and `beCannotReadArchive`.
    EXPECT_EQ(engine.ReadArchiveInfo(dir / "missing.bck", &lines), "");
    EXPECT_EQ(engine.ErrorCode(), beCannotReadArchive);
}

class Volumes : public ::testing::Test {
protected:
    // Blocks may start only in the first 200 bytes of a volume; the margin after them takes what
    // is being written.
    static constexpr int32_t kMaxSize = format::kVolumeMargin + 200;

    void SetUp() override
    {
        // 13 chunks that do not shrink, and a small compressible file after them.
        writeFile(m_dir.path() / "src/big.bin", randomBytes(13 * 16384 - 100, 7));
        writeFile(m_dir.path() / "src/small.txt", textBytes(3000, 8));
    }

    TempDir m_dir;
    std::string m_archive = m_dir / "vol.bck";
};

TEST_F(Volumes, NoBlockStartsInTheMarginAndLaterVolumesHaveNoHeader)
{
    std::vector<int> asked;
    TBackupFile engine;
    engine.SaveFileID = true;
    engine.SetArchiveFlag = false;
    engine.MaxSize = kMaxSize;
    engine.OnNeedDisk = [&](TBackupFile&, uint16_t disk, bool&) { asked.push_back(disk); };
    ASSERT_TRUE(engine.Backup({m_dir / "src/*.*"}, m_archive));

    ArchiveLayout layout = walkArchive(m_archive);
    ASSERT_TRUE(layout.complete);
    ASSERT_GE(layout.volumeSizes.size(), 12u);
    EXPECT_TRUE(fs::exists(m_dir / "vol.012"));
    // Every block's offset within its volume stays below 200, the size less the margin.
    for (auto const& b : layout.blocks)
        EXPECT_LT(b.offset, kMaxSize - format::kVolumeMargin) << "volume " << b.volume;
    for (bool startsWithMark : layout.volumeStartsWithMark)
        EXPECT_TRUE(startsWithMark);
    EXPECT_EQ(layout.names, (std::vector<std::string>{"FILE:LIST", m_dir / "src/big.bin", m_dir / "src/small.txt"}));
    // `OnNeedDisk` is asked once for each volume after the first, with the numbers 2, 3 and so on.
    ASSERT_EQ(asked.size(), layout.volumeSizes.size() - 1);
    for (size_t i = 0; i < asked.size(); ++i)
        EXPECT_EQ(asked[i], i + 2);

    TempDir out;
    std::vector<int> restoreAsked;
    TBackupFile restorer;
    restorer.RestoreFullPath = false;
    restorer.OnNeedDisk = [&](TBackupFile&, uint16_t disk, bool&) { restoreAsked.push_back(disk); };
    ASSERT_TRUE(restorer.Restore(m_archive, out.path().string()));
    EXPECT_EQ(readFile(out.path() / "big.bin"), readFile(m_dir.path() / "src/big.bin"));
    EXPECT_EQ(readFile(out.path() / "small.txt"), readFile(m_dir.path() / "src/small.txt"));
    // The restore asks for the same disks, in the same order, as the backup did.
    EXPECT_EQ(restoreAsked, asked);
}

TEST_F(Volumes, CancelledDiskStopsTheBackup)
{
    TBackupFile engine;
    engine.SetArchiveFlag = false;
    engine.MaxSize = kMaxSize;
    std::vector<int> asked;
    engine.OnNeedDisk = [&](TBackupFile&, uint16_t disk, bool& cont) {
        asked.push_back(disk);
        // Each full volume has its own name before its disk may be taken away.
        EXPECT_TRUE(fs::exists(disk == 2 ? m_archive : format::volumeName(m_archive, disk - 1)));
        // Refusing disk 3 stops the backup there, after disks 2 and 3 have been asked for.
        cont = disk < 3;
    };
    EXPECT_FALSE(engine.Backup({m_dir / "src/*.*"}, m_archive));
    // Cancelling is not an error, so `ErrorCode` stays 0.
    EXPECT_EQ(engine.ErrorCode(), 0);
    EXPECT_EQ(asked, (std::vector<int>{2, 3}));
    // The volumes still at hand go: an unfinished archive is not left to be taken for a backup.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir.path()), fs::directory_iterator()), 1);   // src
}

TEST_F(Volumes, MissingVolumeEndsTheRestore)
{
    TBackupFile engine;
    engine.SetArchiveFlag = false;
    engine.MaxSize = kMaxSize;
    ASSERT_TRUE(engine.Backup({m_dir / "src/*.*"}, m_archive));
    // Removing a volume from the middle of the set must stop the restore.
    fs::remove(m_dir / "vol.005");
    TempDir out;
    int errors = 0;
    // The missing volume is reported through `OnError` exactly once.
    engine.OnError = [&](TBackupFile&, int code, std::string const&) { errors += code == beCannotReadArchive; };
    EXPECT_FALSE(engine.Restore(m_archive, out.path().string()));
    EXPECT_EQ(engine.ErrorCode(), beCannotReadArchive);
    EXPECT_EQ(errors, 1);
}

TEST_F(Volumes, SizeTooSmallForOneBlockIsRefused)
{
    TBackupFile engine;
    // A size equal to the margin leaves no room for a block to start, so the backup fails before
    // any second volume is made.
    engine.MaxSize = format::kVolumeMargin;
    EXPECT_FALSE(engine.Backup({m_dir / "src/*.*"}, m_archive));
    EXPECT_EQ(engine.ErrorCode(), beCannotWriteArchive);
    EXPECT_FALSE(fs::exists(m_dir / "vol.002"));
}

TEST(ParallelWriter, WritesTheBytesOfTheSequentialOne)
{
    TempDir dir;
    for (int i = 0; i < 40; ++i) {
        // There are 40 files in 5 folders, with sizes of i*7919 mod 90000: i=1 gives 7919, i=12
        // gives 5028 and i=0 gives an empty file. Every third file is random data, the rest text.
        std::string rel = "tree/f" + std::to_string(i % 5) + "/file" + std::to_string(i);
        size_t size = size_t(i * 7919 % 90000);
        writeFile(dir.path() / rel, i % 3 == 0 ? randomBytes(size, i) : textBytes(size, i));
    }
    // Files of many chunks: reads and compression jobs take several chunks at a time.
    writeFile(dir.path() / "tree/big/text.db", textBytes(700000, 41));
    writeFile(dir.path() / "tree/big/noise.bin", randomBytes(300000, 42));
    for (auto level : {TCompressionLevel::clFastest, TCompressionLevel::clMax}) {
        // A max size of 0 keeps one volume; 60000 splits each archive over several.
        for (int32_t maxSize : {0, 60000}) {
            std::vector<std::string> volumes[2];
            for (int threads : {1, 2}) {
                TBackupFile engine;
                engine.SaveFileID = true;
                engine.SetArchiveFlag = false;
                engine.CompressionLevel = level;
                engine.MaxSize = maxSize;
                engine.Threads = threads;
                std::string const archive = dir / ("t" + std::to_string(threads) + ".bck");
                ASSERT_TRUE(engine.Backup({dir / "tree/*.* /s"}, archive));
                // The first volume is the archive itself. Then .002, .003 and so on are read until
                // one is missing.
                for (int v = 1; v == 1 || fs::exists(format::volumeName(archive, v)); ++v)
                    volumes[threads - 1].push_back(readFile(v == 1 ? archive : format::volumeName(archive, v)));
            }
            // The file list's own stamp may differ between the two runs: compare from its end.
            ASSERT_EQ(volumes[0].size(), volumes[1].size());
            // Split archives must have more than 3 volumes; unsplit ones need at least one.
            ASSERT_GT(volumes[0].size(), maxSize ? 3u : 0u);
            for (size_t v = 0; v < volumes[0].size(); ++v) {
                std::string a = volumes[0][v], b = volumes[1][v];
                if (v == 0) {
                    // The 4 bytes right after "FILE:LIST" are zeroed in both first volumes, once
                    // their offsets are checked to match.
                    size_t date = a.find("FILE:LIST") + 9;
                    ASSERT_EQ(date, b.find("FILE:LIST") + 9);
                    a.replace(date, 4, 4, '\0');
                    b.replace(date, 4, 4, '\0');
                }
                EXPECT_TRUE(a == b) << "volume " << v + 1 << ", level " << int(level) << ", max size " << maxSize;
            }
        }
    }
}

// Stored titles that are valid UTF-8 are kept as they are. Any other string is converted byte by
// byte, ASCII staying unchanged, whether its UTF-8 is cut short or overlong.
TEST(ArchiveText, Utf8IsKeptAndOtherBytesAreReadAsCp1256)
{
    struct Case {
        char const* what;
        std::string stored, shown;
    } const cases[] = {
        {"ASCII", "My backup", "My backup"},
        {"UTF-8 Arabic", "نسخة", "نسخة"},
        {"cp1256 Arabic", "\xe4\xd3\xce\xc9", "نسخة"},
        {"cp1256 punctuation and marks", "\xa1\xbf\x80\xfe", "،؟€\u200f"},
        {"a UTF-8 lead byte cut short", "abc\xd8", "abcط"},
        {"an overlong UTF-8 form", "\xc1\x81", "ءپ"},
        {"empty", "", ""},
    };
    for (auto const& c : cases)
        EXPECT_EQ(format::archiveTextAsUtf8(c.stored), c.shown) << c.what;
}
