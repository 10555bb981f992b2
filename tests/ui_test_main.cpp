// Test entry for the window: a real QApplication on the offscreen platform, and the
// application object with an error box that records instead of showing.
#include <gtest/gtest.h>

#include <QApplication>

#include "ui/marupo_main.h"
#include "ui_testing.h"

namespace marupo {

void RecordingErrorBox::Show(const std::string& text, const std::string& caption) {
    reports.push_back({text, caption, Form1 != nullptr && Form1->Visible()});
}

namespace {
RecordingErrorBox* g_errorBox = nullptr;
}

RecordingErrorBox& TestErrorBox() { return *g_errorBox; }

}  // namespace marupo

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    auto errorBox = std::make_unique<marupo::RecordingErrorBox>();
    marupo::g_errorBox = errorBox.get();
    marupo::TApplication application(std::move(errorBox));
    application.Title = "マルポ";
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
