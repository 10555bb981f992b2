// The regional settings, from the locale's name.
#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string_view>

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
