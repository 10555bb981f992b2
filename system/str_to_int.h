#pragma once

#include <string>

#include "system/ansi_string.h"

namespace marupo {

// The integer that a whole text spells: leading spaces, at most one "+" or "-", then one or
// more decimal digits and nothing after, within the signed 32-bit range. The hexadecimal
// forms "$1F", "x1F", "X1F", "0x1F" and "0X1F" (one to eight digits, the 32 bits taken as a
// signed integer) are read too, so a file edited for the Windows program reads the same.
// Anything else throws EConvertError: "'<text>' は整数ではありません".
int StrToInt(const AnsiString& text);

// The decimal digits of an integer, with "-" before a negative one.
std::string IntToStr(int value);

}  // namespace marupo
