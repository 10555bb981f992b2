#include "platform/date_time_picker.h"

#include <cmath>

#include "platform/form.h"

namespace marupo {
namespace {

using namespace std::chrono;

constexpr sys_days kEpoch = sys_days{year{1899} / December / 30};

}  // namespace

TDateTimePicker::TDateTimePicker(TForm& owner) {
    auto handle = NewDateTimePickerHandle(*this, owner.Window());
    m_picker = handle.get();
    SetHandle(std::move(handle));
}

TDateTime TDateTimePicker::DateTime() const {
    const auto days = static_cast<double>((sys_days{m_picker->Date()} - kEpoch).count());
    // Before the epoch the fraction counts away from zero, as the date-time type has it.
    return days < 0 ? days - m_timeOfDay : days + m_timeOfDay;
}

void TDateTimePicker::SetDateTime(TDateTime value) {
    const double days = std::trunc(value);
    m_timeOfDay = std::fabs(value - days);
    m_picker->SetDate(year_month_day{kEpoch + std::chrono::days{static_cast<long>(days)}});
}

}  // namespace marupo
