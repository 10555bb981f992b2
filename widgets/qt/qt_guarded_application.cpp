/*
 * Delivers each event through QApplication; an exception a handler throws goes to Application's
 * HandleException, or is rethrown when no Application exists.
 */
#include "widgets/qt/qt_guarded_application.h"

#include "widgets/application.h"

namespace marupo {

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        if (!Application) throw;
        Application->HandleException(std::current_exception());
        // Reports the event as handled once the exception has been passed on.
        return true;
    }
}

}  // namespace marupo
