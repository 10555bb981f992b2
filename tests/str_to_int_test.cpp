/*
 * Checks that StrToInt accepts only text that is wholly one 32-bit integer, in decimal or with a
 * hex prefix, and otherwise throws EConvertError quoting the text. It also checks that IntToStr's
 * output reads back to the same value.
 */
#include "system/str_to_int.h"

#include <gtest/gtest.h>

#include <optional>

#include "system/cp932.h"
#include "system/exception.h"

namespace marupo {
namespace {

TEST(StrToInt, WholeTextMustBeAnInteger) {
    struct Case {
        const char* text;
        std::optional<int> expected;  // none: EConvertError
    };
    // Leading spaces pass, but tabs and trailing spaces do not. Eight hex digits wrap ("$FFFFFFFF"
    // gives -1), while a ninth hex digit or a decimal beyond the int range is rejected.
    const Case cases[] = {
        {"16", 16},
        {" 16", 16},
        {"   +16", 16},
        {"-5", -5},
        {"016", 16},
        {"0", 0},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"$10", 16},
        {"0x10", 16},
        {"X1f", 31},
        {"$FFFFFFFF", -1},
        {"-$10", -16},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"16a", std::nullopt},
        {"1 6", std::nullopt},
        {"16 ", std::nullopt},
        {"\t16", std::nullopt},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"+-1", std::nullopt},
        {"- 1", std::nullopt},
        {"$", std::nullopt},
        {"0x", std::nullopt},
        {"$123456789", std::nullopt},
        {"$G", std::nullopt},
        {"1.5", std::nullopt},
        {"１６", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each literal goes through ToAnsi first, so full-width "１６" reaches StrToInt as its
        // converted bytes.
        const AnsiString text = ToAnsi(c.text);
        if (c.expected) {
            EXPECT_EQ(StrToInt(text), *c.expected);
            continue;
        }
        try {
            StrToInt(text);
            ADD_FAILURE() << "no EConvertError";
        } catch (const EConvertError& e) {
            // The message quotes the caller's text, so it is compared with c.text as written.
            EXPECT_EQ(e.Message(), std::string("'") + c.text + "' は整数ではありません");
        }
    }
}

TEST(StrToInt, IntToStrWritesPlainDecimal) {
    // Both ends of the int range are included, so the decimal round trip holds at its limits.
    for (int value : {0, 10, -5, 2147483647, -2147483647 - 1}) {
        EXPECT_EQ(StrToInt(AnsiString(IntToStr(value))), value);
    }
    EXPECT_EQ(IntToStr(-12), "-12");
}

}  // namespace
}  // namespace marupo
