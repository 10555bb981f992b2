/*
 * Fills numbered placeholders {1} to {99} with the arguments in order; every other character,
 * including a malformed or out-of-range placeholder, is copied as it stands.
 */
#include "system/messages.h"

#include <vector>

namespace marupo {

std::string Filled(std::string_view pattern, std::initializer_list<std::string_view> arguments) {
    const std::vector<std::string_view> parts(arguments);
    std::string text;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const std::size_t close = pattern.find('}', i);
        // close is the first "}" from i, and one or two characters must lie between the braces.
        // "{}" and "{100}" stay as text.
        if (pattern[i] == '{' && close != std::string_view::npos && close > i + 1 &&
            close - i <= 3) {
            std::size_t n = 0;
            bool digits = true;
            for (std::size_t k = i + 1; k < close; ++k) {
                digits = digits && pattern[k] >= '0' && pattern[k] <= '9';
                n = n * 10 + static_cast<std::size_t>(pattern[k] - '0');
            }
            // With two arguments, "{3}" stays literal; "{1} of {2}" with "a" and "b" gives "a of
            // b".
            if (digits && n >= 1 && n <= parts.size()) {
                text += parts[n - 1];
                i = close;
                continue;
            }
        }
        text += pattern[i];
    }
    return text;
}

}  // namespace marupo
