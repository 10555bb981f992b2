#include "widgets/qt/qt_date_time_picker.h"

#include <QKeyEvent>

namespace marupo {

QtDateTimePicker::QtDateTimePicker(QWidget* parent) : QDateEdit(parent) {
    setCalendarPopup(true);
    // Where the user chose no regional format, the program's own year/month/day stands in
    // (Qt's C format spells the month out, wider than the field).
    setDisplayFormat(QString::fromStdString(LocaleShortDateFormat().value_or("yyyy/MM/dd")));
    setKeyboardTracking(true);
    // A narrow frame and drop-down button leave room for the whole date in the field.
    setStyleSheet(
        QStringLiteral("QDateEdit { border: 1px solid #7a7a7a; padding: 0px; }"
                       "QDateEdit::drop-down { width: 13px; }"));
}

bool QtDateTimePicker::focusNextPrevChild(bool next) { return QWidget::focusNextPrevChild(next); }

void QtDateTimePicker::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        const bool forward =
            event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier);
        QWidget::focusNextPrevChild(forward);
        event->accept();
        return;
    }
    QDateEdit::keyPressEvent(event);
}

}  // namespace marupo
