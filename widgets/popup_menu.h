#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "widgets/component.h"

namespace marupo {

class TForm;

// One choice of a popup menu.
class TMenuItem {
  public:
    explicit TMenuItem(AnsiString caption) : Caption(std::move(caption)) {}
    const AnsiString Caption;
    std::function<void()> OnClick;
    // Runs OnClick, with a failure going to the error report.
    void Click() { RunHandler(OnClick); }
};

// A menu that opens at a point and closes with the user's choice.
class TPopupMenu : public TComponent {
  public:
    explicit TPopupMenu(TForm& owner);

    TMenuItem* Add(const AnsiString& caption);
    // Shows the menu until the user chooses (the item's OnClick then runs) or closes it.
    void Popup(int screenX, int screenY);
    // For a backend whose menus stay open while the program goes on (a web page's): the user
    // chose the item at this index, whose OnClick runs as after a choice in Popup.
    void Choose(int index);

  private:
    std::unique_ptr<PopupMenuHandle> m_handle;
    std::vector<std::unique_ptr<TMenuItem>> m_items;
};

}  // namespace marupo
