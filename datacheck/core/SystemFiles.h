#pragma once
// The two network system files of the older Windows family that must be recent enough,
// and the version resource of a file, read from its bytes.

#include <QString>

#include <optional>
#include <span>

namespace orbalt::datacheck {

struct FileVersion {
    quint32 ms = 0;   // high part: major << 16 | minor
    quint32 ls = 0;   // low part
    auto operator<=>(FileVersion const&) const = default;
};

struct SystemFile {
    QString name;      // "\VREDIR.VXD", appended to the system folder
    QString minimum;   // as the message prints it
    FileVersion version;
};

std::span<SystemFile const> systemFiles();

// The fixed version of a file's version resource; 0 when the file has none or cannot be read.
FileVersion readFileVersion(QString const& path);

// The message for a file older than its minimum, in the four-number form, or the
// three-number one when the third number is 0; nullopt when the file is recent enough.
std::optional<QString> systemFileMessage(QString const& systemDir, SystemFile const& file);

// Where the redirector update is offered.
inline constexpr char kRedirectorUpdateAddress[] = "https://support.microsoft.com/";

} // namespace orbalt::datacheck
