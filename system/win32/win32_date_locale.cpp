// The clock and the regional settings, as the system gives them.
#include <ctime>

#include "system/clock.h"
#include "system/cp932.h"
#include "system/date_text.h"
#include "system/win32/windows_api.h"

namespace marupo {
namespace {

// A locale setting of the user's default locale, in UTF-8; no value where it cannot be read.
std::optional<std::string> UserLocaleInfo(LCTYPE type) {
    char buffer[128];
    const int length = GetLocaleInfoA(LOCALE_USER_DEFAULT, type, buffer, sizeof buffer);
    if (length <= 0) return std::nullopt;
    return FromAnsi(AnsiString(std::string(buffer, static_cast<std::size_t>(length - 1))));
}

}  // namespace

TDateTime Now() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    const double dayFraction =
        (((now.wHour * 60.0 + now.wMinute) * 60.0 + now.wSecond) * 1000.0 + now.wMilliseconds) /
        86'400'000.0;
    return EncodeDate(now.wYear, now.wMonth, now.wDay) + dayFraction;
}

ZonedTime LocalTimeNow() {
    // The offset is the local time read as UTC less the moment itself.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_s(&local, &now);
    std::tm asUtc = local;
    const std::time_t shifted = _mkgmtime(&asUtc);
    return ZonedTimeOf(local, static_cast<int>((shifted - now) / 60));
}

std::optional<std::string> LocaleShortDateFormat() { return UserLocaleInfo(LOCALE_SSHORTDATE); }

std::optional<std::string> LocaleDateSeparatorSetting() { return UserLocaleInfo(LOCALE_SDATE); }

}  // namespace marupo
