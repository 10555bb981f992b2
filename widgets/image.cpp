/*
 * Builds image and circle controls in a form's window; only the image keeps its handle, for
 * redraws.
 */
#include "widgets/image.h"

#include "widgets/form.h"

namespace marupo {

TImage::TImage(TForm& owner) {
    auto handle = NewImageHandle(*this, owner.Window());
    m_image = handle.get();
    SetHandle(std::move(handle));
}

TShape::TShape(TForm& owner) { SetHandle(NewShapeHandle(*this, owner.Window())); }

}  // namespace marupo
