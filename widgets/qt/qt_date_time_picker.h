#pragma once

#include <QDateEdit>

#include "system/date_text.h"

namespace marupo {

// A date field with a drop-down calendar, showing the locale's short date format. Every
// change the user makes reaches the date at once.
class QtDateTimePicker : public QDateEdit {
    Q_OBJECT
  public:
    explicit QtDateTimePicker(QWidget* parent);

  protected:
    // Tab leaves the field for the next control, as in a system date picker; the arrow
    // keys move between day, month and year.
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace marupo
