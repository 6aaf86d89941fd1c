#pragma once
// Helpers for the backup tests: temporary trees, file times, archive bytes built by hand from
// the format, and a walker that reads the block layout of the volumes on its own.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace orbalt::backup::test {

namespace fs = std::filesystem;

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(TempDir const&) = delete;
    TempDir& operator=(TempDir const&) = delete;
    fs::path const& path() const { return m_path; }
    std::string operator/(std::string const& rel) const { return (m_path / rel).string(); }

private:
    fs::path m_path;
};

void writeFile(fs::path const& path, std::string const& bytes);
std::string readFile(fs::path const& path);
// Local time, as the archive's DOS stamps are.
int64_t localTime(int year, int month, int day, int hour, int minute, int second);
void setModified(fs::path const& path, int64_t unixSeconds);
int64_t modified(fs::path const& path);

std::string randomBytes(size_t n, uint32_t seed);   // does not shrink under deflate
std::string textBytes(size_t n, uint32_t seed);     // shrinks well, like table data

// Archive bytes written from the format description, field by field.
class ArchiveBytes {
public:
    ArchiveBytes& le32(int32_t v);
    ArchiveBytes& raw(std::string const& s);
    ArchiveBytes& header(std::string const& title, int32_t totalBytes, int32_t filesCount);
    ArchiveBytes& entry(std::string const& name, uint32_t dosStamp);   // name length, name, date
    ArchiveBytes& mark();                                             // "EC2\0"
    ArchiveBytes& storedBlock(std::string const& chunk);              // negative length
    ArchiveBytes& levelZeroBlock(std::string const& chunk);           // zlib stream with one stored deflate block
    ArchiveBytes& endSegment() { return le32(0); }
    ArchiveBytes& endMark() { return le32(0); }
    // A whole entry whose data is one level-zero block (none for empty data).
    ArchiveBytes& file(std::string const& name, uint32_t dosStamp, std::string const& data);
    std::string const& bytes() const { return m_bytes; }
    void save(fs::path const& path) const { writeFile(path, m_bytes); }

private:
    std::string m_bytes;
};

uint32_t adler32(std::string const& data);

// The layout of an archive as read straight from its volumes.
struct ArchiveLayout {
    struct BlockAt {
        int volume;
        int64_t offset;   // of the length field, in its volume
        int32_t length;
    };
    std::string title;
    int32_t totalBytes = 0, filesCount = 0;
    std::vector<std::string> names;       // entries, without the volume records
    std::vector<BlockAt> blocks;
    std::vector<int64_t> volumeSizes;
    std::vector<bool> volumeStartsWithMark;   // for volumes 2..n
    bool complete = false;                    // end mark reached
};
ArchiveLayout walkArchive(std::string const& firstVolume);

} // namespace orbalt::backup::test
