#include "widgets/qt/qt_error_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>
#include <iostream>

#include "widgets/widgetset.h"

namespace marupo {

void QtErrorBox::Show(const std::string& text, const std::string& caption) {
    // The report goes to the standard error as well, which a desktop session keeps in
    // its journal: the user's words for a support request after the box is gone.
    std::cerr << caption << ": " << text << std::endl;
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(caption),
                    QString::fromStdString(text), QMessageBox::Ok, QApplication::activeWindow());
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

std::unique_ptr<ErrorBox> NewSystemErrorBox() { return std::make_unique<QtErrorBox>(); }

void ShowStartupFailure(const std::string& message) {
    QMessageBox::critical(nullptr, QString::fromUtf8("アプリケーション エラー"),
                          QString::fromStdString(message));
}

}  // namespace marupo
