#pragma once

#include "widgets/component.h"
#include "graphics/font.h"

namespace marupo {

class TForm;
class TPopupMenu;

// A one-line edit field without a border whose text is CP932: its length limit counts
// CP932 bytes, and it takes no character that CP932 cannot hold and no line break. Of
// what is typed, pasted or committed by an input method, characters without CP932 form are
// left out and the rest is kept from its start while it fits, never cut inside a
// character. A text that is already longer than a newly set limit stays whole.
class TEdit : public TControl {
  public:
    explicit TEdit(TForm& owner);

    // A text set with SetText comes back byte for byte while it is unchanged.
    AnsiString Text() const { return m_edit->Text(); }
    void SetText(const AnsiString& text) { m_edit->SetText(text); }

    // Bytes the field takes; 0 for no limit.
    int MaxLength() const { return m_maxLength; }
    void SetMaxLength(int bytes);

    // The face and colour of the text.
    void SetFont(const AnsiString& face, std::optional<TColor> color);
    // The font size in points, at the design density of 96 pixels per inch. Any integer is
    // kept as it is; the font shown is limited to a size that can be drawn.
    int FontSize() const { return m_fontSize; }
    void SetFontSize(int points);

    // Opens on a right click or the context-menu key, after the field has taken the focus;
    // the field's own menu never opens.
    TPopupMenu* PopupMenu = nullptr;
    // For the backend: the user asked for the popup menu at this point of the screen.
    void ContextPopup(int screenX, int screenY);

  private:
    EditHandle* m_edit;
    AnsiString m_face = MsMinchoFace();
    std::optional<TColor> m_color;
    int m_maxLength = 0;
    int m_fontSize = 10;
};

}  // namespace marupo
