// The renderer's side of the PDF stamping module, loaded at the first stamp.
#include "pdf/pdf_module.h"

namespace marupo {

std::string StampIntoPdf(std::string_view document, const VectorDrawing& stamp,
                         const PdfStampPlace& place, const PdfStampNote& note) {
    static const PdfModuleEntry entry = LoadPdfModuleEntry();
    std::string text;
    switch (entry(document, stamp, place, note, text)) {
        case PdfModuleResult::Done:
            return text;
        case PdfModuleResult::Refused:
            throw EPdfRefused(text);
        case PdfModuleResult::OutOfMemory:
            throw EOutOfResources();
        case PdfModuleResult::Failed:
            break;
    }
    throw Exception(text);
}

}  // namespace marupo
