/*
 * Implements TBackupFile: Backup writes a header of title, total bytes and file count, then each
 * entry as a name, a DOS stamp and segments of length-prefixed blocks that BlockSource supplies,
 * starting a new volume with a NEXT:DISK record when one fills; a zero name length ends the
 * archive. Restore, ReadArchiveInfo and ReadEntries read that layout back through Reader, Restore
 * first as a checking pass with scanEntries when the input can be rewound. Archive writes volumes
 * under temporary names and renames them only when the archive is whole, or before another disk is
 * asked for. m_busy keeps a second run from starting, and the first fail() records the error and
 * stops the run through m_continue, which the callbacks can also clear.
 */
#include "BackupFile.h"

#include "ArchiveFlags.h"
#include "ArchiveFormat.h"
#include "BlockSource.h"
#include "FileList.h"
#include "LiveDatabase.h"
#include "RestoreTarget.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace orbalt::backup {

using namespace format;

namespace {

int zlibLevel(TCompressionLevel level)
{
    switch (level) {
    // -1 is zlib's default compression level; 0 stores without compression and 9 is its strongest
    // level.
    case TCompressionLevel::clFastest: return 1;
    case TCompressionLevel::clNone: return 0;
    case TCompressionLevel::clDefault: return -1;
    case TCompressionLevel::clMax: return 9;
    }
    return 1;
}

// Little-endian: 0x01020304 is stored as the bytes 04 03 02 01.
void putLE32(char* p, int32_t v)
{
    auto u = uint32_t(v);
    for (int i = 0; i < 4; ++i)
        p[i] = char(u >> (8 * i));
}

int32_t getLE32(char const* p)
{
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
        u |= uint32_t(uint8_t(p[i])) << (8 * i);
    return int32_t(u);
}

std::string tempFolder()
{
    char const* dir = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset.
    return dir && *dir ? dir : "/tmp";
}

// The file list goes through a temporary file, like any other entry.
std::string writeTempList(std::string const& text)
{
    std::string path = tempFolder() + "/FIDXXXXXX";
    // mkstemp replaces the XXXXXX with a unique suffix and creates the file for the owner only.
    int fd = mkstemp(path.data());
    if (fd < 0)
        return {};
    // A short write counts as failure; the partial file is removed and an empty path tells the
    // caller it failed.
    bool ok = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        ::unlink(path.c_str());
        return {};
    }
    return path;
}

// The open output file as a stream, for OnFileRestored.
class FdStreamBuf : public std::streambuf {
public:
    explicit FdStreamBuf(int fd) : m_fd(fd) {}

protected:
    int_type overflow(int_type c) override
    {
        // EOF passed to overflow is not a failure, so it answers with a value that is not EOF.
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        char ch = traits_type::to_char_type(c);
        return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
    }
    std::streamsize xsputn(char const* s, std::streamsize n) override
    {
        std::streamsize done = 0;
        while (done < n) {
            // Interrupted writes are retried; an error or a zero-byte write ends the loop, and the
            // short count makes the stream see a failure.
            ssize_t w = ::write(m_fd, s + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                break;
            done += w;
        }
        return done;
    }

private:
    int m_fd;
};

} // namespace

// The volumes being written: one file each, or the caller's stream. Files get a buffer of
// their own, so a block costs no call into the system.
class TBackupFile::Archive {
public:
    // With a stream there is only volume 1 and every write goes to the stream; for files the 1 MiB
    // buffer is reserved once.
    Archive(std::string name, std::ostream* stream, OwnVolumes& volumes)
        : m_name(std::move(name)), m_stream(stream), m_volumes(volumes)
    {
        if (!m_stream)
            m_buffer.reserve(kBufferSize);
    }
    // commit empties m_written, so after it the destructor removes nothing.
    ~Archive() { discard(); }   // unless put in place

