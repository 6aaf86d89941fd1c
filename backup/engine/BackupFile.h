#pragma once
// TBackupFile: writes and restores `.bck` archives. Plain C++ and zlib, no user interface: what
// the user is asked or told goes through the On... handlers; without a handler nothing is shown.
//
// Settings are public fields and are read when an operation starts; change them only while
// Busy() is false. Busy() and Stop() may be called from any thread; an operation runs on the
// thread that called it and stops within one block after Stop().

#include <atomic>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace orbalt::backup {

class OwnVolumes;

enum class TBackupMode { bmAll, bmIncremental };
enum class TRestoreMode { rmAll, rmNoOverwrite, rmNewer, rmExisting, rmExistingNewer };
enum class TCompressionLevel { clFastest, clNone, clDefault, clMax };

// ErrorCode values.
enum BackupErrorCode : int {
    beNone = 0,
    beCannotReadFile = 1,
    beCannotReadArchive = 3,
    beCannotWriteArchive = 4,
    beInvalidArchive = 5,
    beCompression = 6,
    beTempFile = 7,
    beRefusedName = 8,   // an entry would be written outside its target
    beOutsideRoot = 9,   // a stored path lies outside RestoreRoot
    beDatabaseInUse = 10,
    beDamagedDatabase = 11,
};

// An entry as stored in an archive.
struct TArchiveEntry {
    std::string name;
    uint32_t dosStamp = 0;
    int64_t size = 0;   // bytes it restores to
};

class TBackupFile;
using TProgressEvent = std::function<void(TBackupFile& sender, std::string const& fileName, int percent, bool& cont)>;
using TNeedDiskEvent = std::function<void(TBackupFile& sender, uint16_t diskId, bool& cont)>;
using TRestoreFileEvent = std::function<void(TBackupFile& sender, std::string& fileName, int32_t fa, bool& doRestore)>;
using TFileRestoredEvent = std::function<void(TBackupFile& sender, std::string& fileName, std::ostream& stream)>;
using TBackupErrorEvent = std::function<void(TBackupFile& sender, int error, std::string const& errString)>;

class TBackupFile {
public:
    static constexpr char const* kStreamName = ":STREAM";
    static constexpr char const* kInsertDiskText = "Please insert disk %s and click OK to continue.";

    TBackupFile();
    ~TBackupFile();
    TBackupFile(TBackupFile const&) = delete;
    TBackupFile& operator=(TBackupFile const&) = delete;

    std::string Version() const { return "5.00"; }
    std::string BackupTitle;
    TBackupMode BackupMode() const { return m_backupMode; }
    void SetBackupMode(TBackupMode mode);   // incremental also turns SetArchiveFlag on
    TCompressionLevel CompressionLevel = TCompressionLevel::clFastest;
    TRestoreMode RestoreMode = TRestoreMode::rmAll;
    int32_t MaxSize = 0;                    // volume size; 0: one volume. Below 16489 is refused.
    bool SetArchiveFlag = true;
    TProgressEvent OnProgress;
    TNeedDiskEvent OnNeedDisk;              // unset: the next volume is simply created / expected
    TRestoreFileEvent OnRestoreFile;
    TFileRestoredEvent OnFileRestored;
    TBackupErrorEvent OnError;
    bool RestoreFullPath = true;
    // A restore to the stored paths writes only below this folder (the data root): a stored path
    // outside it refuses the whole restore. Empty: stored paths are written wherever they lie.
    std::string RestoreRoot;
    // This machine's name as record-lock owners record it; empty: the host name.
    std::string ComputerName;
    bool SaveFileID = false;

    // Where archive flags are kept for files that cannot carry the extended attribute (the
    // program puts it in the data root); empty: such files stay flagged.
    std::string ArchiveStateFile;
    // Compression threads: 0 the machine's cores, 1 none besides the caller.
    int Threads = 0;

    std::ostream* ArchiveStream = nullptr;  // written when Backup is given ":STREAM"
    std::istream* RestoreStream = nullptr;  // read when Restore/ReadArchiveInfo get ":STREAM"

