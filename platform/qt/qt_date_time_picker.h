#pragma once

#include <QDateEdit>

#include "platform/date_text.h"

namespace marupo {

// A date field with a drop-down calendar, showing the locale's short date format. Its value
// is a date-time: the date the user sees and a time of day that only SetDateTime sets.
// Every change the user makes reaches the value at once.
class TDateTimePicker : public QDateEdit {
    Q_OBJECT
  public:
    explicit TDateTimePicker(QWidget* parent);

    TDateTime DateTime() const;
    void SetDateTime(TDateTime value);

  protected:
    // Tab leaves the field for the next control, as in a system date picker; the arrow
    // keys move between day, month and year.
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    double m_timeOfDay = 0;
};

}  // namespace marupo
