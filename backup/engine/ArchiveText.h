#pragma once
// Titles and names in archives are stored as bytes without a code page. This program writes
// UTF-8; the other platform wrote single-byte Windows text (cp1256 for Arabic). Text that is
// valid UTF-8 is taken as written here, anything else as cp1256: Arabic in cp1256 uses lead
// bytes without the continuation bytes UTF-8 needs, so the two are told apart reliably.

#include <string>
#include <string_view>

namespace orbalt::backup::format {

bool isValidUtf8(std::string_view text);
// The stored bytes as UTF-8: unchanged when already valid UTF-8, else read as cp1256.
std::string archiveTextAsUtf8(std::string_view stored);

} // namespace orbalt::backup::format
