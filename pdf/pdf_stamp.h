#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "graphics/vector_writer.h"
#include "system/exception.h"

namespace marupo {

// Where and how the stamp goes onto a page.
struct PdfStampPlace {
    int page = 1;  // counted from 1
    // From the top-left corner of the page as a viewer shows it (its crop box, turned by
    // the page's rotation) to the stamp's top-left corner, and the stamp's diameter.
    double leftMillimetres = 0;
    double topMillimetres = 0;
    double sizeMillimetres = 20.1;
    // Into the page's own content instead of an annotation that a viewer can move or delete.
    bool flatten = false;
};

// What the annotation says of itself, UTF-8.
struct PdfStampNote {
    std::string contents;  // "日付印 2024/05/01 営業部 山田"
    std::string author;    // the bottom text
};

// The note of a stamp of these texts, UTF-8.
inline PdfStampNote StampNoteOf(const std::string& dateText, const std::string& topText,
                                const std::string& bottomText) {
    return {"日付印 " + dateText + ' ' + topText + ' ' + bottomText, bottomText};
}

// A document that cannot be stamped as asked: encrypted, damaged, no such page, a place off
// the page. Its message says which, in one line.
class EPdfRefused : public Exception {
  public:
    using Exception::Exception;
};

// The PDF stamping module is missing beside the program, or is not the module it should be:
// the installation is at fault, not the document.
class EPdfModuleMissing : public Exception {
  public:
    using Exception::Exception;
};

// A page's size as a viewer shows it, the place of a stamp measured on it: its crop box as
// far as the media box goes, turned by its rotation, in its own unit of length.
struct PdfPageSize {
    double widthMillimetres = 0;
    double heightMillimetres = 0;
};

// Every page's size, in order; throws EPdfRefused for a document that cannot be stamped as it
// stands (damaged, encrypted, a page without a size), as StampIntoPdf does.
std::vector<PdfPageSize> PdfPageSizes(std::string_view document);

// The stamp on the page as an incremental update of the document: returns what to append to
// the document's bytes, the new and changed objects and a cross-reference section of the
// kind the document already uses, pointing back to the one before. The earlier revision
// stays whole, and a signature over it stays valid. Throws EPdfRefused for a document that
// is not the file it seems (damaged, or one that a reader would have to repair), encrypted
// or certified against the change, and for a place that is not on the page; EPdfModuleMissing
// where the module cannot be loaded.
std::string StampIntoPdf(std::string_view document, const VectorDrawing& stamp,
                         const PdfStampPlace& place, const PdfStampNote& note);

}  // namespace marupo
