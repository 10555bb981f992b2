/*
 * Keeps the field's limit, face, colour and point size and sends each change to the backend; any
 * font change resends the whole font.
 */
#include "widgets/edit.h"

#include <algorithm>

#include "widgets/form.h"
#include "widgets/popup_menu.h"

namespace marupo {
namespace {
constexpr int kDesignDensity = 96;
}

TEdit::TEdit(TForm& owner) {
    auto handle = NewEditHandle(*this, owner.Window());
    m_edit = handle.get();
    SetHandle(std::move(handle));
    SetFontSize(m_fontSize);
}

void TEdit::SetMaxLength(int bytes) {
    m_maxLength = bytes;
    m_edit->SetMaxLength(bytes);
}

void TEdit::SetFont(const AnsiString& face, std::optional<TColor> color) {
    m_face = face;
    m_color = color;
    SetFontSize(m_fontSize);
}

void TEdit::SetFontSize(int points) {
    m_fontSize = points;
    // The drawn pixel size is held within 1 to 1000, while m_fontSize keeps the points as given.
    m_edit->SetFont({m_face, std::clamp(PointsToPixels(points, kDesignDensity), 1, 1000), m_color});
}

void TEdit::ContextPopup(int screenX, int screenY) {
    SetFocus();
    if (PopupMenu) PopupMenu->Popup(screenX, screenY);
}

}  // namespace marupo