    int32_t FilesCount() const { return m_filesCount; }
    int32_t FilesProcessed() const { return m_filesProcessed; }
    int64_t TotalBytes() const { return m_totalBytes; }
    int64_t BytesProcessed() const { return m_bytesProcessed; }
    int64_t BytesWritten() const { return m_bytesWritten; }
    std::string const& CurrentFile() const { return m_currentFile; }
    bool Busy() const { return m_busy; }
    bool Continue() const { return m_continue; }
    int ErrorCode() const { return m_errorCode; }
    // Files the last restore skipped because a plain file stands where their folder must be
    // made, each as "path (reason)"; the rest of the archive is restored.
    std::vector<std::string> const& SkippedFiles() const { return m_skipped; }

    // files: names or wildcard patterns, each optionally followed by " /s" for subfolders.
    // True when the archive was written completely (end mark written). The volumes are written
    // under names of their own and replace an archive of that name only once whole; one that does
    // not finish is removed. Volumes get their names before another disk is asked for.
    bool Backup(std::vector<std::string> const& files, std::string const& archiveName);
    // restoreFolder empty: the stored paths. False without any report when the archive does not exist.
    // The archive is read through once before anything is written: a name that must not be
    // restored or a database a running program uses refuses the restore whole.
    bool Restore(std::string const& archiveName, std::string const& restoreFolder);
    // Reads the header (TotalBytes, FilesCount) and returns the title; fills fileList with the
    // lines of a leading file-list entry when one is given. Sets ErrorCode, reports nothing.
    std::string ReadArchiveInfo(std::string const& archiveName, std::vector<std::string>* fileList = nullptr);
    // Every entry the archive holds, through all its volumes, the file-list entry left out;
    // true when the end mark was reached. Sets ErrorCode, reports nothing.
    bool ReadEntries(std::string const& archiveName, std::vector<TArchiveEntry>& entries);
    // Percentage saved by the last backup; 0 when there was nothing to compress.
    int CompressionRate() const;
    void Stop() { m_continue = false; }
    // Passes the code's text (with the refused name, for code 8) to OnError.
    void ReportError(int code);
    static std::string ErrorText(int code);

private:
    class Archive;
    class Reader;
    using SegmentSink = std::function<bool(uint8_t const* data, int length)>;
    // Given an entry's name and date, returns where its data goes (empty: skipped unread).
    using EntryVisitor = std::function<SegmentSink(std::string const& name, int32_t date)>;

    void fail(int code, std::string detail = {});
    void progress(std::string const& name, int64_t done);
    void notify(std::string const& name, int percent);
    bool askForDisk(int volume);
    bool writeEntries(Archive& out, struct BackupPlan& plan, int32_t maxSize, OwnVolumes& ownVolumes);
    bool readHeader(Reader& in, std::string& title);
    static bool readName(Reader& in, int32_t length, std::string& name);
    // Reads one data segment into sink (empty: skipped unread). Returns 0 or an error code.
    int copySegment(Reader& in, SegmentSink const& sink);
    // askWhenPresent false: a volume whose file is there is opened without asking for its disk.
    bool switchVolume(Reader& in, std::string const& record, int& volume, bool askWhenPresent = true);
    // Reads the entries after the header up to the end mark; false on an error (set) or a stop.
    bool scanEntries(Reader& in, EntryVisitor const& visit);
    bool checkTargets(Reader& in, std::string const& restoreFolder);
    bool wanted(std::string const& target, uint32_t archivedStamp) const;
    void restoreEntries(Reader& in, std::string const& restoreFolder);

    TBackupMode m_backupMode = TBackupMode::bmAll;
    int32_t m_filesCount = 0;
    int32_t m_filesProcessed = 0;
    int64_t m_totalBytes = 0;
    int64_t m_bytesProcessed = 0;
    int64_t m_bytesWritten = 0;
    std::string m_currentFile;
    std::atomic<bool> m_busy{false};
    std::atomic<bool> m_continue{true};
    int m_errorCode = 0;
    std::string m_errorDetail;
    std::vector<std::string> m_skipped;
    std::vector<uint8_t> m_buffer = std::vector<uint8_t>(2 * 16384);   // packed and plain block
};

} // namespace orbalt::backup
