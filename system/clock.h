#pragma once

#include <cstdint>
#include <ctime>
#include <optional>

namespace marupo {

// A moment as a clock shows it in some zone, and that zone's offset from UTC. (C++17, for
// the code that includes qpdf's headers.)
struct ZonedTime {
    int year, month, day;
    int hour, minute, second;
    int utcOffsetMinutes;
};

// The calendar fields of the C library's time, with the offset of its zone.
inline ZonedTime ZonedTimeOf(const std::tm& fields, int utcOffsetMinutes) {
    return {fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday,  fields.tm_hour,
            fields.tm_min,         fields.tm_sec,     utcOffsetMinutes};
}

// The moment so many seconds after 1970-01-01 00:00 UTC, in UTC.
ZonedTime UtcTime(std::int64_t secondsSince1970);
// Now, in the system's local time.
ZonedTime LocalTimeNow();
// The moment that SOURCE_DATE_EPOCH gives in seconds since 1970, the reproducible-builds
// convention for a file that is to come out the same each time it is made, in UTC; no value
// where it is not set. Throws Exception where it is set to anything but such a number.
std::optional<ZonedTime> SourceDateEpoch();

}  // namespace marupo
