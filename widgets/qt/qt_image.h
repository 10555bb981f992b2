#pragma once

#include <QWidget>

namespace marupo {

class TImage;

// Shows the picture of its image component stretched to its own size, or nothing.
class QtImage : public QWidget {
    Q_OBJECT
  public:
    QtImage(TImage& owner, QWidget* parent);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    TImage& m_owner;
};

// A circle filling the widget's square: a 1-pixel black outline, filled white.
class QtShape : public QWidget {
    Q_OBJECT
  public:
    explicit QtShape(QWidget* parent);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace marupo
