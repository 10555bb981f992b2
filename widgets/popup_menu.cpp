/*
 * Keeps items in the order added, so an index from the backend names the item added at that place,
 * and runs the chosen one's handler.
 */
#include "widgets/popup_menu.h"

#include "widgets/form.h"

namespace marupo {

TPopupMenu::TPopupMenu(TForm& owner) : m_handle(NewPopupMenuHandle(*this, owner.Window())) {}

TMenuItem* TPopupMenu::Add(const AnsiString& caption) {
    m_items.push_back(std::make_unique<TMenuItem>(caption));
    m_handle->AddItem(caption);
    return m_items.back().get();
}

void TPopupMenu::Popup(int screenX, int screenY) {
    const std::optional<int> chosen = m_handle->Popup(screenX, screenY);
    if (chosen) Choose(*chosen);
}

void TPopupMenu::Choose(int index) {
    // An index outside the items is ignored.
    if (index >= 0 && index < static_cast<int>(m_items.size()))
        m_items[static_cast<std::size_t>(index)]->Click();
}

}  // namespace marupo
