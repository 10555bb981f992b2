#pragma once

#include "system/win32/windows_api.h"

#include <string>

namespace marupo {

// UTF-8 text in UTF-16, as the system's wide functions take it, so that any text works
// whatever the ANSI code page; or, with CP_ACP, bytes of the ANSI code page, split as its
// characters (a second byte "\\" is no folder mark there).
inline std::wstring WideOf(const std::string& text, UINT codePage = CP_UTF8) {
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
    if (length > 0) MultiByteToWideChar(codePage, 0, text.data(), size, wide.data(), length);
    return wide;
}

}  // namespace marupo
