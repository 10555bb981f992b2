#pragma once

#include <functional>

#include "widgets/component.h"

namespace marupo {

class TForm;

// A push button. Enter presses it while it has the focus, and only then.
class TButton : public TControl {
  public:
    explicit TButton(TForm& owner);
    void SetCaption(const AnsiString& caption) { m_button->SetCaption(caption); }
    std::function<void()> OnClick;
    // Runs OnClick, with a failure going to the error report; the backend calls it.
    void Click() { RunHandler(OnClick); }

  private:
    ButtonHandle* m_button;
};

}  // namespace marupo
