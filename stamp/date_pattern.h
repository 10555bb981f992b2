#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "system/date_text.h"
#include "system/exception.h"

namespace marupo {

// A pattern that names no date, or a date that the pattern cannot show.
class EDatePattern : public Exception {
    using Exception::Exception;
};

// The date part of a date-time in a pattern, as UTF-8 text:
// - "yyyy" the year in at least four digits, "yy" its last two;
// - "mm" and "m" the month, two digits and plain; "dd" and "d" the day;
// - "gg" the era's name (令和), "g" its initial (R); "ee" and "e" the year of the era, two
//   digits and plain, the first year written 元 where the pattern holds the era's name;
// - "/" the date separator; text in double or single quotes as it stands; any other
//   character as it stands ("yy.mm.dd" gives 24.05.01).
// Eras are exact to the day, from the one table of them (date_pattern.cpp). Throws
// EDatePattern for a date before 1 January 1873 (明治 6, when the calendar became the
// Gregorian one) with an era token, for a quote that is not closed, for a run of a token's
// letter that is none of the above ("yyy", "dddd"), and for a pattern that shows no year,
// month or day.
std::string FormatDatePattern(TDateTime value, std::string_view pattern,
                              std::string_view separator);

// One era: its name, its initial and its first day.
struct Era {
    const char* name;
    const char* initial;
    int year, month, day;
};

// The era of a date, or nullptr before the eras that a date may be given in.
const Era* EraOf(int year, int month, int day);

// A date written as a Japanese spreadsheet or a person writes one, in UTF-8 with ASCII
// digits: "2024-05-02", "2024/5/2", "2024.5.2", "2024年5月2日", and the era forms that a
// pattern prints, "令和6年5月2日", "令和元年5月1日", "R6.5.2", "r6/5/2" (the era's name or
// initial, its year, then the month and the day, 年 月 日 or one of - / . between them).
// Throws EDatePattern saying why a text is none: no such form, no day of the calendar, or a
// day outside the era it names (an era's dates only from 1873 on, as FormatDatePattern).
std::chrono::year_month_day ReadWrittenDate(std::string_view text);

}  // namespace marupo
