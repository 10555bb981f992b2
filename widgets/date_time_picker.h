#pragma once

#include "widgets/component.h"
#include "system/date_text.h"

namespace marupo {

class TForm;

// A date field with a drop-down calendar, showing the locale's short date format. Its value
// is a date-time: the date the user sees and a time of day that only SetDateTime sets.
// Every change the user makes reaches the value at once.
class TDateTimePicker : public TControl {
  public:
    explicit TDateTimePicker(TForm& owner);

    TDateTime DateTime() const;
    void SetDateTime(TDateTime value);
    void SetFont(const FontStyle& font) { m_picker->SetFont(font); }

  private:
    DateTimePickerHandle* m_picker;
    double m_timeOfDay = 0;
};

}  // namespace marupo
