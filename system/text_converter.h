#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace marupo {

// The one conversion primitive that each platform provides (iconv on POSIX, the system's
// code page functions on Windows); cp932.h builds every conversion of the program on it.
enum class TextEncoding { Cp932, Utf8, Utf16le };

struct ConversionResult {
    enum class Stop { Done, Invalid, Incomplete };
    Stop stop;
    std::size_t consumed;  // input bytes converted before the stop
};

// Converts as much of the input as it can, appending to output; stops at the first byte
// sequence that is no character of `from` or has no form in `to` (Invalid), or at a
// character cut off by the end of the input (Incomplete).
ConversionResult ConvertText(TextEncoding to, TextEncoding from, std::string_view input,
                             std::string& output);

}  // namespace marupo
