#include "platform/widgets/edit.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QValidator>

#include "platform/cp932.h"
#include "platform/font.h"

namespace marupo {
namespace {

constexpr int kDesignDensity = 96;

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

// Cuts what an edit inserts to what the field can take. The edit is found by comparing the
// new text with the one before it: what stands between their common start and end is new.
class Cp932Validator : public QValidator {
  public:
    explicit Cp932Validator(TEdit* edit) : QValidator(edit), m_edit(edit) {}

    State validate(QString& input, int& pos) const override {
        if (m_edit->m_settingText) return Acceptable;
        const QString& before = m_edit->m_lastText;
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

        const QString inserted = input.mid(prefix, input.size() - prefix - suffix);
        if (inserted.isEmpty()) return Acceptable;
        const int limit = m_edit->m_maxLength;
        int budget = limit > 0 ? limit - TextBytes(input.left(prefix) + input.right(suffix))
                               : std::numeric_limits<int>::max();

        QString taken;
        for (const char32_t character : inserted.toUcs4()) {
            if (character == U'\r' || character == U'\n') break;
            const std::optional<int> bytes = CharacterBytes(character);
            if (!bytes || *bytes > budget) break;
            budget -= *bytes;
            taken += QString::fromUcs4(&character, 1);
        }
        if (taken.size() == inserted.size()) return Acceptable;
        input = input.left(prefix) + taken + input.right(suffix);
        pos = static_cast<int>(prefix + taken.size());
        return Acceptable;
    }

  private:
    TEdit* m_edit;
};

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {
    // The text starts at the field's edge, as in a borderless system edit control, so that
    // four full-width characters fit the 53 pixels over the mock-up's circle.
    setTextMargins(-2, 0, -2, 0);
    setValidator(new Cp932Validator(this));
    connect(this, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_lastText = text; });
}

AnsiString TEdit::Text() const {
    const QString shown = text();
    if (shown == QString::fromStdString(FromAnsi(m_loaded))) return m_loaded;
    return ToAnsi(shown.toStdString());
}

void TEdit::SetText(const AnsiString& text) {
    m_loaded = text;
    m_settingText = true;
    setText(QString::fromStdString(FromAnsi(text)));
    setCursorPosition(0);  // a text too long for the field shows its start
    m_settingText = false;
}

void TEdit::SetFontSize(int points) {
    m_fontSize = points;
    QFont shown = font();
    shown.setPixelSize(std::clamp(PointsToPixels(points, kDesignDensity), 1, 1000));
    setFont(shown);
}

void TEdit::contextMenuEvent(QContextMenuEvent* event) {
    setFocus(Qt::PopupFocusReason);
    if (m_popupMenu) m_popupMenu->exec(event->globalPos());
    event->accept();
}

}  // namespace marupo