    bool openVolume(int volume)
    {
        // The position restarts with each volume, so the block limit applies to every volume
        // alone.
        m_position = 0;
        if (m_stream)
            return volume == 1;
        std::string path = volume == 1 ? m_name : volumeName(m_name, volume);
        // Held while the volume is created and registered, so the source never reads this volume
        // as a file to archive.
        auto lock = m_volumes.hold();
        // A link stays a link: the file it leads to is the one replaced.
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            path = real;
            std::free(real);
        }
        Volume v{path};
        if (struct stat old; ::stat(path.c_str(), &old) == 0 && !S_ISREG(old.st_mode)) {
            // A device or a pipe is written straight to, never replaced or removed.
            v.direct = v.placed = true;
            m_fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        }
        // Written under a name of its own: an archive of this name stays whole until this one is.
        for (unsigned attempt = 0; !v.direct && m_fd < 0 && attempt < 100; ++attempt) {
            v.temp = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
            // O_EXCL never reuses an existing file: "<path>.tmp-<pid>-0" taken tries "-1", up to
            // 100 names; any error other than EEXIST stops at once.
            m_fd = ::open(v.temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0660);   // no access for others
            if (m_fd < 0 && errno != EEXIST)
                break;
        }
        struct stat st;
        // fstat runs only for an open descriptor; its device and inode tell discard later whether
        // the placed file is still this volume.
        m_failed = m_fd < 0 || ::fstat(m_fd, &st) != 0;
        if (m_fd >= 0) {
            v.dev = st.st_dev, v.ino = st.st_ino;
            m_written.push_back(std::move(v));
        }
        if (!m_failed)
            m_volumes.add(st);
        return !m_failed;
    }
    // Gives the closed volumes their own names, further volumes first, so the first volume, which
    // names the archive, comes last. Called once the archive is whole, or before another disk is
    // asked for (the one holding them may be taken away).
    bool putInPlace()
    {
        for (auto v = m_written.rbegin(); v != m_written.rend(); ++v) {
            // The volume still open, always the last one, is skipped; commit closes it first, so
            // then every volume is renamed.
            if (v->placed || (m_fd >= 0 && &*v == &m_written.back()))
                continue;
            // A failed rename stops here; volumes renamed before it stay placed and are removed by
            // discard.
            if (::rename(v->temp.c_str(), v->path.c_str()) != 0)
                return false;
            v->placed = true;
        }
        return true;
    }
    // A backup that did not finish: its volumes go, those already in place too while their disk
    // is still there; an archive it did not reach stays as it was.
    void discard()
    {
        close();
        // Unplaced volumes are removed by temporary name; placed ones only when the same device
        // and inode still stand at the path, so a file put there since, or another disk, is left
        // alone.
        for (auto const& v : m_written) {
            struct stat st;
            if (v.direct)
                continue;
            if (!v.placed)
                ::unlink(v.temp.c_str());
            else if (::stat(v.path.c_str(), &st) == 0 && st.st_dev == v.dev && st.st_ino == v.ino)
                ::unlink(v.path.c_str());
        }
        m_written.clear();
    }
    bool write(void const* data, size_t n)
    {
        // The position counts every byte given, buffered or not; the block limit compares against
        // it.
        m_position += int64_t(n);
        if (m_stream)
            return bool(m_stream->write(static_cast<char const*>(data), std::streamsize(n)));
        auto const* p = static_cast<char const*>(data);
        // The buffer is flushed when this write would take it past 1 MiB; the new bytes are then
        // appended, however large.
        if (m_buffer.size() + n > kBufferSize && !flush())
            return false;
        m_buffer.insert(m_buffer.end(), p, p + n);
        return !m_failed;
    }
    bool write(std::string const& s) { return write(s.data(), s.size()); }
    bool writeLE32(int32_t v)
    {
        char b[4];
        putLE32(b, v);
        return write(b, 4);
    }
    int64_t position() const { return m_position; }
    std::string const& name() const { return m_name; }
    // Closes the last volume and puts the whole archive in place.
    bool commit()
    {
        // A failed close or rename leaves m_written as it is, so the destructor's discard removes
        // the volumes.
        if (!close() || !putInPlace())
            return false;
        m_written.clear();
        return true;
    }
    bool close()
    {
        if (m_stream)
            return bool(m_stream->flush());
        // With no open descriptor the result is whether an earlier step failed.
        if (m_fd < 0)
            return !m_failed;
        flush();
        m_failed |= ::close(m_fd) != 0;
        m_fd = -1;
        return !m_failed;
    }

private:
    static constexpr size_t kBufferSize = 1 << 20;

    bool flush()
    {
        char const* p = m_buffer.data();
        size_t left = m_buffer.size();
        while (left > 0 && !m_failed) {
            ssize_t w = ::write(m_fd, p, left);
            if (w < 0 && errno == EINTR)
                continue;
            // A zero-byte write counts as failure, so the loop cannot spin forever; the buffer is
            // emptied even after a failure.
            m_failed = w <= 0;
            if (w > 0)
                p += w, left -= size_t(w);
        }
        m_buffer.clear();
        return !m_failed;
    }

    struct Volume {
        std::string path, temp;
        bool placed = false;
        // direct: a device or pipe written in place, never renamed or removed; placed: the volume
        // stands at its final path.
        bool direct = false;
        dev_t dev = 0;
        ino_t ino = 0;
    };

    std::string m_name;
    std::ostream* m_stream;
    OwnVolumes& m_volumes;
    std::vector<Volume> m_written;
    int m_fd = -1;
    bool m_failed = false;
    std::vector<char> m_buffer;
    int64_t m_position = 0;
};

// The volumes being read.
class TBackupFile::Reader {
public:
    Reader(std::string name, std::istream* stream)
        : m_name(std::move(name)), m_stream(stream), m_start(stream ? std::streamoff(stream->tellg()) : 0)
    {
    }

