/*
 * Tests the date helpers. EncodeDate counts days from 1899-12-30, UtcTime splits seconds since
 * 1970 into UTC calendar and clock fields, and FormatStampDate writes a zero-padded year, month
 * and day with a given separator. DateSeparatorFrom picks a CP932 separator from a regional
 * setting, and SeparatorOfShortDateFormat finds the separator in a short date format.
 */
#include "system/date_text.h"

#include <gtest/gtest.h>

#include <array>

#include "system/clock.h"
#include "system/cp932.h"

namespace marupo {
namespace {

// 1899-12-30 is day 0, so 1900-01-01 is day 2 and 2024-05-01 is day 45413.
TEST(DateText, DaysCountFromTheEndOf1899) {
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0.0);
    EXPECT_EQ(EncodeDate(1900, 1, 1), 2.0);
    EXPECT_EQ(EncodeDate(2024, 5, 1), 45413.0);
}

// Copies the seven fields into an array so one comparison checks all of them and prints them on
// failure.
std::array<int, 7> Fields(const ZonedTime& t) {
    return {t.year, t.month, t.day, t.hour, t.minute, t.second, t.utcOffsetMinutes};
}

// Seconds since 1970 as the calendar and the clock in UTC, across a leap day and into the
// last second that a four-digit year holds.
TEST(DateText, SecondsSince1970InUtc) {
    struct Case {
        std::int64_t seconds;
        ZonedTime utc;
    };
    // 951,782,399 is the last second of 2000-02-28, and one second later is the leap day.
    // 253,402,300,799 is the last second of the year 9999.
    const Case cases[] = {
        {0, {1970, 1, 1, 0, 0, 0, 0}},
        {951'782'399, {2000, 2, 28, 23, 59, 59, 0}},
        {951'782'400, {2000, 2, 29, 0, 0, 0, 0}},
        {1'714'563'296, {2024, 5, 1, 11, 34, 56, 0}},
        {253'402'300'799, {9999, 12, 31, 23, 59, 59, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(Fields(UtcTime(c.seconds)), Fields(c.utc));
    }
}

TEST(DateText, FormatsYearMonthDayWithTheSeparator) {
    struct Case {
        const char* name;
        TDateTime value;
        const char* separator;
        const char* expected;
    };
    // The fraction of the day is dropped, the year is padded to four digits, and an empty
    // separator joins the fields directly.
    const Case cases[] = {
        {"plain", EncodeDate(2024, 5, 1), "/", "2024/05/01"},
        {"time of day plays no part", EncodeDate(2024, 5, 1) + 0.9993, "/", "2024/05/01"},
        {"full stop", EncodeDate(2024, 5, 1), ".", "2024.05.01"},
        {"no separator", EncodeDate(2024, 5, 1), "", "20240501"},
        {"short year padded", EncodeDate(987, 12, 31), "/", "0987/12/31"},
        {"last day of a leap year", EncodeDate(2024, 12, 31), "-", "2024-12-31"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatStampDate(c.value, AnsiString(c.separator)).Bytes(), c.expected) << c.name;
    }
}

TEST(DateText, SeparatorFromTheRegionalSetting) {
    struct Case {
        const char* name;
        std::optional<std::string> setting;
        std::string expected;
    };
    // Only the first character of the setting is used, and an empty setting gives no separator. An
    // unreadable setting, or a character with no CP932 form, falls back to "/". A full-width
    // character gives its two CP932 bytes.
    const Case cases[] = {
        {"one character", ".", "."},       {"slash", "/", "/"},
        {"two characters", "//", "/"},     {"empty", "", ""},
        {"unreadable", std::nullopt, "/"}, {"one full-width character", "年", "\x94\x4E"},
        {"no CP932 form", "\u20A9", "/"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DateSeparatorFrom(c.setting).Bytes(), c.expected) << c.name;
    }
}

TEST(DateText, SeparatorOfAShortDateFormat) {
    struct Case {
        const char* format;
        std::optional<std::string> expected;
    };
    // The separator is the text between the first two fields, so ". " keeps both characters and a
    // quoted 年 loses its quotes. Adjacent fields give "", and a format with a single field or no
    // field gives nullopt.
    const Case cases[] = {
        {"yyyy/MM/dd", "/"},  {"dd.MM.yy", "."},      {"M/d/yy", "/"},
        {"d. M. yyyy", ". "}, {"yyyy-MM-dd", "-"},    {"y'年'M'月'd'日'", "年"},
        {"yyyyMMdd", ""},     {"yyyy", std::nullopt}, {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SeparatorOfShortDateFormat(c.format), c.expected) << c.format;
    }
}

}  // namespace
}  // namespace marupo
