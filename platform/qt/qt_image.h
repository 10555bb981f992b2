#pragma once

#include <QWidget>
#include <memory>

#include "platform/bitmap.h"

namespace marupo {

// Shows a picture stretched to its own size; shows nothing (the window's background)
// until it holds one.
class TImage : public QWidget {
    Q_OBJECT
  public:
    explicit TImage(QWidget* parent) : QWidget(parent) {}
    // The picture it holds, made by whoever draws first.
    std::unique_ptr<TBitmap>& Picture() { return m_picture; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::unique_ptr<TBitmap> m_picture;
};

// A circle filling the control's square: a 1-pixel black outline, filled white.
class TShape : public QWidget {
    Q_OBJECT
  public:
    explicit TShape(QWidget* parent) : QWidget(parent) {}

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace marupo