    bool isStream() const { return m_stream != nullptr; }
    // Back to the first volume's start; a stream that cannot seek is read once only.
    bool canRewind() const { return m_start >= 0; }
    bool rewind()
    {
        if (!m_stream) {
            close();
            // Files rewind by reopening the first volume from the start.
            return openVolume(m_name);
        }
        m_stream->clear();
        return bool(m_stream->seekg(m_start));
    }
    std::string const& name() const { return m_name; }
    bool openVolume(std::string const& path)
    {
        if (m_stream)
            return true;
        m_file = std::ifstream();
        // A fresh ifstream each time; the 256 KiB buffer is set before open so it applies to this
        // file.
        m_file.rdbuf()->pubsetbuf(m_buffer.data(), std::streamsize(m_buffer.size()));
        m_file.open(path, std::ios::binary);
        return m_file.is_open();
    }
    void close()
    {
        if (!m_stream)
            m_file.close();
    }
    bool read(void* data, size_t n)
    {
        in().read(static_cast<char*>(data), std::streamsize(n));
        // True only when all n bytes arrived; a short read at the end of the data fails.
        return size_t(in().gcount()) == n;
    }
    bool readLE32(int32_t& v)
    {
        char b[4];
        if (!read(b, 4))
            return false;
        v = getLE32(b);
        return true;
    }
    bool skip(size_t n)
    {
        in().ignore(std::streamsize(n));
        return size_t(in().gcount()) == n;
    }

private:
    std::istream& in() { return m_stream ? *m_stream : m_file; }

    std::string m_name;
    std::istream* m_stream;
    std::streamoff m_start;
    std::ifstream m_file;
    std::vector<char> m_buffer = std::vector<char>(1 << 18);
};

// What one backup archives, entry by entry.
struct BackupPlan {
    std::vector<SourceEntry> sources;
    std::vector<std::string> names;       // as stored
    std::vector<bool> counted;            // the file list is not a file of the backup
    std::vector<std::pair<std::string, struct stat>> archived;
};

TBackupFile::TBackupFile() = default;
TBackupFile::~TBackupFile() = default;

void TBackupFile::SetBackupMode(TBackupMode mode)
{
    m_backupMode = mode;
    // Incremental backups depend on the records, so this mode always clears the flags after a
    // whole backup.
    if (mode == TBackupMode::bmIncremental)
        SetArchiveFlag = true;
}

std::string TBackupFile::ErrorText(int code)
{
    switch (code) {
    case beCannotReadFile: return "Cannot read file";
    case beCannotReadArchive: return "Cannot read archive";
    case beCannotWriteArchive: return "Cannot write to archive";
    case beInvalidArchive: return "Invalid archive type";
    case beCompression: return "Compression error";
    case beTempFile: return "Cannot create temporary file to save the file IDs";
    case beRefusedName: return "Refused to restore a file outside the target";
    case beOutsideRoot: return "Refused to restore a file outside the data root";
    case beDatabaseInUse: return "Refused to replace a database in use";
    case beDamagedDatabase: return "A restored database failed its check; the old file is kept";
    }
    return "Error " + std::to_string(code);
}

void TBackupFile::ReportError(int code)
{
    std::string text = ErrorText(code);
    // The stored detail is added only to the message of the error it belongs to.
    if (code == m_errorCode && !m_errorDetail.empty())
        text += ": " + m_errorDetail;
    if (OnError)
        OnError(*this, code, text);
}

void TBackupFile::fail(int code, std::string detail)
{
    // Only the first error is kept; every call stops the run.
    if (m_errorCode == 0) {
        m_errorCode = code;
        m_errorDetail = std::move(detail);
    }
    m_continue = false;
}

void TBackupFile::progress(std::string const& name, int64_t done)
{
    // Percent of the header's total: 50 of 200 bytes gives 25, clamped to 0..100; an empty total
    // always reports 0.
    notify(name, m_totalBytes > 0 ? int(std::clamp<int64_t>(done * 100 / m_totalBytes, 0, 100)) : 0);
}

void TBackupFile::notify(std::string const& name, int percent)
{
    if (!OnProgress)
        return;
    bool cont = m_continue;
    // The callback may clear cont to stop the run; a run already stopped cannot be started again
    // through it.
    OnProgress(*this, name, percent, cont);
    if (!cont)
        m_continue = false;
}

bool TBackupFile::askForDisk(int volume)
{
    bool cont = m_continue;
    if (OnNeedDisk)
        OnNeedDisk(*this, uint16_t(volume), cont);
    if (!cont)
        m_continue = false;
    return m_continue;
}

int TBackupFile::CompressionRate() const
{
    // Saved percent: 1000 source bytes written as 400 give 60; the written count includes segment
    // marks and block lengths, so incompressible data can give a negative rate.
    return m_totalBytes > 0 ? int(100 - m_bytesWritten * 100 / m_totalBytes) : 0;
}

