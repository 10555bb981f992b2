/*
 * Paints two passive widgets, neither taking the keyboard focus: QtImage stretches its TImage's
 * current picture over the whole widget, painting nothing while there is none, and QtShape draws
 * an outlined white ellipse.
 */
#include "widgets/qt/qt_image.h"

#include <QPainter>

#include "widgets/image.h"
#include "widgets/qt/qt_surface.h"

namespace marupo {

QtImage::QtImage(TImage& owner, QWidget* parent) : QWidget(parent), m_owner(owner) {
    setFocusPolicy(Qt::NoFocus);
}

void QtImage::paintEvent(QPaintEvent*) {
    const TBitmap* picture = std::as_const(m_owner).Picture();
    if (!picture) return;
    QPainter painter(this);
    // ImageOf's QImage shares the bitmap's memory, which drawImage uses before paintEvent returns.
    painter.drawImage(rect(), ImageOf(*picture));
}

QtShape::QtShape(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::NoFocus); }

void QtShape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    // The half-pixel inset keeps the 1-pixel pen inside the widget's edges.
    painter.drawEllipse(QRectF(0.5, 0.5, width() - 1, height() - 1));
}

}  // namespace marupo
