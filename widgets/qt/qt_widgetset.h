#pragma once

#include <QWidget>

#include "widgets/component.h"

namespace marupo {

// The Qt widget behind a control, for tests that work the window as a user would.
QWidget* QtWidgetOf(const TControl& control);

}  // namespace marupo
