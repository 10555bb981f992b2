// Test entry for the Linux suites: they read pictures back as Qt's images, which some
// readers (SVG, the clipboard) need an application object for. The offscreen platform
// keeps the tests free of any display. The
// programs that the suites start inherit the sanitizers' list of leaks that are not ours.
#include <gtest/gtest.h>

#include <QGuiApplication>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("LSAN_OPTIONS"))
        qputenv("LSAN_OPTIONS", "print_suppressions=0:suppressions=" MARUPO_LSAN_SUPPRESSIONS);
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
