// Fuzzes the stamp on a page of a PDF file. The input is a document; its last byte, where
// there is one, picks the page (its low bits) and --flatten (its high bit). The stamping
// either refuses the document (EPdfRefused) or returns an update after which the document,
// read again with qpdf's repairs off, has no warning, as many pages, and the stamp on the page.
#include <cstdint>
#include <cstdlib>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <string>
#include <string_view>

#include "pdf/pdf_stamp.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

marupo::VectorDrawing Stamp() {
    marupo::VectorDrawing stamp;
    stamp.width = stamp.height = 76;
    marupo::VectorShape ring;
    ring.kind = marupo::VectorShape::Kind::Ellipse;
    ring.x1 = ring.y1 = 38;
    ring.x2 = ring.y2 = 37;
    ring.stroked = true;
    ring.stroke = {255, 0, 0};
    ring.strokeWidth = 2;
    stamp.shapes.push_back(ring);
    return stamp;
}

// Reads every object of the document, as the stamping does, its warnings kept.
void ReadWhole(QPDF& pdf, const std::string& bytes) {
    pdf.setSuppressWarnings(true);
    pdf.setAttemptRecovery(false);
    pdf.processMemoryFile("document", bytes.data(), bytes.size());
    pdf.getAllPages();
    pdf.getObjectCount();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string_view document = input.substr(0, size - 1);
    marupo::PdfStampPlace place;
    place.page = 1 + (data[size - 1] & 0x03);
    place.flatten = (data[size - 1] & 0x80) != 0;
    place.leftMillimetres = place.topMillimetres = 1;
    place.sizeMillimetres = 5;
    std::string update;
    try {
        update = marupo::StampIntoPdf(document, Stamp(), place, {"日付印", "山田"});
    } catch (const marupo::EPdfRefused&) {
        return 0;
    }
    const std::string before(document);
    const std::string after = before + update;
    QPDF original;
    ReadWhole(original, before);
    QPDF stamped;
    try {
        ReadWhole(stamped, after);
    } catch (const QPDFExc&) {
        std::abort();  // the stamped document does not read as it stands
    }
    Check(stamped.getAllPages().size() == original.getAllPages().size());
    Check(stamped.numWarnings() <= original.numWarnings());
    QPDFObjectHandle page = stamped.getAllPages()[static_cast<std::size_t>(place.page - 1)];
    bool found = false;
    if (place.flatten) {
        QPDFObjectHandle contents = page.getKey("/Contents");
        if (contents.isArray() && contents.getArrayNItems() > 0) {
            const std::shared_ptr<Buffer> stream =
                contents.getArrayItem(contents.getArrayNItems() - 1).getRawStreamData();
            const std::string last(reinterpret_cast<const char*>(stream->getBuffer()),
                                   stream->getSize());
            found = last.size() >= 5 && last.compare(last.size() - 5, 5, " Do Q") == 0;
        }
    } else {
        QPDFObjectHandle annots = page.getKey("/Annots");
        for (int i = 0; annots.isArray() && i < annots.getArrayNItems(); ++i) {
            QPDFObjectHandle annotation = annots.getArrayItem(i);
            found = found || (annotation.isDictionary() && annotation.getKey("/Subtype").isName() &&
                              annotation.getKey("/Subtype").getName() == "/Stamp");
        }
    }
    Check(found);
    return 0;
}
