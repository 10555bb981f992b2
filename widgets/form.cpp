/*
 * Owns the components made on a top-level window, fits its client area to given controls, hands
 * the tab order to the backend and centres the window only on its first Show.
 */
#include "widgets/form.h"

#include <algorithm>

namespace marupo {

TForm::TForm() { SetHandle(NewFormHandle(*this)); }

TForm::~TForm() {
    // The components go first, the last made first, while their window still stands.
    while (!m_components.empty()) m_components.pop_back();
}

void TForm::FitClientToControls(const std::vector<const TControl*>& controls) {
    // Starting at 0 keeps the origin in the box: an empty list gives 0 by 0.
    int right = 0;
    int bottom = 0;
    for (const TControl* control : controls) {
        right = std::max(right, control->BoundsRect().Right);
        bottom = std::max(bottom, control->BoundsRect().Bottom);
    }
    Window().SetFixedClientSize(right, bottom);
}

void TForm::SetTabOrder(const std::vector<TControl*>& order) {
    std::vector<ControlHandle*> handles;
    for (TControl* control : order) handles.push_back(&control->Handle());
    Window().SetTabOrder(handles);
}

void TForm::Show() {
    if (!m_centred) {
        Window().CentreOnScreen();
        m_centred = true;
    }
    if (ActiveControl) ActiveControl->SetFocus();
    Window().Show();
}

}  // namespace marupo
