/*
 * Formats dates through a small pattern language and reads back the written forms, in both
 * Gregorian and Japanese era notation. A single table of eras, each with its first day, serves
 * EraOf, which picks the newest era that has begun by a date. The formatter and the reader both
 * use it, so they agree on era boundaries. ReadWrittenDate walks the text with DateReader, which
 * takes era, year, separator, month and day from the front and fails on anything left over.
 * FormatDatePattern scans the pattern a token at a time, expanding runs of y, m, d, g and e and
 * copying quoted text and other characters as they stand.
 */
#include "stamp/date_pattern.h"

#include <array>
#include <cstdio>
#include <optional>
#include <tuple>

#include "system/messages.h"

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
// Era dates start here rather than at the first entry's first day. EraOf returns nullptr for any
// earlier date.
constexpr std::tuple<int, int, int> kFirstEraDate{1873, 1, 1};

// What a pattern may hold, for the messages about one that holds something else.
constexpr const char* kTokens = "yyyy yy mm m dd d, gg g ee e, \"text\" or 'text', /";

std::string Digits(int value, int width) {
    char buffer[16];
    // The value is zero-padded to at least `width` digits and never cut: Digits(5, 2) gives "05",
    // while Digits(2024, 2) gives "2024".
    std::snprintf(buffer, sizeof buffer, "%0*d", width, value);
    return buffer;
}

// The length of the run of one letter at the start of the text.
std::size_t RunOf(std::string_view text) {
    // The count starts at 1, so the text must not be empty. For "yyyy/mm" it gives 4.
    std::size_t n = 1;
    while (n < text.size() && text[n] == text[0]) ++n;
    return n;
}

// Reading a written date, from the front.
class DateReader {
  public:
    explicit DateReader(std::string_view text) : m_text(text) {}
    bool AtEnd() const { return m_text.empty(); }
    // Takes the text where it starts the rest.
    bool Take(std::string_view what) {
        if (m_text.substr(0, what.size()) != what) return false;
        m_text.remove_prefix(what.size());
        return true;
    }
    // Takes a number of 1 to `most` digits.
    std::optional<int> Number(std::size_t most) {
        std::size_t n = 0;
        while (n < m_text.size() && n < most && m_text[n] >= '0' && m_text[n] <= '9') ++n;
        // A digit just past `most` fails the whole number rather than splitting it: "12345" with
        // most 4 is refused instead of being read as 1234. Nothing is taken on failure.
        if (n == 0 || (n < m_text.size() && m_text[n] >= '0' && m_text[n] <= '9')) return {};
        int value = 0;
        for (std::size_t i = 0; i < n; ++i) value = value * 10 + (m_text[i] - '0');
        m_text.remove_prefix(n);
        return value;
    }
    // Takes the era's name or its initial, in either case.
    const Era* TakeEra() {
        // For each era the name is tried before the initial, in table order. Lower case is matched
        // by the 'a' offset, so "r6.5.2" takes R.
        for (const Era& era : kEras) {
            if (Take(era.name)) return &era;
            const char initial = era.initial[0];
            if (!m_text.empty() && (m_text[0] == initial || m_text[0] == initial - 'A' + 'a')) {
                m_text.remove_prefix(1);
                return &era;
            }
        }
        return nullptr;
    }
    // The separator between the year and the month: 年 or one of - / . (which the one
    // between the month and the day must then repeat).
    std::optional<std::string_view> TakeSeparator() {
        for (std::string_view s : {"年", "-", "/", "."}) {
            if (Take(s)) return s;
        }
        return {};
    }

  private:
    std::string_view m_text;
};

}  // namespace

