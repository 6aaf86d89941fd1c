#pragma once
// Constants and small helpers of the `.bck` archive format shared by writer, reader and tools.

#include <cstdint>
#include <string>
#include <string_view>

namespace orbalt::backup::format {

inline constexpr int kChunkSize = 16384;        // source bytes per block, and the largest payload
inline constexpr int kVolumeMargin = 16484;     // no block starts at or after MaxSize - this
inline constexpr char kSegmentMark[4] = {'E', 'C', '2', '\0'};
inline constexpr std::string_view kFileListName = "FILE:LIST";
inline constexpr std::string_view kNextDiskPrefix = "NEXT:DISK";
inline constexpr int kMaxVolumes = 999;         // the switch record names the volume with 3 digits

// Bounds the reader enforces, so a hostile archive cannot make it allocate without limit.
inline constexpr int32_t kMaxTitleLength = 1 << 20;
inline constexpr int32_t kMaxNameLength = 32768;
inline constexpr size_t kMaxFileListBytes = 64u << 20;

// "NEXT:DISK" and the volume number in three digits.
std::string nextDiskName(int volume);

// Volume n (n >= 2) of an archive: the first volume's name with its extension replaced by the
// last three digits of n ("backup.bck" -> "backup.012").
std::string volumeName(std::string const& firstVolume, int volume);

// Packed DOS date and time (date in the high word) of a time, in local time; clamped to the
// range the form can hold (1980..2107).
uint32_t dosStampFromTime(int64_t unixSeconds);
int64_t timeFromDosStamp(uint32_t stamp);

// A stored name fit for one line of text: control characters (below 0x20, and 0x7f) are shown
// as \xHH, two hexadecimal digits; every other byte is kept.
std::string printableName(std::string_view name);

} // namespace orbalt::backup::format
