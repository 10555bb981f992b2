/*
 * Paints both widgets: TImage stretches its bitmap over the whole widget, and TShape draws its
 * outlined circle.
 */
#include "platform/qt/qt_image.h"

#include <QPainter>

#include "platform/qt/qt_surface.h"

namespace marupo {

void TImage::paintEvent(QPaintEvent*) {
    if (!m_picture) return;
    QPainter painter(this);
    painter.drawImage(rect(), ImageOf(*m_picture));
}

void TShape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    // The half-pixel offset keeps the 1-pixel outline inside the widget's edges.
    painter.drawEllipse(QRectF(0.5, 0.5, width() - 1, height() - 1));
}

}  // namespace marupo
