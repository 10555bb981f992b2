/*
 * Makes a vector picture: a Writer for the size and options, a Surface that passes each canvas
 * shape to that writer, and a canvas over the surface.
 */
#include "platform/vector_picture.h"

#include "platform/qt/raster_surface.h"
#include "platform/vector_recorder.h"

namespace marupo {

// Each initialiser uses the one before it, so the members must be declared in this order.
TVectorPicture::TVectorPicture(int width, int height, int pixelsPerInch,
                               const VectorOptions& options)
    : m_writer(std::make_unique<Writer>(width, height, options)),
      m_surface(std::make_unique<Surface>(*m_writer)),
      m_canvas(new TCanvas(*m_surface, pixelsPerInch)) {}

TVectorPicture::~TVectorPicture() = default;

}  // namespace marupo
