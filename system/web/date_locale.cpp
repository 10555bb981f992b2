// The regional settings of a web page: the browser's, from its Intl API.
#include <emscripten.h>

#include <cstdlib>
#include <memory>

#include "system/date_text.h"

namespace marupo {
namespace {

// The browser's short date format in Qt's pattern letters, or an empty text: the parts of
// a date that Intl formats for the user's language, each field as its letters and each
// literal quoted.
EM_JS(char*, BrowserShortDateFormat, (), {
    const letters = {year : "yyyy", month : "MM", day : "dd"};
    const quote = String.fromCharCode(39);
    let format = "";
    try {
        for (const part of new Intl.DateTimeFormat(undefined, {dateStyle : "short"})
                 .formatToParts(new Date(2001, 10, 22))) {
            if (part.type in letters)
                format += part.type == "year" && part.value.length == 2 ? "yy" : letters[part.type];
            else if (part.type == "literal")
                format += quote + part.value.split(quote).join(quote + quote) + quote;
        }
    } catch (e) {
        format = "";
    }
    return allocateUTF8(format);
});

}  // namespace

std::optional<std::string> LocaleShortDateFormat() {
    const std::unique_ptr<char, decltype(&std::free)> format(BrowserShortDateFormat(), &std::free);
    if (!format || !*format) return std::nullopt;
    return std::string(format.get());
}

std::optional<std::string> LocaleDateSeparatorSetting() {
    const std::optional<std::string> format = LocaleShortDateFormat();
    if (!format) return std::nullopt;
    return SeparatorOfShortDateFormat(*format);
}

}  // namespace marupo