std::chrono::year_month_day ReadWrittenDate(std::string_view text) {
    const std::string quoted = "\"" + std::string(text) + "\"";
    const auto none = [&] {
        return EDatePattern(Filled(Tr("{1} is no date: write it as 2024-05-02, 2024/5/2, "
                                      "2024年5月2日, 令和6年5月2日 or R6.5.2"),
                                   {quoted}));
    };
    DateReader reader(text);
    const Era* era = reader.TakeEra();
    // With an era, "元" stands for year 1 and the number has at most two digits; without one, it
    // may have four. "R6.5.2" reads 6 and "2024-05-02" reads 2024.
    std::optional<int> year = era && reader.Take("元") ? 1 : reader.Number(era ? 2 : 4);
    if (!year) throw none();
    const std::optional<std::string_view> separator = reader.TakeSeparator();
    if (!separator) throw none();
    const std::optional<int> month = reader.Number(2);
    // "年" demands "月" after the month and "日" after the day. The other separators must repeat, so
    // "2024-5/2" fails.
    const bool kanji = *separator == "年";
    if (!month || !reader.Take(kanji ? "月" : *separator)) throw none();
    const std::optional<int> day = reader.Number(2);
    if (!day || (kanji && !reader.Take("日")) || !reader.AtEnd()) throw none();
    // A Gregorian year below 1000 is refused, which rejects two-digit years such as "24-5-2".
    if (!era && *year < 1000) throw none();

    // An era year counts from the era's first calendar year: R6 gives 2019 + 6 - 1 = 2024.
    const int y = era ? era->year + *year - 1 : *year;
    const std::chrono::year_month_day date{std::chrono::year{y},
                                           std::chrono::month{static_cast<unsigned>(*month)},
                                           std::chrono::day{static_cast<unsigned>(*day)}};
    // Rejects days the calendar lacks, such as "2024-02-30".
    if (!date.ok()) throw EDatePattern(Filled(Tr("{1} is no day of the calendar"), {quoted}));
    // EraOf is null only before 1873. "M5.1.1" gives 1868 + 5 - 1 = 1872 and fails here.
    if (era && !EraOf(y, *month, *day)) {
        throw EDatePattern(Filled(
            Tr("{1} is before 1873, the first year that era dates are given for"), {quoted}));
    }
    // A date outside the era it names maps to another era. "H31.5.1" is 2019-05-01, which EraOf
    // gives to the table's last entry, so the text is refused.
    if (era && EraOf(y, *month, *day) != era) {
        const std::string began =
            Digits(era->year, 4) + "-" + Digits(era->month, 2) + "-" + Digits(era->day, 2);
        throw EDatePattern(
            era == &kEras.back()
                ? Filled(Tr("{1} is no day of {2}, which began on {3}"), {quoted, era->name, began})
                : Filled(Tr("{1} is no day of {2}, which began on {3} and ended the day before "
                            "{4} began"),
                         {quoted, era->name, began, (era + 1)->name}));
    }
    return date;
}

const Era* EraOf(int y, int m, int d) {
    if (std::tuple(y, m, d) < kFirstEraDate) return nullptr;
    const Era* found = nullptr;
    for (const Era& era : kEras) {
        // The table is oldest first, and each era begun by the date overwrites found, so the last
        // match is the date's era. 2019-04-30 stops at the fourth entry.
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
    // The "元" form for year 1 is used only where the pattern also holds "gg". "g" alone keeps the
    // digits.
    const bool namesEra = pattern.find("gg") != std::string_view::npos;
    // The era is looked up only when a g or e token asks for it, so a pattern of y, m and d alone
    // formats dates before 1873 without throwing.
    const auto era = [&]() -> const Era& {
        const Era* found = EraOf(y, m, d);
        if (!found) {
            throw EDatePattern(
                Filled(Tr("{1} is before 1873, the first year that era dates are given for"),
                       {Digits(y, 4) + "-" + Digits(m, 2) + "-" + Digits(d, 2)}));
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
            // A quote closes only on the same quote character, so the other kind may appear inside
            // it. An empty pair adds nothing.
            const std::size_t end = pattern.find(c, 1);
            if (end == std::string_view::npos)
                throw EDatePattern(Tr("the date pattern has a quote that is not closed"));
            text += pattern.substr(1, end - 1);
            used = end + 1;
        } else if (c == '/') {
            text += separator;
        } else if (c == 'y' || c == 'm' || c == 'd' || c == 'g' || c == 'e') {
            used = RunOf(pattern);
            const bool two = used == 2;
            // y takes runs of 2 or 4 only, and the other letters take 1 or 2, so "yyy" and "ddd"
            // throw.
            const bool defined = c == 'y' ? used == 2 || used == 4 : used <= 2;
            if (!defined) {
                throw EDatePattern(
                    Filled(Tr("\"{1}\" in the date pattern \"{2}\" is no part of a date: {3}"),
                           {std::string(used, c), whole, kTokens}));
            }
            // An era name alone shows no date, so a pattern of only "gg" fails after the loop. e,
            // y, m and d each count as showing one.
            showsDate = showsDate || c != 'g';
            switch (c) {
                case 'y':
                    // "yy" takes y % 100: 2024 gives "24" and 2005 gives "05".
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
    // This check runs only after the whole pattern has been scanned, so a quote that is not closed
    // or an undefined run is reported first.
    if (!showsDate) {
        throw EDatePattern(Filled(Tr("the date pattern \"{1}\" shows no year, month or day: {2}"),
                                  {whole, kTokens}));
    }
    return text;
}

}  // namespace marupo
