// The clock, from the C library.
#include "system/clock.h"

#include <sys/time.h>

#include <ctime>

#include "system/date_text.h"

namespace marupo {

// Whole days from EncodeDate plus the part of the day gone. At 06:00:00.500 that is 21,600,500 ms,
// a fraction of about 0.2500058.
TDateTime Now() {
    timeval now{};
    gettimeofday(&now, nullptr);
    std::tm local{};
    const std::time_t seconds = now.tv_sec;
    localtime_r(&seconds, &local);
    const long milliseconds =
        ((local.tm_hour * 60L + local.tm_min) * 60L + local.tm_sec) * 1000L + now.tv_usec / 1000;
    const double dayFraction = milliseconds / 86'400'000.0;
    return EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) + dayFraction;
}

ZonedTime LocalTimeNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_gmtoff is in seconds east of UTC, so 32,400 becomes an offset of 540 minutes.
    return ZonedTimeOf(local, static_cast<int>(local.tm_gmtoff / 60));
}

}  // namespace marupo
