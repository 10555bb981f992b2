// Fuzzes the profile-file reader and writer and StrToInt. The input is a file's contents,
// a NUL, and a value to write; both rule sets (CP932 and the UTF-8 of a marked file) run. Besides
// not crashing, every value that fits on a line must read back exactly as written, and writing one
// key must leave the others as they read.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "system/exception.h"
#include "system/profile_text.h"
#include "system/str_to_int.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t nul = input.find('\0');
    const std::string_view contents = input.substr(0, nul);
    const std::string_view value = nul == std::string_view::npos ? "" : input.substr(nul + 1);

    for (const auto charset : {marupo::ProfileCharset::Cp932, marupo::ProfileCharset::Utf8}) {
        for (const char* key : {"GC", "Name", "FontSize"}) {
            const std::string read = marupo::ProfileValue(contents, "Marupo", key, charset);
            try {
                marupo::StrToInt(marupo::AnsiString(read));
            } catch (const marupo::EConvertError&) {
            }
        }
        if (!marupo::ValueFitsOnALine(value)) return 0;
        const std::string written =
            marupo::WithProfileValue(contents, "Marupo", "GC", value, charset);
        Check(marupo::ProfileValue(written, "Marupo", "GC", charset) == value);
        Check(marupo::ProfileValue(written, "Marupo", "Name", charset) ==
              marupo::ProfileValue(contents, "Marupo", "Name", charset));
        Check(marupo::ProfileValue(written, "Other", "GC", charset) ==
              marupo::ProfileValue(contents, "Other", "GC", charset));
    }
    return 0;
}
