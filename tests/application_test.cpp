/*
 * Tests how failures reach the user: ErrorReportText adds a full stop only where the last byte
 * sorts after ".", and Application->Guard runs a handler, skips the rest of it on a throw, and
 * shows each failure but EAbort in the error box with the program's caption.
 */
#include "widgets/application.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "system/exception.h"
#include "ui_testing.h"

namespace marupo {
namespace {

TEST(ErrorReport, FullStopAfterCharactersThatSortAfterIt) {
    struct Case {
        const char* message;
        const char* shown;
    };
    // An empty message stays empty; endings that sort before ".", such as ")" and "-", get no
    // stop.
    const Case cases[] = {
        {"", ""},
        {"クリップボードを開くことができません", "クリップボードを開くことができません."},
        {"'x' は整数ではありません", "'x' は整数ではありません."},
        {"/tmp/a.ini に書き込めません", "/tmp/a.ini に書き込めません."},
        {"Disk full", "Disk full."},
        {"Done.", "Done."},
        {"Why?", "Why?."},  // "?" sorts after "."
        {"(see above)", "(see above)"},
        {"a-", "a-"},
        {"path/", "path/."},
        {"9", "9."},
        {"ﾏﾙﾎﾟ", "ﾏﾙﾎﾟ."},  // half-width katakana are one byte each, above "." too
    };
    for (const Case& c : cases) EXPECT_EQ(ErrorReportText(c.message), c.shown) << c.message;
}

TEST(ErrorReport, HandlerFailuresAreShownAndEAbortIsNot) {
    RecordingErrorBox& box = TestErrorBox();
    // Cleared so that only this test's reports are counted.
    box.reports.clear();
    bool after = false;
    Application->Guard([&] {
        throw EAbort();
        after = true;
    });
    EXPECT_TRUE(box.reports.empty());
    Application->Guard([] { throw EConvertError("'' は整数ではありません"); });
    Application->Guard([] { throw std::runtime_error("plain"); });
    ASSERT_EQ(box.reports.size(), 2u);
    EXPECT_EQ(box.reports[0].text, "'' は整数ではありません.");
    EXPECT_EQ(box.reports[0].caption, "マルポ");
    EXPECT_EQ(box.reports[1].text, "plain.");
    EXPECT_FALSE(after) << "the rest of a failed handler is skipped";
}

}  // namespace
}  // namespace marupo
