#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "system/ansi_string.h"

namespace marupo {

// A date and time: days since 30 December 1899, the time of day as the fraction.
using TDateTime = double;

// The date-time of a calendar date at midnight.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeDate(std::chrono::year_month_day date);
// The calendar date of a date-time: its whole days, truncated towards zero.
std::chrono::year_month_day DecodeDate(TDateTime value);
// The current local date and time.
TDateTime Now();

// The date separator that a regional setting gives: the setting itself when it is exactly
// one character, nothing when it is empty, and "/" when it is longer, cannot be read
// (no value) or has no CP932 form.
AnsiString DateSeparatorFrom(const std::optional<std::string>& settingUtf8);

// The date part of a date-time in the pattern "yyyy/mm/dd", each "/" being the separator:
// the year in at least four digits, month and day in two.
AnsiString FormatStampDate(TDateTime value, const AnsiString& separator);

// The separator of a short date format in Qt's pattern letters ("dd.MM.yyyy" gives "."):
// what stands between its first two fields, quotes removed; no value for a format with
// fewer than two fields.
std::optional<std::string> SeparatorOfShortDateFormat(std::string_view format);

// The user's short date format in Qt's pattern letters ("yyyy/MM/dd"), read from the locale
// now; no value where the user chose none (the C and POSIX locales).
std::optional<std::string> LocaleShortDateFormat();

// The user's regional setting for the date separator, read from the locale's short date
// format now; no value where the locale gives none.
std::optional<std::string> LocaleDateSeparatorSetting();

}  // namespace marupo
