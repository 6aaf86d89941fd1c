/*
 * Parses the command line with CLI11 into exactly one of the create, restore or list commands,
 * copies the options into a TBackupFile engine's public settings and runs the matching engine
 * call. Results go to stdout; errors reach stderr through the OnError handler that reportToStderr
 * installs, plus a generic line when the engine stopped without an error code. Option values are
 * checked by CLI11 before kLevels and kModes are looked up with at(), so those lookups always find
 * their key. Exit status: create fails with 1, restore with 2 (or 1 when some files were skipped),
 * list with 2.
 */
#include "CommandLine.h"

#include "ArchiveFormat.h"
#include "ArchiveText.h"
#include "BackupFile.h"
#include "DataRoot.h"

#include <CLI/CLI.hpp>
#include <QDir>

#include <climits>
#include <ctime>
#include <iostream>
#include <map>
#include <sys/stat.h>

namespace orbalt::backup {

namespace {

// Keys match the IsMember check of --level, so a parsed value is always present here.
std::map<std::string, TCompressionLevel> const kLevels = {
    {"fastest", TCompressionLevel::clFastest},
    {"none", TCompressionLevel::clNone},
    {"default", TCompressionLevel::clDefault},
    {"max", TCompressionLevel::clMax},
};

// Keys match the IsMember check of --mode, so a parsed value is always present here.
std::map<std::string, TRestoreMode> const kModes = {
    {"all", TRestoreMode::rmAll},
    {"no-overwrite", TRestoreMode::rmNoOverwrite},
    {"newer", TRestoreMode::rmNewer},
    {"existing", TRestoreMode::rmExisting},
    {"existing-newer", TRestoreMode::rmExistingNewer},
};

// An entry's DOS stamp is turned back into Unix time and then into local "YYYY-MM-DD HH:MM:SS"
// text for the list output; localtime_r fills a local tm instead of shared static storage.
std::string stampText(uint32_t stamp)
{
    time_t t = time_t(format::timeFromDosStamp(stamp));
    std::tm tm{};
    localtime_r(&t, &tm);
    // The formatted stamp is 19 characters plus its terminator, well inside 32 bytes.
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
    return text;
}

// Each engine error goes to stderr as one line; a refusal for leaving the data root gets a hint to
// restore into a folder with --to instead.
void reportToStderr(TBackupFile& engine)
{
    engine.OnError = [](TBackupFile&, int code, std::string const& text) {
        std::cerr << text << (code == beOutsideRoot ? "; restore it into a folder with --to DIR" : "") << '\n';
    };
}

} // namespace

int runCommandLine(int argc, char** argv)
{
    CLI::App app{"Orbalt backup: creates, restores and lists .bck archives. Without a command it opens its window."};
    // Exactly one command must be given; none, or more than one, is a parse error handled by
    // app.exit below.
    app.require_subcommand(1);
    app.set_version_flag("-v,--version", "backup (Orbalt) " ORBALT_VERSION);

    // Defaults of the create options; a restore's mode defaults to "all" below.
    std::string out, title = "My backup", level = "fastest";
    int64_t maxSize = 0;
    int threads = 0;
    std::vector<std::string> patterns;
    auto* create = app.add_subcommand("create", "Archive files (the whole data root when no pattern is given)");
    create->add_option("--out", out, "Archive to write (further volumes: .002, .003, ...)")->required();
    create->add_option("--title", title, "Title stored in the archive");
    create->add_option("--level", level, "Compression level")->check(CLI::IsMember({"fastest", "none", "default", "max"}));
    // The range keeps the value within int32_t, so the narrowing cast when it is copied into
    // engine.MaxSize keeps it unchanged.
    create->add_option("--max-size", maxSize, "Volume size in bytes; 0: one volume")->check(CLI::Range(int64_t(0), int64_t(INT32_MAX)));
    create->add_option("--threads", threads, "Compression threads; 0: one per core, 1: none besides the writer")
        ->check(CLI::Range(0, 64));
    create->add_option("patterns", patterns, "File names or patterns, each optionally ending in \" /s\" for subfolders");

    std::string to, mode = "all", archive;
    bool fullPath = false;
    auto* restore = app.add_subcommand("restore", "Restore an archive (to the stored paths unless --to is given)");
    // The option is kept so --full-path can require it with needs().
    auto* toOption = restore->add_option("--to", to, "Folder to restore into");
    restore->add_flag("--full-path", fullPath, "Rebuild the stored folders below --to")->needs(toOption);
    restore->add_option("--mode", mode, "Which files to write back")
        ->check(CLI::IsMember({"all", "no-overwrite", "newer", "existing", "existing-newer"}));
    // restore and list both write their positional argument into `archive`; only one of them can
    // be parsed.
    restore->add_option("archive", archive, "First volume of the archive")->required();

    auto* list = app.add_subcommand("list", "Show an archive's title, counts and file list");
    list->add_option("archive", archive, "First volume of the archive")->required();

    try {
        // --help and --version are thrown by CLI11 as ParseError kinds too, so app.exit prints
        // them and returns status 0, while real errors get a nonzero status.
        app.parse(argc, argv);
    } catch (CLI::ParseError const& e) {
        return app.exit(e);
    }

    TBackupFile engine;
    reportToStderr(engine);

    if (create->parsed()) {
        QString const root = dataRoot();
        // Without patterns the whole data root is archived, subfolders included through the
        // trailing " /s".
        if (patterns.empty())
            patterns.push_back((root + QStringLiteral("/*.* /s")).toStdString());
        // The hidden state file in the data root holds archive records that cannot be kept as
        // extended attributes.
        engine.ArchiveStateFile = QDir(root).filePath(QStringLiteral(".orbalt-archive-state")).toStdString();
        engine.BackupTitle = title;
        engine.CompressionLevel = kLevels.at(level);
        engine.MaxSize = int32_t(maxSize);
        engine.Threads = threads;
        // SaveFileID makes the backup store a file list entry; SetArchiveFlag records every
        // archived file once the archive is whole.
        engine.SaveFileID = true;
        engine.SetArchiveFlag = true;
        if (!engine.Backup(patterns, out)) {
            // A zero error code means the run was refused or stopped without an error to report;
            // otherwise OnError has already printed the reason.
            if (engine.ErrorCode() == 0)
                std::cerr << "Backup failed or aborted\n";
            return 1;
        }
        std::cout << engine.FilesProcessed() << " files, compression rate " << engine.CompressionRate() << " %\n";
        return 0;
    }

    if (restore->parsed()) {
        struct stat st;
        // Checked first because Restore returns false without setting an error code when the
        // archive cannot be stat'ed.
        if (::stat(archive.c_str(), &st) != 0) {
            std::cerr << TBackupFile::ErrorText(beCannotReadArchive) << ": " << archive << " does not exist\n";
            return 2;
        }
        engine.RestoreMode = kModes.at(mode);
        engine.RestoreFullPath = fullPath;
        // The data root is the bound for stored paths when no --to folder is given.
        engine.RestoreRoot = dataRoot().toStdString();
        // An empty name makes the engine fall back to the host name for its database-in-use
        // checks.
        engine.ComputerName = computerName().toStdString();
        if (!engine.Restore(archive, to)) {
            if (engine.ErrorCode() == 0)
                std::cerr << "Restore failed or user has canceled\n";
            return 2;
        }
        std::cout << engine.FilesProcessed() << " files of " << engine.FilesCount() << " restored\n";
        // Restored in part: the rest is written, so this is not the exit of a refused restore.
        for (auto const& skipped : engine.SkippedFiles())
            std::cerr << "Skipped " << skipped << '\n';
        // Exit 1 marks a partial restore: some files were written, others kept out.
        return engine.SkippedFiles().empty() ? 0 : 1;
    }

    // Only `list` remains here, since exactly one command was required.
    std::vector<std::string> lines;
    std::string const archiveTitle = engine.ReadArchiveInfo(archive, &lines);
    std::vector<TArchiveEntry> entries;
    // ReadEntries resets the error code, so it runs only after a clean header read; otherwise the
    // first error would be lost.
    if (engine.ErrorCode() == 0)
        engine.ReadEntries(archive, entries);
    if (engine.ErrorCode() != 0) {
        std::cerr << TBackupFile::ErrorText(engine.ErrorCode()) << ": " << archive << '\n';
        return 2;
    }
    // Title and names are stored without a code page; they are turned into UTF-8 and their control
    // characters escaped.
    std::cout << "Title: " << format::printableName(format::archiveTextAsUtf8(archiveTitle)) << '\n'
              << "Files: " << engine.FilesCount() << '\n'
              << "Total bytes: " << engine.TotalBytes() << '\n';
    // `lines` stays empty when the archive's first entry is not a file list.
    if (lines.empty())
        std::cout << "No extended file information in this archive\n";
    // What the archive holds, read from its entries; the file list is only what it claims.
    for (auto const& e : entries)
        std::cout << format::printableName(format::archiveTextAsUtf8(e.name)) << '\t' << stampText(e.dosStamp) << '\t' << e.size << '\n';
    return 0;
}

} // namespace orbalt::backup