bool TBackupFile::Backup(std::vector<std::string> const& files, std::string const& archiveName)
{
    // A second concurrent call returns false at once and leaves the running one's state alone.
    if (m_busy.exchange(true))
        return false;
    m_errorCode = 0;
    m_errorDetail.clear();
    m_continue = true;
    m_totalBytes = m_bytesProcessed = m_bytesWritten = 0;
    m_filesCount = m_filesProcessed = 0;
    m_currentFile.clear();
    notify({}, 0);

    bool const toStream = archiveName == kStreamName;
    ArchiveFlags flags(ArchiveStateFile);
    // The archive as it stands (it is overwritten) and every volume once written are never read.
    OwnVolumes ownVolumes;
    // The archive about to be overwritten is registered as an own volume so it is not archived
    // into itself.
    if (struct stat st; !toStream && ::stat(archiveName.c_str(), &st) == 0) {
        auto lock = ownVolumes.hold();
        ownVolumes.add(st);
    }
    // The list builder is given the incremental mode, the volumes to leave out and the state file,
    // along with the flags.
    auto const listed = buildBackupList(
        files, {m_backupMode == TBackupMode::bmIncremental, &ownVolumes, ArchiveStateFile}, flags);

    BackupPlan plan;
    std::string listText;
    std::vector<SourceEntry> sources;
    for (auto const& f : listed) {
        // Every listed path becomes a source, even those skipped below; they only add no bytes and
        // no list line.
        sources.push_back({f.path, f.sqlite, nullptr});
        struct stat st;
        if (::lstat(f.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        int64_t size = st.st_size;
        if (f.sqlite) {
            // Counted as stored: the snapshot is taken now, and it holds what the log holds too.
            // One that cannot be had now is tried again, and reported, when its turn comes.
            auto snapshot = std::make_shared<SqliteSnapshot>();
            if (std::string ignored; snapshot->open(f.path, ignored)) {
                size = snapshot->size();
                sources.back().snapshot = std::move(snapshot);
            }
        }
        m_totalBytes += size;
        // One list line per regular file: "path<TAB>stamp=size" with CRLF; the stamp goes through
        // int32_t, so from 2044 on, when bit 31 is set, it prints negative.
        if (SaveFileID)
            listText += f.path + '\t' + std::to_string(int32_t(dosStampFromTime(st.st_mtim.tv_sec))) + '='
                + std::to_string(size) + "\r\n";
    }
    std::string listPath;
    if (SaveFileID) {
        listPath = writeTempList(listText);
        // With no temporary list the run is stopped before anything is written, and the temp
        // folder becomes the error detail.
        if (listPath.empty())
            fail(beTempFile, tempFolder());
        // The list's bytes are part of the total, so progress and the header count them.
        m_totalBytes += int64_t(listText.size());
        plan.sources.push_back({listPath, false, nullptr});
        plan.names.emplace_back(kFileListName);
        plan.counted.push_back(false);
    }
    for (auto& source : sources) {
        plan.names.push_back(source.path);
        plan.sources.push_back(std::move(source));
        plan.counted.push_back(true);
    }
    // The header's count is every listed entry, including those that are later skipped or missing.
    m_filesCount = int32_t(listed.size());

    bool complete = false;
    if (m_continue) {
        // A stream is never split into volumes.
        int32_t const maxSize = toStream ? 0 : MaxSize;
        Archive out(archiveName, toStream ? ArchiveStream : nullptr, ownVolumes);
        // The limit must exceed 16488 bytes: with MaxSize 20000 blocks may start only before byte
        // 3516 of a volume.
        if (maxSize < 0 || (maxSize > 0 && maxSize <= kVolumeMargin + 4)) {
            // A volume must hold at least one block, or every volume would be empty.
            fail(beCannotWriteArchive, "the volume size must be above " + std::to_string(kVolumeMargin + 4));
        } else if ((toStream && !ArchiveStream) || !out.openVolume(1)
                   || !out.writeLE32(int32_t(BackupTitle.size())) || !out.write(BackupTitle)
                   || !out.writeLE32(int32_t(std::min<int64_t>(m_totalBytes, INT32_MAX)))
                   || !out.writeLE32(m_filesCount)) {
            fail(beCannotWriteArchive, archiveName);
        } else {
            // An incomplete archive is left to the Archive destructor, which discards its volumes.
            complete = writeEntries(out, plan, maxSize, ownVolumes);
        }
        if (complete && !out.commit()) {
            fail(beCannotWriteArchive, archiveName);
            complete = false;
        }
    }
    if (!listPath.empty())
        ::unlink(listPath.c_str());

    // Flags are cleared only once the archive is whole: a failed or stopped backup must not
    // make the next incremental one skip what it did not save.
    if (complete && SetArchiveFlag) {
        for (auto const& [path, st] : plan.archived)
            flags.clear(path, st);
        flags.save();
    }
    m_currentFile.clear();
    notify({}, 100);
    m_busy = false;
    if (m_errorCode)
        ReportError(m_errorCode);
    return complete;
}

bool TBackupFile::writeEntries(Archive& out, BackupPlan& plan, int32_t maxSize, OwnVolumes& ownVolumes)
{
    // 0 threads means one per core, and at least one when the core count is unknown.
    int threads = Threads > 0 ? Threads : int(std::max(1u, std::thread::hardware_concurrency()));
    BlockSource source(plan.sources, zlibLevel(CompressionLevel), threads, &ownVolumes);
    // The source holds the snapshots now: each ends as soon as it is read.
    for (auto& entry : plan.sources)
        entry.snapshot.reset();
    // With MaxSize 1000000 no block starts at or after byte 983516, leaving room for a full
    // 16384-byte block, its length, the segment's end mark and a NEXT:DISK record.
    int64_t const blockLimit = maxSize > 0 ? int64_t(maxSize) - kVolumeMargin : INT64_MAX;
    int volume = 1;

    while (m_continue) {
        EntryHead const* head = source.nextEntry();
        if (!head)
            break;
        // Entries that no longer exist are dropped with nothing written for them.
        if (!head->exists)
            continue;
        std::string const& name = plan.names[head->index];
        if (!out.writeLE32(int32_t(name.size())) || !out.write(name))
            return fail(beCannotWriteArchive), false;
        // The name is already written, but a failed read fails the whole backup, and the partly
        // written archive is discarded.
        if (head->error)
            return fail(beCannotReadFile, plan.sources[head->index].path + ": " + head->errorDetail), false;
        if (!out.writeLE32(int32_t(head->dosStamp)))
            return fail(beCannotWriteArchive), false;
        m_currentFile = name;

        // Each volume holds one segment of the entry: mark, blocks and a zero length; the loop
        // runs again only when the entry goes on in the next volume.
        for (;;) {
            if (!out.write(kSegmentMark, 4))
                return fail(beCannotWriteArchive), false;
            m_bytesWritten += 4;
            while (m_continue && out.position() < blockLimit) {
                Block* block = source.peekBlock();
                // No block left means this entry's data is complete.
                if (!block)
                    break;
                if (block->error)
                    return fail(block->error, plan.sources[head->index].path), false;
                m_bytesProcessed += block->inLength;
                if (!out.writeLE32(block->length) || !out.write(block->payload(), size_t(block->payloadLength())))
                    return fail(beCannotWriteArchive), false;
                m_bytesWritten += block->payloadLength() + 4;
                source.popBlock();
                progress(m_currentFile, m_bytesProcessed);
            }
            if (!out.writeLE32(0))
                return fail(beCannotWriteArchive), false;
            // A block still waiting means the loop stopped only because the volume reached its
            // limit.
            if (!m_continue || !source.peekBlock())
                break;
            // The volume is full and the file goes on in the next one.
            if (volume == kMaxVolumes)
                return fail(beCannotWriteArchive, "more than 999 volumes"), false;
            ++volume;
            std::string const record = nextDiskName(volume);
            // The switch record is written where a name would go, so readers meet it as the next
            // entry's name; with OnNeedDisk the closed volumes are renamed before the disk may be
            // swapped.
            if (!out.writeLE32(int32_t(record.size())) || !out.write(record) || !out.close()
                || (OnNeedDisk && !out.putInPlace()))
                return fail(beCannotWriteArchive), false;
            if (!askForDisk(volume))
                return false;
            if (!out.openVolume(volume))
                return fail(beCannotWriteArchive, volumeName(out.name(), volume)), false;
        }
        if (!m_continue)
            break;
        // Only counted entries raise the processed count and get their opening stat recorded for
        // the flags.
        if (plan.counted[head->index]) {
            ++m_filesProcessed;
            plan.archived.emplace_back(plan.sources[head->index].path, head->st);
        }
    }
    if (!m_continue)
        return false;
    // A zero name length ends the archive.
    if (!out.writeLE32(0))
        return fail(beCannotWriteArchive), false;
    return true;
}

bool TBackupFile::Restore(std::string const& archiveName, std::string const& restoreFolder)
{
    bool const fromStream = archiveName == kStreamName;
    struct stat st;
    // A busy engine or a missing archive file returns false without setting any error.
    if (m_busy || (!fromStream && ::stat(archiveName.c_str(), &st) != 0) || m_busy.exchange(true))
        return false;
    m_errorCode = 0;
    m_errorDetail.clear();
    m_filesProcessed = 0;
    m_bytesProcessed = 0;
    m_continue = true;
    m_currentFile.clear();
    m_skipped.clear();

    Reader in(archiveName, fromStream ? RestoreStream : nullptr);
    std::string title;
    if ((fromStream && !RestoreStream) || !in.openVolume(archiveName) || !readHeader(in, title))
        fail(beCannotReadArchive, archiveName);
    else if (!in.canRewind())
        restoreEntries(in, restoreFolder);
    else if (checkTargets(in, restoreFolder)) {
        if (in.rewind() && readHeader(in, title))
            restoreEntries(in, restoreFolder);
        else
            fail(beCannotReadArchive, archiveName);
    }
    in.close();

    // A run stopped by a callback returns false even without an error code.
    bool const ok = m_errorCode == 0 && m_continue;
    m_currentFile.clear();
    notify({}, 100);
    m_busy = false;
    if (m_errorCode)
        ReportError(m_errorCode);
    return ok;
}

bool TBackupFile::readHeader(Reader& in, std::string& title)
{
    int32_t length = 0, total = 0, count = 0;
    // The title length is bounded, so a damaged header cannot make it allocate without limit.
    if (!in.readLE32(length) || length < 0 || length > kMaxTitleLength)
        return false;
    title.assign(size_t(length), '\0');
    if (!in.read(title.data(), title.size()) || !in.readLE32(total) || !in.readLE32(count))
        return false;
    // The archive's own totals replace the counters, so restore progress is measured against the
    // stored total.
    m_totalBytes = total;
    m_filesCount = count;
    return true;
}

bool TBackupFile::readName(Reader& in, int32_t length, std::string& name)
{
    if (length < 0 || length > kMaxNameLength)
        return false;
    name.assign(size_t(length), '\0');
    return in.read(name.data(), name.size());
}

int TBackupFile::copySegment(Reader& in, SegmentSink const& sink)
{
    char mark[4];
    if (!in.read(mark, 4) || std::memcmp(mark, kSegmentMark, 4) != 0)
        return beInvalidArchive;
    // m_buffer holds two chunks: packed data first, inflated data right after it.
    uint8_t* const packed = m_buffer.data();
    uint8_t* const plain = packed + kChunkSize;
    for (;;) {
        int32_t length = 0;
        if (!in.readLE32(length))
            return beInvalidArchive;
        if (length == 0)
            return 0;
        // Positive lengths are deflated blocks, negative ones stored bytes: -100 copies 100 bytes
        // as they are, 500 inflates 500 packed bytes; anything beyond 16384 either way is refused.
        if (length < -kChunkSize || length > kChunkSize)
            return beInvalidArchive;
        int const n = length > 0 ? length : -length;
        if (!sink) {
            // Without a sink the data is skipped unread, as for entries not restored.
            if (!in.skip(size_t(n)))
                return beInvalidArchive;
        } else {
            if (!in.read(packed, size_t(n)))
                return beInvalidArchive;
            uint8_t const* data = packed;
            int produced = n;
            if (length > 0) {
                produced = inflateBlock(packed, n, plain);
                if (produced < 0)
                    return beCompression;
                data = plain;
            }
            if (!sink(data, produced))
                return beCannotReadFile;
        }
        // Checked after each block, so a progress callback can stop a segment midway.
        if (!m_continue)
            return 0;
    }
}

bool TBackupFile::switchVolume(Reader& in, std::string const& record, int& volume, bool askWhenPresent)
{
    std::string const digits = record.substr(kNextDiskPrefix.size());
    bool const wellFormed = digits.size() == 3 && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
    // Volumes follow one another; any other number would read a volume twice, or forever.
    if (!wellFormed || std::stoi(digits) != volume + 1)
        return fail(beInvalidArchive, "unexpected volume record " + record), false;
    if (in.isStream())
        return fail(beCannotReadArchive, "the archive continues on another volume"), false;
    in.close();
    ++volume;
    std::string const path = volumeName(in.name(), volume);
    // The disk is asked for when askWhenPresent is set or the file is missing, and again until the
    // file appears; without OnNeedDisk a missing file fails after one look.
    for (bool ask = askWhenPresent || ::access(path.c_str(), F_OK) != 0; ask;) {
        if (!askForDisk(volume))
            return false;
        if (::access(path.c_str(), F_OK) == 0)
            break;
        if (!OnNeedDisk)
            return fail(beCannotReadArchive, path), false;
    }
    if (!in.openVolume(path))
        return fail(beCannotReadArchive, path), false;
    return true;
}

bool TBackupFile::scanEntries(Reader& in, EntryVisitor const& visit)
{
    // The sink survives a volume switch, so the segment after a NEXT:DISK record goes to the same
    // entry.
    SegmentSink sink;   // the current entry's: its data may go on in the next volume
    int volume = 1;
    while (m_continue) {
        int32_t length = 0, date = 0;
        std::string name;
        if (!in.readLE32(length) || (length != 0 && !readName(in, length, name)))
            return fail(beInvalidArchive, "the archive ends early or is damaged"), false;
        if (length == 0)
            return true;
        if (name.starts_with(kNextDiskPrefix)) {
            if (!switchVolume(in, name, volume, false))
                return false;
        } else if (!in.readLE32(date)) {
            return fail(beInvalidArchive, "the archive ends early"), false;
        } else {
            sink = visit(name, date);
            if (!m_continue)
                return false;
        }
        // Both a name and a switch record are followed by a segment, copied into the current
        // entry's sink.
        if (int code = copySegment(in, sink))
            return fail(code), false;
    }
    // Reached only when the run was stopped.
    return false;
}

bool TBackupFile::checkTargets(Reader& in, std::string const& restoreFolder)
{
    std::string const host = ComputerName.empty() ? hostName() : ComputerName;
    // A dry pass: no data is written, and the first refusal or database in use fails, which stops
    // the scan.
    return scanEntries(in, [&](std::string const& name, int32_t date) {
        if (name == kFileListName)
            return SegmentSink();
        RestoreTarget const t = mapRestoreTarget(name, restoreFolder, RestoreFullPath, RestoreRoot);
        std::string const refusal = t.refusal.empty() ? linkInTheWay(t) : t.refusal;
        if (!refusal.empty())
            fail(t.outside ? beOutsideRoot : beRefusedName, printableName(name) + " (" + refusal + ")");
        else if (wanted(t.path, uint32_t(date)))
            if (std::string const why = databaseInUse(t.path, host); !why.empty())
                fail(beDatabaseInUse, printableName(t.path) + " (" + why + ")");
        return SegmentSink();
    });
}

bool TBackupFile::wanted(std::string const& target, uint32_t archivedStamp) const
{
    struct stat st;
    // lstat, so a link at the target counts as an existing file.
    bool const exists = ::lstat(target.c_str(), &st) == 0;
    // Compared at DOS resolution: a target whose stamp is below the archived one is older.
    bool const older = exists && dosStampFromTime(st.st_mtim.tv_sec) < archivedStamp;
    switch (RestoreMode) {
    case TRestoreMode::rmAll: return true;
    case TRestoreMode::rmNoOverwrite: return !exists;
    case TRestoreMode::rmNewer: return !exists || older;
    case TRestoreMode::rmExisting: return exists;
    case TRestoreMode::rmExistingNewer: return older;
    }
    return false;
}

void TBackupFile::restoreEntries(Reader& in, std::string const& restoreFolder)
{
    // The file being restored stays open until the next entry: its data may go on in the next volume.
    RestoreOutput out;
    std::string target;
    uint32_t stamp = 0;
    int volume = 1;
    std::string const host = ComputerName.empty() ? hostName() : ComputerName;

    auto commit = [&] {
        // A failure without a refusal is an I/O error described by errno; a refusal gives the
        // database-in-use or damaged-database error.
        RestoreOutput::Refused refused = RestoreOutput::Refused::No;
        std::string why;
        if (out.commit(host, refused, why))
            return true;
        if (refused == RestoreOutput::Refused::No)
            fail(beCannotReadFile, target + ": " + std::strerror(errno));
        else
            fail(refused == RestoreOutput::Refused::InUse ? beDatabaseInUse : beDamagedDatabase,
                 printableName(target) + " (" + why + ")");
        return false;
    };

    SegmentSink const toFile = [&](uint8_t const* data, int n) {
        if (!out.write(data, size_t(n)))
            return false;
        m_bytesProcessed += n;
        progress(m_currentFile, m_bytesProcessed);
        return true;
    };
    auto copyInto = [&](bool restoring) {
        // Not restoring passes no sink, so the segment is skipped.
        if (int code = copySegment(in, restoring ? toFile : SegmentSink()))
            return fail(code, code == beCannotReadFile ? target + ": " + std::strerror(errno) : std::string()), false;
        if (!m_continue)
            return false;   // stopped: the file may be incomplete and is not put in place
        if (restoring) {
            if (OnFileRestored) {
                // OnFileRestored gets a stream writing to the open file after its restored data,
                // before the stamp is set and the file is committed.
                FdStreamBuf buf(out.fd());
                std::ostream stream(&buf);
                std::string name = target;
                OnFileRestored(*this, name, stream);
                stream.flush();
            }
            out.setStamp(stamp);
        }
        return true;
    };

    while (m_continue) {
        int32_t length = 0;
        std::string name;
        if (!in.readLE32(length) || (length != 0 && !readName(in, length, name))) {
            fail(beInvalidArchive, "the archive ends early or is damaged");
            break;
        }
        if (length == 0) {
            // The end marker commits the last open file.
            if (out.isOpen())
                commit();
            break;
        }
        if (name.starts_with(kNextDiskPrefix)) {
            // After a volume switch the next segment continues the open file; with no file open it
            // is skipped.
            if (!switchVolume(in, name, volume) || !copyInto(out.isOpen()))
                break;
            continue;
        }
        // A new entry starts, so the previous file is committed first.
        if (out.isOpen() && !commit())
            break;
        int32_t date = 0;
        if (!in.readLE32(date)) {
            fail(beInvalidArchive, "the archive ends early");
            break;
        }
        bool restoring = false;
        if (name != kFileListName) {
            RestoreTarget t = mapRestoreTarget(name, restoreFolder, RestoreFullPath, RestoreRoot);
            if (!t.refusal.empty()) {
                fail(t.outside ? beOutsideRoot : beRefusedName, printableName(name) + " (" + t.refusal + ")");
                break;
            }
            restoring = wanted(t.path, uint32_t(date));
            if (OnRestoreFile) {
                std::string chosen = t.path;
                OnRestoreFile(*this, chosen, date, restoring);
                // A path changed by OnRestoreFile is taken as it is through plainRestoreTarget
                // instead of the stored-name mapping; the callback can also clear restoring to
                // skip the file.
                if (chosen != t.path)
                    t = plainRestoreTarget(chosen);
                if (!m_continue)
                    break;
            }
            if (restoring) {
                std::string refusal = t.refusal;
                bool const opened = refusal.empty() && out.open(t, refusal);
                // A folder path blocked by a file skips only this entry; any other open failure
                // ends the restore.
                if (!opened && refusal.empty() && out.folderBlocked()) {
                    // Only this file is kept out; the rest of the archive is still restored.
                    m_skipped.push_back(printableName(t.path) + " (a file stands where its folder must be)");
                    restoring = false;
                } else if (!opened) {
                    if (refusal.empty())
                        fail(beCannotReadFile, t.path + ": " + std::strerror(errno));
                    else
                        fail(beRefusedName, printableName(name) + " (" + refusal + ")");
                    break;
                } else {
                    ++m_filesProcessed;
                    target = t.path;
                    stamp = uint32_t(date);
                    m_currentFile = target;
                }
            }
        }
        if (!copyInto(restoring))
            break;
    }
}

std::string TBackupFile::ReadArchiveInfo(std::string const& archiveName, std::vector<std::string>* fileList)
{
    // A busy engine returns an empty title and leaves the error code untouched.
    if (m_busy)
        return {};
    m_errorCode = 0;
    m_errorDetail.clear();
    m_continue = true;
    if (fileList)
        fileList->clear();
    bool const fromStream = archiveName == kStreamName;
    Reader in(archiveName, fromStream ? RestoreStream : nullptr);
    if ((fromStream && !RestoreStream) || !in.openVolume(archiveName)) {
        // Errors here are only recorded in m_errorCode; neither fail nor OnError is called.
        m_errorCode = beCannotReadArchive;
        return {};
    }
    std::string title;
    int32_t length = 0;
    if (!readHeader(in, title)) {
        m_errorCode = beInvalidArchive;
        return {};
    }
    std::string name;
    // Length 0 is an archive with no entries; a negative length is damage.
    if (!in.readLE32(length) || length < 0) {
        m_errorCode = beInvalidArchive;
    } else if (length > 0 && fileList) {
        int32_t date = 0;
        std::string text;
        SegmentSink const collect = [&](uint8_t const* data, int n) {
            // The list text is capped at 64 MiB; past it the sink fails and the archive is
            // reported invalid.
            if (text.size() + size_t(n) > kMaxFileListBytes)
                return false;
            text.append(reinterpret_cast<char const*>(data), size_t(n));
            return true;
        };
        if (!readName(in, length, name))
            m_errorCode = beInvalidArchive;
        else if (name == kFileListName && (!in.readLE32(date) || copySegment(in, collect) != 0))
            m_errorCode = beInvalidArchive;
        // Lines split at '\n' with a trailing '\r' dropped; a final line break adds no empty line.
        for (size_t start = 0; !m_errorCode && start < text.size();) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            std::string line = text.substr(start, end - start);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            fileList->push_back(std::move(line));
            start = end + 1;
        }
    }
    in.close();
    return title;
}

bool TBackupFile::ReadEntries(std::string const& archiveName, std::vector<TArchiveEntry>& entries)
{
    entries.clear();
    if (m_busy)
        return false;
    m_errorCode = 0;
    m_errorDetail.clear();
    m_continue = true;
    bool const fromStream = archiveName == kStreamName;
    Reader in(archiveName, fromStream ? RestoreStream : nullptr);
    std::string title;
    if ((fromStream && !RestoreStream) || !in.openVolume(archiveName))
        return fail(beCannotReadArchive, archiveName), false;
    if (!readHeader(in, title))
        return fail(beInvalidArchive, archiveName), false;
    // Sizes come from the data itself: each block is inflated and counted.
    bool const complete = scanEntries(in, [&](std::string const& name, int32_t date) {
        if (name == kFileListName)
            return SegmentSink();
        entries.push_back({name, uint32_t(date), 0});
        // Each entry's size is the sum of its inflated blocks, across volumes too, since the sink
        // outlives a switch.
        return SegmentSink([&entries](uint8_t const*, int n) {
            entries.back().size += n;
            return true;
        });
    });
    in.close();
    return complete;
}

} // namespace orbalt::backup
