// The web's C library has no CP932: the tables convert.
#include "system/web/table_converter.h"

namespace marupo {

ConversionResult ConvertText(TextEncoding to, TextEncoding from, std::string_view input,
                             std::string& output) {
    return ConvertWithTables(to, from, input, output);
}

}  // namespace marupo
