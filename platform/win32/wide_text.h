#pragma once

#include "platform/win32/windows_api.h"

#include <string>

namespace marupo {

// UTF-8 text in UTF-16, as the system's wide functions take it, so that any text works
// whatever the ANSI code page.
inline std::wstring WideOf(const std::string& utf8) {
    const int size = static_cast<int>(utf8.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
    if (length > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
    return wide;
}

}  // namespace marupo
