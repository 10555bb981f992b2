/*
 * Builds a push button in its form's window, keeping a typed pointer to the handle the control
 * owns.
 */
#include "widgets/button.h"

#include "widgets/form.h"

namespace marupo {

TButton::TButton(TForm& owner) {
    auto handle = NewButtonHandle(*this, owner.Window());
    m_button = handle.get();
    SetHandle(std::move(handle));
}

}  // namespace marupo
