#include "platform/qt/qt_edit.h"

#include <QContextMenuEvent>
#include <QValidator>
#include <algorithm>
#include <tuple>

#include "platform/cp932.h"

namespace marupo {
namespace {

// Bytes of a character in CP932, or no value where it has none.
std::optional<int> CharacterBytes(char32_t character) {
    const auto bytes = TryToAnsi(QString::fromUcs4(&character, 1).toStdString());
    if (!bytes) return std::nullopt;
    return static_cast<int>(bytes->Length());
}

int TextBytes(const QString& text) {
    int bytes = 0;
    for (const char32_t character : text.toUcs4()) bytes += CharacterBytes(character).value_or(1);
    return bytes;
}

}  // namespace

// Cuts what an edit inserts to what the field can take. The edit replaced the selection
// before it (or inserted at the cursor, an empty selection) with the inserted text, so
// the insert is found from where it happened. Where the text changed otherwise (an undo,
// a move within the field), what stands between the common start and end of the old and
// new texts counts as inserted.
class Cp932Validator : public QValidator {
  public:
    explicit Cp932Validator(QtEdit* edit) : QValidator(edit), m_edit(edit) {}

    State validate(QString& input, int& pos) const override {
        if (m_edit->m_settingText) return Acceptable;
        const QString& before = m_edit->m_lastText;
        auto [prefix, suffix] = InsertedAtTheSelection(input, before);
        if (prefix < 0) std::tie(prefix, suffix) = InsertedByDifference(input, before);

        const QString inserted = input.mid(prefix, input.size() - prefix - suffix);
        if (inserted.isEmpty()) return Acceptable;
        const int limit = m_edit->m_maxLength;
        int budget = limit > 0 ? limit - TextBytes(input.left(prefix) + input.right(suffix))
                               : std::numeric_limits<int>::max();

        // Characters without CP932 form are left out; the rest are kept while they fit.
        QString taken;
        for (const char32_t character : inserted.toUcs4()) {
            if (character == U'\r' || character == U'\n') break;
            const std::optional<int> bytes = CharacterBytes(character);
            if (!bytes) continue;
            if (*bytes > budget) break;
            budget -= *bytes;
            taken += QString::fromUcs4(&character, 1);
        }
        if (taken == inserted) return Acceptable;
        input = input.left(prefix) + taken + input.right(suffix);
        pos = static_cast<int>(prefix + taken.size());
        return Acceptable;
    }

  private:
    using Span = std::pair<qsizetype, qsizetype>;  // lengths of the kept start and end

    // The insert at the selection before the edit, or {-1, -1} where input is no such edit.
    Span InsertedAtTheSelection(const QString& input, const QString& before) const {
        const qsizetype start =
            std::clamp<qsizetype>(m_edit->m_lastSelectionStart, 0, before.size());
        const qsizetype end =
            std::clamp<qsizetype>(start + m_edit->m_lastSelectionLength, start, before.size());
        const qsizetype kept = before.size() - end;
        if (input.size() < start + kept || !input.startsWith(QStringView(before).left(start)) ||
            !input.endsWith(QStringView(before).mid(end))) {
            return {-1, -1};
        }
        return {start, kept};
    }

    static Span InsertedByDifference(const QString& input, const QString& before) {
        const qsizetype shorter = std::min(input.size(), before.size());
        qsizetype prefix = 0;
        while (prefix < shorter && input[prefix] == before[prefix]) ++prefix;
        if (prefix > 0 && input[prefix - 1].isHighSurrogate()) --prefix;
        qsizetype suffix = 0;
        while (suffix < shorter - prefix &&
               input[input.size() - 1 - suffix] == before[before.size() - 1 - suffix]) {
            ++suffix;
        }
        if (suffix > 0 && input[input.size() - suffix].isLowSurrogate()) --suffix;
        return {prefix, suffix};
    }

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
