/*
 * Supplies the backup tests' fixtures: a temporary folder that removes itself, whole-file read and
 * write, local-time and modification-time helpers, seeded binary and text-like data, and an
 * Adler-32 sum. ArchiveBytes appends little-endian fields and raw strings to one buffer, and each
 * call returns the builder, so a test can spell out an archive in format order. That order is the
 * header, then for each entry its name record, the mark, its blocks and a zero length, then a zero
 * end mark. walkArchive reads the volumes back without the engine, following volume records to the
 * numbered next file and noting where each block lies.
 */
#include "ArchiveTestKit.h"

#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace orbalt::backup::test {

TempDir::TempDir()
{
    // mkdtemp overwrites the trailing XXXXXX in place, so it needs the writable buffer of a local
    // string rather than a path object.
    std::string tmpl = (fs::temp_directory_path() / "orbalt-backup-XXXXXX").string();
    if (!mkdtemp(tmpl.data()))
        throw std::runtime_error("mkdtemp");
    m_path = tmpl;
}

TempDir::~TempDir()
{
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::error_code ec;
    fs::remove_all(m_path, ec);
}

void writeFile(fs::path const& path, std::string const& bytes)
{
    // Parents are created first, so a test can write a nested path such as "data/sub/deeper/d.txt"
    // in one call.
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // One check after the write catches both a failed open and a short write, because either
    // leaves the stream failed.
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

std::string readFile(fs::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    // Nothing is inserted from a file that did not open, so a missing file reads as an empty
    // string.
    s << in.rdbuf();
    return s.str();
}

int64_t localTime(int year, int month, int day, int hour, int minute, int second)
{
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // A negative tm_isdst lets mktime decide daylight saving for that date, so winter and summer
    // stamps both come out as local wall time.
    tm.tm_isdst = -1;
    return mktime(&tm);
}

void setModified(fs::path const& path, int64_t unixSeconds)
{
    // Access and modification times get the same whole second. AT_SYMLINK_NOFOLLOW sets a link's
    // own time, not its target's.
    timespec t[2] = {{time_t(unixSeconds), 0}, {time_t(unixSeconds), 0}};
    utimensat(AT_FDCWD, path.c_str(), t, AT_SYMLINK_NOFOLLOW);
}

int64_t modified(fs::path const& path)
{
    struct stat st {};
    ::lstat(path.c_str(), &st);
    // lstat matches setModified, so a symlink reports its own time.
    return st.st_mtim.tv_sec;
}

std::string randomBytes(size_t n, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (auto& c : s)
        c = char(rng());
    return s;
}

std::string textBytes(size_t n, uint32_t seed)
{
    static char const* const words[] = {"Cash", "Sales", "Purchase", "Stores", "1000", "2024-01-31", "Branch",
                                        "Master", "Credit", "Debit", "0.000", "Vendor", "\n", "\t"};
    std::mt19937 rng(seed);
    std::string s;
    while (s.size() < n)
        s += words[rng() % std::size(words)], s += ' ';
    s.resize(n);
    return s;
}

uint32_t adler32(std::string const& data)
{
    uint32_t a = 1, b = 0;
    for (unsigned char c : data) {
        // Both sums are taken modulo 65521. For the single byte 97, a = 98 and b = 98, giving
        // 0x00620062.
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    // b goes in the high 16 bits and a in the low 16.
    return b << 16 | a;
}

ArchiveBytes& ArchiveBytes::le32(int32_t v)
{
    // The least significant byte comes first. A negative value goes out in two's complement, so -5
    // is written as FB FF FF FF.
    for (int i = 0; i < 4; ++i)
        m_bytes += char(uint32_t(v) >> (8 * i));
    return *this;
}

ArchiveBytes& ArchiveBytes::raw(std::string const& s)
{
    m_bytes += s;
    return *this;
}

ArchiveBytes& ArchiveBytes::header(std::string const& title, int32_t totalBytes, int32_t filesCount)
{
    // The title's length prefix comes first, then the title, the byte total and the file count.
    return le32(int32_t(title.size())).raw(title).le32(totalBytes).le32(filesCount);
}

ArchiveBytes& ArchiveBytes::entry(std::string const& name, uint32_t dosStamp)
{
    return le32(int32_t(name.size())).raw(name).le32(int32_t(dosStamp));
}

ArchiveBytes& ArchiveBytes::mark()
{
    // The explicit length of 4 keeps the trailing NUL, where a plain literal would stop before it.
    return raw(std::string("EC2\0", 4));
}

ArchiveBytes& ArchiveBytes::storedBlock(std::string const& chunk)
{
    // A negated length marks a stored block, and walkArchive skips its absolute value. A 3-byte
    // chunk is written as FD FF FF FF followed by the three bytes.
    return le32(-int32_t(chunk.size())).raw(chunk);
}

ArchiveBytes& ArchiveBytes::levelZeroBlock(std::string const& chunk)
{
    // RFC 1950 header for level 0 (78 01), one final stored deflate block (RFC 1951: BFINAL=1,
    // BTYPE=00, LEN, ~LEN), the data, and the Adler-32 of the data, most significant byte first.
    std::string z = "\x78\x01\x01";
    auto len = uint16_t(chunk.size());
    // LEN and its one's complement are each little-endian. A 5-byte chunk gives 05 00 FA FF.
    z += char(len & 0xFF), z += char(len >> 8), z += char(~len & 0xFF), z += char((~len >> 8) & 0xFF);
    z += chunk;
    uint32_t a = adler32(chunk);
    for (int shift = 24; shift >= 0; shift -= 8)
        z += char(a >> shift);
    // The length prefix counts the whole zlib stream and is positive, which tells it apart from a
    // stored block.
    return le32(int32_t(z.size())).raw(z);
}

ArchiveBytes& ArchiveBytes::file(std::string const& name, uint32_t dosStamp, std::string const& data)
{
    entry(name, dosStamp).mark();
    // Empty data gets no block, so the segment is the mark followed directly by the zero length.
    if (!data.empty())
        levelZeroBlock(data);
    return endSegment();
}

namespace {

// A cursor over one volume held whole in memory. A read asking for more than remains returns false
// without moving pos, so the walker stops cleanly at a truncated volume.
struct VolumeReader {
    std::string bytes;
    size_t pos = 0;
    bool take(size_t n, std::string* out = nullptr)
    {
        if (pos + n > bytes.size())
            return false;
        if (out)
            *out = bytes.substr(pos, n);
        pos += n;
        return true;
    }
    bool le32(int32_t& v)
    {
        std::string b;
        if (!take(4, &b))
            return false;
        uint32_t u = 0;
        for (int i = 0; i < 4; ++i)
            u |= uint32_t(uint8_t(b[i])) << (8 * i);
        v = int32_t(u);
        return true;
    }
};

std::string volumePath(std::string const& first, int n)
{
    // The first volume keeps its own name, and later ones swap the extension for a three-digit
    // number. Volume 2 of "night.bck" is "night.002", and volume 12 is "night.012".
    if (n == 1)
        return first;
    char ext[16];
    std::snprintf(ext, sizeof ext, ".%03d", n);
    return fs::path(first).replace_extension(ext).string();
}

} // namespace

ArchiveLayout walkArchive(std::string const& firstVolume)
{
    ArchiveLayout layout;
    int volume = 1;
    VolumeReader r{readFile(firstVolume)};
    // volumeSizes gets one entry per volume read, starting with the first.
    layout.volumeSizes.push_back(int64_t(r.bytes.size()));
    int32_t n = 0;
    // If any header field is missing, the layout comes back with only the first volume's size and
    // complete still false.
    if (!r.le32(n) || !r.take(size_t(n), &layout.title) || !r.le32(layout.totalBytes) || !r.le32(layout.filesCount))
        return layout;
    // A segment must open with the mark, then blocks follow until a zero length. Each block's
    // offset is taken before its length field is read, so it points at that field.
    auto segment = [&]() {
        std::string m;
        if (!r.take(4, &m) || m != std::string("EC2\0", 4))
            return false;
        for (;;) {
            int64_t at = int64_t(r.pos);
            int32_t len = 0;
            if (!r.le32(len))
                return false;
            if (len == 0)
                return true;
            layout.blocks.push_back({volume, at, len});
            // Both block kinds are skipped by their absolute length, and a block running past the
            // volume's end stops the walk.
            if (!r.take(size_t(len > 0 ? len : -len)))
                return false;
        }
    };
    for (;;) {
        std::string name;
        int32_t date = 0;
        if (!r.le32(n))
            return layout;
        // A zero name length is the archive's end mark, and it is the only path that sets
        // complete.
        if (n == 0) {
            layout.complete = true;
            return layout;
        }
        if (!r.take(size_t(n), &name))
            return layout;
        // A name starting with "NEXT:DISK" is a volume record. It adds no name and has no date;
        // the next numbered volume replaces the reader, and whether that volume opens with the
        // mark is recorded.
        if (name.rfind("NEXT:DISK", 0) == 0) {
            r = VolumeReader{readFile(volumePath(firstVolume, ++volume))};
            layout.volumeSizes.push_back(int64_t(r.bytes.size()));
            layout.volumeStartsWithMark.push_back(r.bytes.compare(0, 4, std::string("EC2\0", 4)) == 0);
        } else {
            layout.names.push_back(name);
            if (!r.le32(date))
                return layout;
        }
        // A segment follows either kind of record; after a volume record it is read from the new
        // volume.
        if (!segment())
            return layout;
    }
}

} // namespace orbalt::backup::test
