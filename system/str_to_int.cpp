/*
 * Parses a whole AnsiString as a decimal or hexadecimal 32-bit integer, throwing EConvertError on
 * anything else; IntToStr formats with std::to_string.
 */
#include "system/str_to_int.h"

#include <charconv>
#include <cstdint>
#include <string_view>

#include "system/cp932.h"
#include "system/exception.h"

namespace marupo {

int StrToInt(const AnsiString& text) {
    const auto fail = [&]() -> int {
        throw EConvertError("'" + FromAnsi(text) + "' は整数ではありません");
    };
    std::string_view rest = text.Bytes();
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    bool negative = false;
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }

    int base = 10;
    for (const std::string_view prefix : {"$", "0x", "0X", "x", "X"}) {
        // A prefix with nothing after it is left in place, so "$" alone fails to parse.
        if (rest.starts_with(prefix) && rest.size() > prefix.size()) {
            base = 16;
            rest.remove_prefix(prefix.size());
            break;
        }
    }
    if (rest.empty() || rest.front() == '+' || rest.front() == '-') return fail();
    // Leading zeros count toward the eight, so "$000000001" fails.
    if (base == 16 && rest.size() > 8) return fail();

    std::uint64_t magnitude = 0;
    const auto [end, error] =
        std::from_chars(rest.data(), rest.data() + rest.size(), magnitude, base);
    if (error != std::errc() || end != rest.data() + rest.size()) return fail();

    if (base == 16) {
        const auto bits = static_cast<std::uint32_t>(magnitude);
        // Hexadecimal wraps to 32 bits: "$FFFFFFFF" gives -1 and "-$1" gives -1 too.
        return static_cast<std::int32_t>(negative ? 0u - bits : bits);
    }
    const std::int64_t value =
        negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    // "-2147483648" passes; "2147483648" passes the magnitude test but fails at INT32_MAX.
    if (magnitude > 2147483648ull || value < INT32_MIN || value > INT32_MAX) return fail();
    return static_cast<int>(value);
}

std::string IntToStr(int value) { return std::to_string(value); }

}  // namespace marupo
