#pragma once

#include <memory>

#include "graphics/bitmap.h"
#include "widgets/component.h"

namespace marupo {

class TForm;

// Shows a picture stretched to its own size; shows nothing (the window's background)
// until it holds one. It never takes the focus.
class TImage : public TControl {
  public:
    explicit TImage(TForm& owner);
    // The picture it holds, made by whoever draws first.
    std::unique_ptr<TBitmap>& Picture() { return m_picture; }
    const TBitmap* Picture() const { return m_picture.get(); }
    // Shows the picture again after a draw.
    void Invalidate() { m_image->Invalidate(); }

  private:
    ImageHandle* m_image;
    std::unique_ptr<TBitmap> m_picture;
};

// A circle filling the control's square: a 1-pixel black outline, filled white. It never
// takes the focus.
class TShape : public TControl {
  public:
    explicit TShape(TForm& owner);
};

}  // namespace marupo
