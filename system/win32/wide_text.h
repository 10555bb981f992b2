#pragma once

#include <string>

#include "system/win32/windows_api.h"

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

// UTF-16 text from the system's wide functions in UTF-8.
inline std::string Utf8Of(const std::wstring& wide) {
    const int size = static_cast<int>(wide.size());
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    if (length > 0)
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, text.data(), length, nullptr, nullptr);
    return text;
}

}  // namespace marupo
