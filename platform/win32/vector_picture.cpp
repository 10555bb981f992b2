// Vector pictures come from the Linux build, which has Qt's SVG generator and PDF writer.
#include "platform/vector_picture.h"

#include "platform/exception.h"
#include "platform/win32/win32_surface.h"

namespace marupo {

struct TVectorPicture::Writer {};

bool VectorPicturesAvailable() { return false; }

TVectorPicture::TVectorPicture(int, int, int, const VectorOptions&) {
    throw Exception("this Windows build writes PNG pictures only; SVG and PDF come from the Linux build");
}

TVectorPicture::~TVectorPicture() = default;

TCanvas& TVectorPicture::Canvas() { return *m_canvas; }

void TVectorPicture::SaveToFile(const std::string&) {}

}  // namespace marupo
