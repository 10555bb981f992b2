// The smallest Qt program that does what marupo's button does: a window with one button
// that puts a 76 x 76 picture on the clipboard. The yardstick for marupo's own figures.
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QPushButton>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QPushButton button("Copy");
    button.setWindowTitle("Minimal");
    button.setFixedSize(180, 103);
    QObject::connect(&button, &QPushButton::clicked, [] {
        QImage picture(76, 76, QImage::Format_RGB32);
        picture.fill(Qt::white);
        QGuiApplication::clipboard()->setImage(picture);
    });
    button.show();
    return QApplication::exec();
}
