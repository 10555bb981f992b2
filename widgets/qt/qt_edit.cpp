#include "widgets/qt/qt_edit.h"

#include <QContextMenuEvent>
#include <QValidator>
#include <algorithm>
#include <tuple>

#include "system/cp932.h"
#include "widgets/edit_insertion.h"

namespace marupo {
namespace {

std::u16string_view Units(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

}  // namespace

// Cuts what an edit inserts to what the field can take (edit_insertion.h), from the text and
// the selection before the edit.
class Cp932Validator : public QValidator {
  public:
    explicit Cp932Validator(QtEdit* edit) : QValidator(edit), m_edit(edit) {}

    State validate(QString& input, int& pos) const override {
        if (m_edit->m_settingText) return Acceptable;
        const qsizetype start = std::max<qsizetype>(m_edit->m_lastSelectionStart, 0);
        const std::optional<KeptEdit> kept =
            CutInsertion(Units(m_edit->m_lastText), static_cast<std::size_t>(start),
                         static_cast<std::size_t>(start + std::max(m_edit->m_lastSelectionLength, 0)),
                         Units(input), m_edit->m_maxLength);
        if (!kept) return Acceptable;
        input = QString::fromUtf16(kept->text.data(), static_cast<qsizetype>(kept->text.size()));
        pos = static_cast<int>(kept->cursor);
        return Acceptable;
    }

  private:
    QtEdit* m_edit;
};

QtEdit::QtEdit(QWidget* parent) : QLineEdit(parent) {
    // The text starts at the field's edge, as in a borderless system edit control, so that
    // four full-width characters fit the 53 pixels over the mock-up's circle.
    setTextMargins(-2, 0, -2, 0);
    setValidator(new Cp932Validator(this));
    // What the next edit starts from: the text, and the selection or the cursor in it. The
    // signals come after each change has been checked.
    connect(this, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_lastText = text; });
    const auto noteSelection = [this] {
        if (!m_inEvent) NoteEditStart();
    };
    connect(this, &QLineEdit::cursorPositionChanged, this, noteSelection);
    connect(this, &QLineEdit::selectionChanged, this, noteSelection);
}

AnsiString QtEdit::Text() const {
    const QString shown = text();
    if (shown == QString::fromStdString(FromAnsi(m_loaded))) return m_loaded;
    return ToAnsi(shown.toStdString());
}

void QtEdit::SetText(const AnsiString& text) {
    m_loaded = text;
    m_settingText = true;
    setText(QString::fromStdString(FromAnsi(text)));
    setCursorPosition(0);  // a text too long for the field shows its start
    m_settingText = false;
}

void QtEdit::NoteEditStart() {
    m_lastSelectionStart = hasSelectedText() ? selectionStart() : cursorPosition();
    m_lastSelectionLength = hasSelectedText() ? selectionLength() : 0;
}

// An event that edits may move the cursor before its change is checked (an input method's
// commit does): the place where it started counts.
void QtEdit::AsOneEdit(const std::function<void()>& handle) {
    NoteEditStart();
    m_inEvent = true;
    handle();
    m_inEvent = false;
    NoteEditStart();
}

void QtEdit::keyPressEvent(QKeyEvent* event) {
    AsOneEdit([&] { QLineEdit::keyPressEvent(event); });
}
void QtEdit::inputMethodEvent(QInputMethodEvent* event) {
    AsOneEdit([&] { QLineEdit::inputMethodEvent(event); });
}
void QtEdit::dropEvent(QDropEvent* event) {
    AsOneEdit([&] { QLineEdit::dropEvent(event); });
}

void QtEdit::contextMenuEvent(QContextMenuEvent* event) {
    if (onContextMenu) onContextMenu(event->globalPos());
    event->accept();
}

}  // namespace marupo
