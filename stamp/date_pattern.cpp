#include "stamp/date_pattern.h"

#include <array>
#include <cstdio>
#include <tuple>

namespace marupo {
namespace {

// The eras from the Gregorian calendar's first day in Japan on, newest last. 明治 began in
// 1868, but its dates before 1873 are of the old calendar, which this table does not hold.
constexpr std::array<Era, 5> kEras{{
    {"明治", "M", 1868, 1, 1},
    {"大正", "T", 1912, 7, 30},
    {"昭和", "S", 1926, 12, 25},
    {"平成", "H", 1989, 1, 8},
    {"令和", "R", 2019, 5, 1},
}};
constexpr std::tuple<int, int, int> kFirstEraDate{1873, 1, 1};

// What a pattern may hold, for the messages about one that holds something else.
constexpr const char* kTokens = "yyyy yy mm m dd d, gg g ee e, \"text\" or 'text', /";

std::string Digits(int value, int width) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%0*d", width, value);
    return buffer;
}

// The length of the run of one letter at the start of the text.
std::size_t RunOf(std::string_view text) {
    std::size_t n = 1;
    while (n < text.size() && text[n] == text[0]) ++n;
    return n;
}

}  // namespace

const Era* EraOf(int y, int m, int d) {
    if (std::tuple(y, m, d) < kFirstEraDate) return nullptr;
    const Era* found = nullptr;
    for (const Era& era : kEras) {
        if (std::tuple(y, m, d) >= std::tuple(era.year, era.month, era.day)) found = &era;
    }
    return found;
}

std::string FormatDatePattern(TDateTime value, std::string_view pattern,
                              std::string_view separator) {
    const std::chrono::year_month_day date = DecodeDate(value);
    const int y = static_cast<int>(date.year());
    const int m = static_cast<int>(unsigned{date.month()});
    const int d = static_cast<int>(unsigned{date.day()});
    const bool namesEra = pattern.find("gg") != std::string_view::npos;
    const auto era = [&]() -> const Era& {
        const Era* found = EraOf(y, m, d);
        if (!found) {
            throw EDatePattern(Digits(y, 4) + "-" + Digits(m, 2) + "-" + Digits(d, 2) +
                               " is before 1873, the first year that era dates are given for");
        }
        return *found;
    };

    std::string text;
    bool showsDate = false;
    const std::string_view whole = pattern;
    while (!pattern.empty()) {
        const char c = pattern.front();
        std::size_t used = 1;
        if (c == '"' || c == '\'') {
            const std::size_t end = pattern.find(c, 1);
            if (end == std::string_view::npos)
                throw EDatePattern("the date pattern has a quote that is not closed");
            text += pattern.substr(1, end - 1);
            used = end + 1;
        } else if (c == '/') {
            text += separator;
        } else if (c == 'y' || c == 'm' || c == 'd' || c == 'g' || c == 'e') {
            used = RunOf(pattern);
            const bool two = used == 2;
            const bool defined = c == 'y' ? used == 2 || used == 4 : used <= 2;
            if (!defined) {
                throw EDatePattern("\"" + std::string(used, c) + "\" in the date pattern \"" +
                                   std::string(whole) + "\" is no part of a date: " + kTokens);
            }
            showsDate = showsDate || c != 'g';
            switch (c) {
                case 'y':
                    text += used == 4 ? Digits(y, 4) : Digits(y % 100, 2);
                    break;
                case 'm':
                    text += Digits(m, two ? 2 : 1);
                    break;
                case 'd':
                    text += Digits(d, two ? 2 : 1);
                    break;
                case 'g':
                    text += two ? era().name : era().initial;
                    break;
                case 'e': {
                    const int eraYear = y - era().year + 1;
                    text += eraYear == 1 && namesEra ? "元" : Digits(eraYear, two ? 2 : 1);
                    break;
                }
            }
        } else {
            text += c;
        }
        pattern.remove_prefix(used);
    }
    if (!showsDate) {
        throw EDatePattern("the date pattern \"" + std::string(whole) +
                           "\" shows no year, month or day: " + kTokens);
    }
    return text;
}

}  // namespace marupo
