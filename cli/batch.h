#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marupo {

// The rows of CSV text (RFC 4180: fields split by commas, a field in double quotes may hold
// commas, line breaks and "" for a quote; lines end in CRLF or LF). A UTF-8 byte-order mark
// at the start is dropped; a blank line is no row. Throws Exception for a quote that is
// never closed, naming the line it opened on.
std::vector<std::vector<std::string>> CsvRows(std::string_view text);

// The file name of a batch row's picture: the row number in four digits, a "-" and the
// bottom text made safe, then ".png" ("0007-山田太郎.png"). The text keeps its letters,
// digits and other characters but loses what could leave the folder or upset a file
// system: "/", "\", ":", "*", "?", "\"", "<", ">", "|", control characters and blanks become
// "_", a leading "." does too, and it is cut to 60 bytes at a character's end. A text that
// is nothing after that names the picture by its number alone.
std::string BatchFileName(int row, std::string_view bottomUtf8);

}  // namespace marupo
