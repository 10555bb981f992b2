/*
 * Wraps the system's last error code in a std::error_code whose category, one function-local
 * static shared by every call, turns a code into the system's own message in UTF-8 with trailing
 * line breaks and spaces cut, and maps both disk-full codes to the portable no_space_on_device
 * condition.
 */
#include "system/win32/win32_error.h"

#include <string>

#include "system/win32/windows_api.h"

namespace marupo {
namespace {

class Win32Category : public std::error_category {
  public:
    const char* name() const noexcept override { return "win32"; }
    std::string message(int code) const override {
        wchar_t* text = nullptr;
        const DWORD length = FormatMessageW(
            FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                FORMAT_MESSAGE_IGNORE_INSERTS,
            nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
        // Where the system has no text for a code N, the message is "error N".
        if (length == 0) return "error " + std::to_string(code);
        const int size = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0,
                                             nullptr, nullptr);
        std::string utf8(static_cast<std::size_t>(size), '\0');
        WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), utf8.data(), size, nullptr,
                            nullptr);
        LocalFree(text);
        while (!utf8.empty() && (utf8.back() == '\n' || utf8.back() == '\r' || utf8.back() == ' '))
            utf8.pop_back();
        return utf8;
    }
    std::error_condition default_error_condition(int code) const noexcept override {
        // Comparing either disk-full code with std::errc::no_space_on_device holds; every other
        // code stays its own condition in this category.
        if (code == ERROR_DISK_FULL || code == ERROR_HANDLE_DISK_FULL)
            return std::errc::no_space_on_device;
        return {code, *this};
    }
};

}  // namespace

std::error_code LastWin32Error() {
    static const Win32Category category;
    return {static_cast<int>(GetLastError()), category};
}

}  // namespace marupo
