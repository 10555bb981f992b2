/*
 * Tests two routines that report every failure as an EDatePattern whose message names the reason.
 * FormatDatePattern turns a date serial from EncodeDate into text by a pattern of year, month,
 * day, era-name and era-year tokens, with quoted literals and a separator that stands for each
 * '/'. ReadWrittenDate parses Western and Japanese-era written dates into a
 * std::chrono::year_month_day.
 */
#include "stamp/date_pattern.h"

#include <gtest/gtest.h>

namespace marupo {
namespace {

// One formatting case: the date as year, month and day, the pattern, and the text expected when
// '/' stands for ".".
struct PatternCase {
    int y, m, d;
    const char* pattern;
    const char* shown;
};

// Either quote kind encloses a literal and may hold the other kind. A single m, d or e gives an
// unpadded number and a doubled one pads it to two digits. gg writes the era name and g its
// initial. With gg, an era's first year shows as 元, but with the initial alone it stays a number,
// as in "H01". The last case gives 7981, which is 9999 minus 2018.
TEST(DatePattern, TokensLiteralsAndEraBoundaries) {
    const PatternCase cases[] = {
        {2024, 5, 1, "yyyy/mm/dd", "2024.05.01"},  // "/" is the separator
        {2024, 5, 1, "\"'\"yy.mm.dd", "'24.05.01"},
        {2024, 5, 1, "'平成'yy'年'", "平成24年"},  // single quotes as well as double
        {2024, 5, 1, "\"it's\" d", "it's 1"},
        {2024, 5, 1, "yyyy年m月d日", "2024年5月1日"},
        {2024, 5, 1, "\"d\"d", "d1"},
        {2024, 5, 1, "ggee年mm月dd日", "令和06年05月01日"},
        {2024, 5, 1, "gg(g)ee.mm.dd", "令和(R)06.05.01"},
        {2024, 5, 1, "ge.m.d", "R6.5.1"},
        // Each era's first day, and the day before it.
        {1989, 1, 7, "gge年", "昭和64年"},
        {1989, 1, 8, "gge年", "平成元年"},
        {1989, 1, 8, "gee", "H01"},  // the initial alone: the first year is a number
        {2019, 4, 30, "gge年m月d日", "平成31年4月30日"},
        {2019, 5, 1, "gge年m月d日", "令和元年5月1日"},
        {2019, 5, 1, "ggee年", "令和元年"},
        {1926, 12, 24, "gge", "大正15"},
        {1926, 12, 25, "gge", "昭和元"},
        {1912, 7, 29, "gge", "明治45"},
        {1912, 7, 30, "gge", "大正元"},
        {1873, 1, 1, "gge年", "明治6年"},
        {1872, 12, 31, "yyyy/m/d", "1872.12.31"},  // no era token: any date
        {9999, 12, 31, "ge", "R7981"},
    };
    // The separator "." replaces each '/' of the pattern, as in the first case.
    for (const PatternCase& c : cases) {
        EXPECT_EQ(FormatDatePattern(EncodeDate(c.y, c.m, c.d), c.pattern, "."), c.shown)
            << c.pattern << " on " << c.y << "-" << c.m << "-" << c.d;
    }
}

// Every era token needs a date on or after 1873-01-01, so 1872-12-31 fails for all four tokens.
TEST(DatePattern, EraBefore1873UnclosedQuotesAndUndefinedTokensAreErrors) {
    for (const char* pattern : {"gg", "g", "ee", "e"}) {
        EXPECT_THROW(FormatDatePattern(EncodeDate(1872, 12, 31), pattern, "/"), EDatePattern)
            << pattern;
    }
    struct Case {
        const char* pattern;
        const char* mentions;
    };
    // A token run longer than any defined one is quoted whole in the message, as "ggg" is for
    // "gggee", and a lone y is as undefined as yyy. A pattern must hold a year token outside
    // quotes, so an empty pattern, an empty literal, a pattern of gg alone, or a quoted "yyyy" all
    // say "no year".
    const Case cases[] = {
        {"yyyy\"年", "quote"},
        {"'yy.mm.dd", "quote"},
        {"dddd", "\"dddd\""},
        {"yyyy/mmmm", "\"mmmm\""},
        {"yyy", "\"yyy\""},
        {"y", "\"y\""},
        {"yyyyy", "\"yyyyy\""},
        {"gggee", "\"ggg\""},
        {"eee", "\"eee\""},
        {"", "no year"},
        {"''", "no year"},
        {"gg", "no year"},
        {"\"yyyy\"", "no year"},
    };
    for (const Case& c : cases) {
        try {
            FormatDatePattern(EncodeDate(2024, 5, 1), c.pattern, "/");
            ADD_FAILURE() << c.pattern << ": no EDatePattern";
        } catch (const EDatePattern& e) {
            EXPECT_NE(e.Message().find(c.mentions), std::string::npos) << c.pattern << ": " << e.Message();
        }
    }
}

// Every form a date is written in reads as its day, and each text that is none says why.
TEST(WrittenDate, FormsOfPeopleAndSpreadsheetsAndTheEras) {
    struct Read {
        const char* text;
        int y, m, d;
    };
    // Accepted forms are a four-digit year with -, / or . (padded or not), the 年月日 form, and era
    // dates by full name or by initial in either case, with 元 or 1 for an era's first year.
    const Read read[] = {
        {"2024-05-02", 2024, 5, 2},  {"2024/05/02", 2024, 5, 2},   {"2024/5/2", 2024, 5, 2},
        {"2024-5-2", 2024, 5, 2},    {"2024.5.2", 2024, 5, 2},     {"2024年5月2日", 2024, 5, 2},
        {"令和6年5月2日", 2024, 5, 2}, {"令和元年5月1日", 2019, 5, 1}, {"令和1年5月1日", 2019, 5, 1},
        {"R6.5.2", 2024, 5, 2},      {"r6/05/02", 2024, 5, 2},     {"H31.4.30", 2019, 4, 30},
        {"平成元年1月8日", 1989, 1, 8}, {"S64.1.7", 1989, 1, 7},      {"明治6年1月1日", 1873, 1, 1},
        {"2024-02-29", 2024, 2, 29},
    };
    // The year converts to int, while month and day convert to unsigned, so the expected values
    // are cast to match.
    for (const Read& r : read) {
        SCOPED_TRACE(r.text);
        const std::chrono::year_month_day date = ReadWrittenDate(r.text);
        EXPECT_EQ(static_cast<int>(date.year()), r.y);
        EXPECT_EQ(static_cast<unsigned>(date.month()), static_cast<unsigned>(r.m));
        EXPECT_EQ(static_cast<unsigned>(date.day()), static_cast<unsigned>(r.d));
    }
    struct Refused {
        const char* text;
        const char* says;
    };
    // A text must match a form whole: a trailing space, a missing 日, mixed separators, a two-digit
    // year or a three-digit month give "is no date". A well-formed text naming no real day says
    // "no day of the calendar". An era date outside its era names that era and, for 令和, its first
    // day.
    const Refused refused[] = {
        {"", "is no date"},
        {"2024/5", "is no date"},
        {"2024-05/02", "is no date"},
        {"24/5/2", "is no date"},
        {"2024/5/2 ", "is no date"},
        {"2024年5月2", "is no date"},
        {"X6.5.2", "is no date"},
        {"2024/123/1", "is no date"},
        {"2023-02-29", "no day of the calendar"},
        {"2024/13/1", "no day of the calendar"},
        {"R6.2.30", "no day of the calendar"},
        {"令和1年4月30日", "no day of 令和, which began on 2019-05-01"},
        {"H31.5.1", "no day of 平成"},
        {"明治5年12月1日", "before 1873"},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.text);
        try {
            ReadWrittenDate(r.text);
            ADD_FAILURE() << "read as a date";
        } catch (const EDatePattern& e) {
            EXPECT_NE(e.Message().find(r.says), std::string::npos) << e.Message();
        }
    }
}

}  // namespace
}  // namespace marupo
