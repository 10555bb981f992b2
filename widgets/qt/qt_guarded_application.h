#pragma once

#include <QApplication>

namespace marupo {

// The Qt application, which hands a failure that leaves any event handler to Application's
// report instead of ending the program.
class GuardedApplication : public QApplication {
  public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace marupo
