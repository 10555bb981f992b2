#include "widgets/date_time_picker.h"

#include <cmath>

#include "widgets/form.h"

namespace marupo {
TDateTimePicker::TDateTimePicker(TForm& owner) {
    auto handle = NewDateTimePickerHandle(*this, owner.Window());
    m_picker = handle.get();
    SetHandle(std::move(handle));
}

TDateTime TDateTimePicker::DateTime() const {
    const double days = EncodeDate(m_picker->Date());
    // Before the epoch the fraction counts away from zero, as the date-time type has it.
    return days < 0 ? days - m_timeOfDay : days + m_timeOfDay;
}

void TDateTimePicker::SetDateTime(TDateTime value) {
    const double days = std::trunc(value);
    m_timeOfDay = std::fabs(value - days);
    m_picker->SetDate(DecodeDate(days));
}

}  // namespace marupo
