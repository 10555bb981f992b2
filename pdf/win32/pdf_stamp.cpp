// Debian has no PDF library built for Windows: stamping into a PDF file comes from the
// Linux build.
#include "pdf/pdf_stamp.h"

namespace marupo {

bool PdfStampingAvailable() { return false; }

std::string StampIntoPdf(std::string_view, const VectorDrawing&, const PdfStampPlace&,
                         const PdfStampNote&) {
    throw EPdfRefused("stamping into a PDF file comes from the Linux build");
}

}  // namespace marupo
