#pragma once

#include <QLineEdit>
#include <functional>

#include "system/ansi_string.h"

namespace marupo {

// A one-line edit field whose text is CP932: its length limit counts CP932 bytes, and it
// takes no character that CP932 cannot hold and no line break. Of what is typed, pasted,
// dropped or committed by an input method, characters without CP932 form are left out,
// and the rest is kept from its start while it fits the limit, never cut inside a
// character; a line break ends it. A text that is already longer than a newly
// set limit stays whole and can still be shortened.
class QtEdit : public QLineEdit {
    Q_OBJECT
  public:
    explicit QtEdit(QWidget* parent);

    // The text as CP932 bytes. A text set with SetText comes back byte for byte while it is
    // unchanged, even where the bytes are no valid CP932.
    AnsiString Text() const;
    void SetText(const AnsiString& text);

    // Bytes the field takes; 0 for no limit.
    int MaxLength() const { return m_maxLength; }
    void SetMaxLength(int bytes) { m_maxLength = bytes; }

    // Called with the point of the screen on a right click or the context-menu key; the
    // field's own menu never opens.
    std::function<void(QPoint)> onContextMenu;

  protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    friend class Cp932Validator;
    void NoteEditStart();
    void AsOneEdit(const std::function<void()>& handle);
    bool m_inEvent = false;
    int m_maxLength = 0;
    bool m_settingText = false;
    QString m_lastText;            // the text before the edit being validated
    int m_lastSelectionStart = 0;  // and its selection, or the cursor with length 0
    int m_lastSelectionLength = 0;
    AnsiString m_loaded;  // the bytes last given to SetText
};

}  // namespace marupo
