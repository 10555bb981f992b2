#include "widgets/qt/qt_edit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QTest>

#include "system/cp932.h"
#include "widgets/edit.h"
#include "widgets/form.h"
#include "widgets/qt/qt_widgetset.h"

namespace marupo {
namespace {

std::string Shown(const QtEdit& edit) { return edit.text().toStdString(); }

struct LimitCase {
    const char* name;
    int maxLength;
    const char* before;
    const char* inserted;  // pasted, or committed by an input method, at the cursor
    const char* after;
    int cursor = -1;  // characters before the cursor; -1 for the end of the text
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class EditLimit : public testing::TestWithParam<LimitCase> {};

// A paste (insert) and an input method's commit reach the field's rule of what it keeps
// (whose own table is in edit_insertion_test.cpp), and the cursor stands after what was kept.
TEST_P(EditLimit, InsertionIsCutToWhatFits) {
    const LimitCase& c = GetParam();
    for (const bool committed : {false, true}) {
        SCOPED_TRACE(committed ? "committed by an input method" : "pasted");
        QtEdit edit(nullptr);
        edit.SetMaxLength(c.maxLength);
        edit.SetText(ToAnsi(c.before));
        const int start = c.cursor < 0 ? static_cast<int>(edit.text().size()) : c.cursor;
        edit.setCursorPosition(start);
        if (committed) {
            QInputMethodEvent commit;
            commit.setCommitString(QString::fromUtf8(c.inserted));
            QApplication::sendEvent(&edit, &commit);
        } else {
            edit.insert(QString::fromUtf8(c.inserted));
        }
        EXPECT_EQ(Shown(edit), c.after);
        const qsizetype kept = edit.text().size() - QString::fromUtf8(c.before).size();
        EXPECT_EQ(edit.cursorPosition(), start + kept) << "the cursor stands after what was kept";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EditLimit,
    testing::Values(
        LimitCase{"FifthFullWidthCut", 8, "", "○○支部東", "○○支部"},
        LimitCase{"NoCP932FormLeftOut", 0, "", "abc😀def", "abcdef"},
        LimitCase{"FirstLineOfAPaste", 0, "", "abc\r\ndef", "abc"},
        LimitCase{"CutKeepsTheStartOfTheInsert", 10, "山田太郎", "田中", "山田田太郎", 1}),
    [](const auto& param) { return std::string(param.param.name); });

// Typing over a selection replaces it; the cut counts the bytes that stay.
TEST(Edit, InsertOverASelectionIsCutByWhatStays) {
    QtEdit edit(nullptr);
    edit.SetMaxLength(8);
    edit.SetText(ToAnsi("山田太郎"));
    edit.setSelection(1, 2);                   // 田太
    edit.insert(QString::fromUtf8("田田中"));  // 山 and 郎 stay: room for four bytes
    EXPECT_EQ(Shown(edit), "山田田郎");
    EXPECT_EQ(edit.cursorPosition(), 3);
}

TEST(Edit, LongerTextStaysWholeAndCanBeShortened) {
    QtEdit edit(nullptr);
    edit.SetText(ToAnsi("○○支部"));
    edit.SetMaxLength(2);
    EXPECT_EQ(Shown(edit), "○○支部");
    edit.end(false);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(Shown(edit), "○○支");
    QTest::keyClicks(&edit, "x");
    EXPECT_EQ(Shown(edit), "○○支");
    edit.selectAll();
    QTest::keyClicks(&edit, "ab");  // typing over a selection: the selection goes first
    EXPECT_EQ(Shown(edit), "ab");
}

TEST(Edit, TypingAndInputMethodAreLimited) {
    QtEdit edit(nullptr);
    edit.SetMaxLength(8);
    QTest::keyClicks(&edit, "abc");
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("東京本社"));
    QApplication::sendEvent(&edit, &commit);
    EXPECT_EQ(Shown(edit), "abc東京");
    QTest::keyClicks(&edit, "de");
    EXPECT_EQ(Shown(edit), "abc東京d");
}

TEST(Edit, PastedMultiLineTextKeepsItsFirstLine) {
    QtEdit edit(nullptr);
    QGuiApplication::clipboard()->setText(QString::fromUtf8("見本\n花子"));
    edit.paste();
    EXPECT_EQ(Shown(edit), "見本");
}

TEST(Edit, TextIsCP932AndKeepsLoadedBytes) {
    QtEdit edit(nullptr);
    edit.SetText(ToAnsi("○○支部"));
    EXPECT_EQ(edit.Text().Bytes(), "\x81\x9B\x81\x9B\x8E\x78\x95\x94");
    const AnsiString broken(
        "a\xA0"
        "b");  // no CP932 character in the middle
    edit.SetText(broken);
    EXPECT_EQ(edit.Text(), broken) << "the stored bytes go back unchanged";
    EXPECT_EQ(edit.cursorPosition(), 0);
}

// The neutral field on its Qt widget, in a form of its own.
TEST(Edit, FontSizeIsKeptAsGiven) {
    TForm form;
    TEdit* edit = form.Make<TEdit>();
    const QWidget* shown = QtWidgetOf(*edit);
    for (int points : {16, 10, 8, 12, 0, -3, 100000}) {
        edit->SetFontSize(points);
        EXPECT_EQ(edit->FontSize(), points);
        EXPECT_GE(shown->font().pixelSize(), 1);
    }
    edit->SetFontSize(16);
    EXPECT_EQ(shown->font().pixelSize(), 21);
}

}  // namespace
}  // namespace marupo
