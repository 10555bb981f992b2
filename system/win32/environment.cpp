/*
 * Reads an environment variable through the wide Windows call, growing the buffer until the value
 * fits, and returns it as UTF-8.
 */
#include "system/environment.h"

#include "system/win32/wide_text.h"
#include "system/win32/windows_api.h"

namespace marupo {

std::optional<std::string> EnvironmentValue(const char* name) {
    const std::wstring wideName = WideOf(name);
    std::wstring value(64, L'\0');
    for (;;) {
        SetLastError(ERROR_SUCCESS);
        const DWORD length = GetEnvironmentVariableW(wideName.c_str(), value.data(),
                                                     static_cast<DWORD>(value.size()));
        // Zero with no not-found error is a variable that is set but empty.
        if (length == 0) {
            if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
            return std::string();
        }
        // A length below the buffer's size counts the characters copied, their end not included.
        if (length < value.size()) {
            value.resize(length);
            return Utf8Of(value);
        }
        value.resize(length);  // the room it needs, its end included
    }
}

}  // namespace marupo
