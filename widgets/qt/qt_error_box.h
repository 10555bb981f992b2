#pragma once

#include "widgets/application.h"

namespace marupo {

// The error report as a message box owned by the active window: the stop icon, one OK
// button, modal for the whole application. Before it shows, the mouse capture and any open
// popup menu are released. The caption and the text go to the standard error too.
class QtErrorBox : public ErrorBox {
  public:
    void Show(const std::string& text, const std::string& caption) override;
};

}  // namespace marupo
