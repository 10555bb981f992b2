// The clock and the regional settings, from the C library and the locale's name.
#include <sys/time.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <string_view>

#include "system/clock.h"
#include "system/date_text.h"

namespace marupo {
namespace {

struct DateFormat {
    std::string_view locale;
    std::string_view shortFormat;
};

// Every locale's short date format in Qt's pattern letters, sorted by name.
constexpr DateFormat kDateFormats[] = {
#include "date_formats.inc"
};

// The locale that sets the date's format, as the C library takes it: LC_ALL, else LC_TIME,
// else LANG.
std::string_view TimeLocaleName() {
    for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) return value;
    }
    return {};
}

const DateFormat* Find(std::string_view name) {
    const auto* found = std::lower_bound(
        std::begin(kDateFormats), std::end(kDateFormats), name,
        [](const DateFormat& entry, std::string_view key) { return entry.locale < key; });
    return found != std::end(kDateFormats) && found->locale == name ? found : nullptr;
}

}  // namespace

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
    return ZonedTimeOf(local, static_cast<int>(local.tm_gmtoff / 60));
}

std::optional<std::string> LocaleShortDateFormat() {
    // "ja_JP.UTF-8@modifier": the language and the territory name the locale. The C and
    // POSIX locales, and names no locale has, are no regional choice of the user's.
    std::string_view name = TimeLocaleName();
    name = name.substr(0, name.find_first_of(".@"));
    std::string key(name);
    std::replace(key.begin(), key.end(), '-', '_');
    const DateFormat* found = Find(key);
    if (!found) found = Find(key.substr(0, key.find('_')));
    if (!found) return std::nullopt;
    return std::string(found->shortFormat);
}

std::optional<std::string> LocaleDateSeparatorSetting() {
    const std::optional<std::string> format = LocaleShortDateFormat();
    if (!format) return std::nullopt;
    return SeparatorOfShortDateFormat(*format);
}

}  // namespace marupo
