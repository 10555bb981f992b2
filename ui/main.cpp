// マルポ: makes the picture of a round date stamp and puts it on the clipboard.
#include <QIcon>
#include <QMessageBox>
#include <iostream>

#include "platform/application.h"
#include "platform/qt/qt_clipboard.h"
#include "platform/executable_path.h"
#include "platform/qt/qt_guarded_application.h"
#include "platform/qt/qt_error_box.h"
#include "settings/settings_file.h"
#include "ui/marupo_main.h"

int main(int argc, char** argv) {
    marupo::GuardedApplication qtApplication(argc, argv);
    try {
        QGuiApplication::setApplicationName("marupo");
        QGuiApplication::setDesktopFileName("marupo");
        QGuiApplication::setWindowIcon(QIcon(":/marupo.png"));
        marupo::TApplication application(std::make_unique<marupo::QtErrorBox>());
        application.Title = "マルポ";

        marupo::QtClipboard clipboard;
        marupo::FormServices services;
        services.settingsPath = marupo::SettingsPathFor(marupo::ExecutablePath());
        services.clipboard = &clipboard;
        marupo::TForm1 form(std::move(services));
        form.Show();
        return QApplication::exec();
    } catch (const std::exception& e) {
        std::cerr << "marupo: " << e.what() << '\n';
        QMessageBox::critical(nullptr, QString::fromUtf8("アプリケーション エラー"),
                              QString::fromUtf8(e.what()));
        return 1;
    }
}
