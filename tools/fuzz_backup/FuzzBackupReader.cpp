// libFuzzer target: arbitrary bytes as an archive, through restore (into a scratch folder) and
// the archive information. Anything but a clean end with an error code is a finding.

#include "BackupFile.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string const& scratchFolder()
{
    static std::string const folder = [] {
        std::string tmpl = (std::filesystem::temp_directory_path() / "orbalt-fuzz-XXXXXX").string();
        if (!mkdtemp(tmpl.data()))
            std::abort();
        return tmpl;
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    using orbalt::backup::TBackupFile;
    std::string const bytes(reinterpret_cast<char const*>(data), size);
    std::string const& folder = scratchFolder();

    TBackupFile engine;
    std::istringstream restoreIn(bytes);
    engine.RestoreStream = &restoreIn;
    engine.RestoreFullPath = size % 2 == 0;
    engine.Restore(TBackupFile::kStreamName, folder);

    std::istringstream infoIn(bytes);
    engine.RestoreStream = &infoIn;
    std::vector<std::string> lines;
    engine.ReadArchiveInfo(TBackupFile::kStreamName, &lines);

    std::istringstream entriesIn(bytes);
    engine.RestoreStream = &entriesIn;
    std::vector<orbalt::backup::TArchiveEntry> entries;
    engine.ReadEntries(TBackupFile::kStreamName, entries);

    for (auto const& entry : std::filesystem::directory_iterator(folder))
        std::filesystem::remove_all(entry.path());
    return 0;
}
