/*
 * Names further volumes and their switch records, converts between Unix time and packed DOS
 * stamps, and escapes control characters of stored names for display.
 */
#include "ArchiveFormat.h"

#include <cstdio>
#include <ctime>
#include <filesystem>

namespace orbalt::backup::format {

std::string nextDiskName(int volume)
{
    char digits[8];
    // The modulo keeps three digits: volume 12 gives "NEXT:DISK012".
    std::snprintf(digits, sizeof digits, "%03d", volume % 1000);
    return std::string(kNextDiskPrefix) + digits;
}

std::string volumeName(std::string const& firstVolume, int volume)
{
    char ext[8];
    std::snprintf(ext, sizeof ext, ".%03d", volume % 1000);
    std::filesystem::path p(firstVolume);
    // replace_extension adds the extension when the first volume has none: "backup" with volume 2
    // gives "backup.002".
    p.replace_extension(ext);
    return p.string();
}

uint32_t dosStampFromTime(int64_t unixSeconds)
{
    time_t t = static_cast<time_t>(unixSeconds);
    std::tm tm{};
    if (!localtime_r(&t, &tm) || tm.tm_year < 80)
        return (1u << 5 | 1u) << 16;   // 1980-01-01 00:00:00
    if (tm.tm_year > 80 + 127)
        return ((127u << 9 | 12u << 5 | 31u) << 16) | (23u << 11 | 59u << 5 | 29u);
    // Date word: years since 1980 in bits 9-15, month in bits 5-8, day in bits 0-4; for 2024-03-15
    // that is 44 << 9 | 3 << 5 | 15.
    uint32_t date = uint32_t(tm.tm_year - 80) << 9 | uint32_t(tm.tm_mon + 1) << 5 | uint32_t(tm.tm_mday);
    // Seconds are halved to fit five bits, so stamps have two-second resolution: 59 s is stored as
    // 29 and read back as 58.
    uint32_t time = uint32_t(tm.tm_hour) << 11 | uint32_t(tm.tm_min) << 5 | uint32_t(tm.tm_sec / 2);
    return date << 16 | time;
}

int64_t timeFromDosStamp(uint32_t stamp)
{
    uint32_t date = stamp >> 16, time = stamp & 0xFFFF;
    std::tm tm{};
    tm.tm_year = int(date >> 9) + 80;
    tm.tm_mon = int((date >> 5) & 15) - 1;
    tm.tm_mday = int(date & 31);
    tm.tm_hour = int(time >> 11);
    tm.tm_min = int((time >> 5) & 63);
    tm.tm_sec = int(time & 31) * 2;
    // -1 lets mktime work out daylight saving time for the local date.
    tm.tm_isdst = -1;
    return int64_t(mktime(&tm));   // out-of-range fields from a damaged archive just normalise
}

std::string printableName(std::string_view name)
{
    std::string out;
    out.reserve(name.size());
    for (char c : name) {
        auto const u = static_cast<unsigned char>(c);
        // Example: a line feed (0x0a) becomes the four characters "\x0a"; bytes of 0x80 and above
        // are kept as they are.
        if (u < 0x20 || u == 0x7f) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", u);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace orbalt::backup::format
