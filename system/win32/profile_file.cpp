// The profile file through the system's own functions, which decide its syntax, encoding
// and file handling. What is ours sits above them: values that would break their line are
// refused, and a value cut at the buffer's end never ends in half a character.
#include "system/profile_file.h"

#include <algorithm>
#include <optional>
#include <string>

#include "system/cp932.h"
#include "system/exception.h"
#include "system/profile_text.h"
#include "system/win32/wide_text.h"
#include "system/win32/windows_api.h"

namespace marupo {
namespace {

constexpr DWORD kValueBuffer = 2048;  // bytes, the terminating NUL included

// The bytes without a lead byte whose second byte the cut took.
AnsiString WholeCharacters(const std::string& bytes) {
    std::size_t end = 0;
    while (end < bytes.size()) {
        const std::size_t width = IsLeadByte(static_cast<unsigned char>(bytes[end])) ? 2 : 1;
        if (end + width > bytes.size()) break;
        end += width;
    }
    return AnsiString(bytes.substr(0, end));
}

// The wide path in the ANSI code page, where the code page holds every character of it.
std::optional<std::string> InAnsiCodePage(const std::wstring& path) {
    const int size = static_cast<int>(path.size());
    BOOL lost = FALSE;
    const int length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, path.data(), size, nullptr,
                                           0, nullptr, &lost);
    if (lost || (length == 0 && size > 0)) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, path.data(), size, bytes.data(), length,
                        nullptr, &lost);
    if (lost) return std::nullopt;
    return bytes;
}

// What a wide function of the system writes into a buffer that it sizes itself.
template <typename Call>
std::wstring Wide(Call call) {
    std::wstring text(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = call(text.data(), static_cast<DWORD>(text.size()));
        if (length == 0) return std::wstring();
        if (length < text.size()) {
            text.resize(length);
            return text;
        }
        text.resize(length);  // the size it asks for, its NUL included
    }
}

}  // namespace

std::string ProfilePathOf(const std::string& utf8Path) {
    const std::wstring wide = WideOf(utf8Path);
    const std::wstring full = Wide([&](wchar_t* buffer, DWORD size) {
        return GetFullPathNameW(wide.c_str(), size, buffer, nullptr);
    });
    if (const std::optional<std::string> bytes = InAnsiCodePage(full.empty() ? wide : full))
        return *bytes;
    const std::wstring shortened = Wide(
        [&](wchar_t* buffer, DWORD size) { return GetShortPathNameW(full.c_str(), buffer, size); });
    if (const std::optional<std::string> bytes = InAnsiCodePage(shortened)) return *bytes;
    throw Exception(utf8Path +
                    ": the system's profile functions take only names of its code "
                    "page, and the file has no short name of that kind");
}

AnsiString ReadProfileString(const std::string& path, const AnsiString& section,
                             const AnsiString& key) {
    char buffer[kValueBuffer];
    const DWORD copied = GetPrivateProfileStringA(section.Bytes().c_str(), key.Bytes().c_str(), "",
                                                  buffer, kValueBuffer, path.c_str());
    // The value ends at its first NUL: where the cut falls inside a double-byte character
    // the system leaves a NUL in its place.
    std::string value(buffer, std::min<DWORD>(copied, kValueBuffer - 1));
    value.resize(std::min(value.size(), value.find('\0')));
    // A full buffer may still end in the first half of a character.
    return copied + 1 >= kValueBuffer ? WholeCharacters(value) : AnsiString(value);
}

bool WriteProfileString(const std::string& path, const AnsiString& section, const AnsiString& key,
                        const AnsiString& value) {
    if (!ValueFitsOnALine(value.Bytes())) return false;
    return WritePrivateProfileStringA(section.Bytes().c_str(), key.Bytes().c_str(),
                                      value.Bytes().c_str(), path.c_str()) != 0;
}

void FlushProfileFile(const std::string& path) {
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, path.c_str());
}

}  // namespace marupo
