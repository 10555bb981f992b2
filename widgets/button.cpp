#include "platform/button.h"

#include "platform/form.h"

namespace marupo {

TButton::TButton(TForm& owner) {
    auto handle = NewButtonHandle(*this, owner.Window());
    m_button = handle.get();
    SetHandle(std::move(handle));
}

}  // namespace marupo
