// The clock and the regional settings, as Qt reads them from the system.
#include <QDateTime>
#include <QLocale>

#include "platform/date_text.h"

namespace marupo {

TDateTime Now() {
    const QDateTime now = QDateTime::currentDateTime();
    const QDate date = now.date();
    const double dayFraction = now.time().msecsSinceStartOfDay() / 86'400'000.0;
    return EncodeDate(date.year(), date.month(), date.day()) + dayFraction;
}

std::optional<std::string> LocaleShortDateFormat() {
    const QLocale locale = QLocale::system();
    // The C and POSIX locales are no regional choice of the user's: they set no format.
    if (locale.language() == QLocale::C) return std::nullopt;
    return locale.dateFormat(QLocale::ShortFormat).toStdString();
}

std::optional<std::string> LocaleDateSeparatorSetting() {
    const std::optional<std::string> format = LocaleShortDateFormat();
    if (!format) return std::nullopt;
    return SeparatorOfShortDateFormat(*format);
}

}  // namespace marupo
