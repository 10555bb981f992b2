#pragma once

#include "system/text_converter.h"

namespace marupo {

// ConvertText from tables, where the C library has no CP932: what iconv gives on Linux.
ConversionResult ConvertWithTables(TextEncoding to, TextEncoding from, std::string_view input,
                                   std::string& output);

}  // namespace marupo
