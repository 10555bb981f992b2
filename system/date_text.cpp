/*
 * Maps TDateTime day counts to std::chrono calendar dates and back through sys_days, with day 0 at
 * the epoch below. It turns SOURCE_DATE_EPOCH into a UTC time, chooses the stamp's date separator
 * from a regional setting, and formats the stamp's date with that separator. Separators come from
 * a short date format by scanning its field letters.
 */
#include "system/date_text.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "system/clock.h"
#include "system/cp932.h"
#include "system/environment.h"
#include "system/exception.h"
#include "system/messages.h"

namespace marupo {
namespace {

using namespace std::chrono;

// Day 0: EncodeDate(1900, 1, 1) is 2.
constexpr sys_days kEpoch = sys_days{year{1899} / December / 30};

std::size_t CodePointCount(std::string_view utf8) {
    std::size_t count = 0;
    for (const char c : utf8) {
        // Counts every byte that is not a continuation byte, so "/" counts 1 and a three-byte
        // character also counts 1.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    }
    return count;
}

bool IsFieldLetter(char c) { return c == 'd' || c == 'M' || c == 'y'; }

}  // namespace

TDateTime EncodeDate(int y, int m, int d) {
    return EncodeDate(year{y} / month{static_cast<unsigned>(m)} / d);
}

TDateTime EncodeDate(year_month_day date) {
    return static_cast<TDateTime>((sys_days{date} - kEpoch).count());
}

year_month_day DecodeDate(TDateTime value) {
    // Truncation towards zero maps both 2.75 and 2 to day 2, and maps -0.5 to day 0.
    return year_month_day{kEpoch + days{static_cast<long>(std::trunc(value))}};
}

ZonedTime UtcTime(std::int64_t secondsSince1970) {
    const sys_seconds moment{seconds{secondsSince1970}};
    // floor rather than truncation puts a negative count on the day before, with a non-negative
    // time of day: -1 gives 1969-12-31 23:59:59.
    const sys_days day = floor<days>(moment);
    const year_month_day date{day};
    const hh_mm_ss<seconds> time{moment - day};
    return {static_cast<int>(date.year()),
            static_cast<int>(static_cast<unsigned>(date.month())),
            static_cast<int>(static_cast<unsigned>(date.day())),
            static_cast<int>(time.hours().count()),
            static_cast<int>(time.minutes().count()),
            static_cast<int>(time.seconds().count()),
            0};
}

std::optional<ZonedTime> SourceDateEpoch() {
    const std::optional<std::string> value = EnvironmentValue("SOURCE_DATE_EPOCH");
    if (!value) return std::nullopt;
    // Digits alone, as the convention has it, and within the years a PDF date can write.
    constexpr std::int64_t kYear10000 = 253'402'300'800;
    std::int64_t seconds = 0;
    // At most twelve digits keeps seconds * 10 inside int64 until the range check. An empty value
    // is refused, and once a non-digit is seen, digits stays false.
    bool digits = !value->empty() && value->size() <= 12;
    for (const char c : *value) {
        digits = digits && c >= '0' && c <= '9';
        if (digits) seconds = seconds * 10 + (c - '0');
    }
    if (!digits || seconds >= kYear10000)
        throw Exception(Filled(Tr("SOURCE_DATE_EPOCH is \"{1}\", which is no number of seconds "
                                  "since 1970"),
                               {*value}));
    return UtcTime(seconds);
}

AnsiString DateSeparatorFrom(const std::optional<std::string>& settingUtf8) {
    const AnsiString slash("/");
    if (!settingUtf8) return slash;
    // An empty setting means no separator at all, so the date's digits run together.
    if (settingUtf8->empty()) return AnsiString();
    if (CodePointCount(*settingUtf8) != 1) return slash;
    return TryToAnsi(*settingUtf8).value_or(slash);
}

AnsiString FormatStampDate(TDateTime value, const AnsiString& separator) {
    const year_month_day ymd = DecodeDate(value);
    // snprintf cuts rather than overruns. A one-character separator, at most two CP932 bytes,
    // leaves the text far below 32 bytes.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d%s%02u%s%02u", static_cast<int>(ymd.year()),
                  separator.Bytes().c_str(), static_cast<unsigned>(ymd.month()),
                  separator.Bytes().c_str(), static_cast<unsigned>(ymd.day()));
    return AnsiString(buffer);
}

std::optional<std::string> SeparatorOfShortDateFormat(std::string_view format) {
    std::size_t i = 0;
    while (i < format.size() && !IsFieldLetter(format[i])) ++i;
    if (i == format.size()) return std::nullopt;
    const char field = format[i];
    while (i < format.size() && format[i] == field) ++i;
    std::string separator;
    for (; i < format.size() && !IsFieldLetter(format[i]); ++i) {
        if (format[i] != '\'') separator += format[i];
    }
    // Reaching the end means no second field follows.
    if (i == format.size()) return std::nullopt;
    return separator;
}

}  // namespace marupo
