// The stamp on a page of a PDF document in a web page: a module of its own (marupo-pdf.js),
// which the page loads when it opens a document, so that the stamp's page stays light. The
// same stamping as marupo-render --into's: the document's bytes stay where the page put them
// in the module's memory, and what comes back is the update to append to them.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/pdf_stamp.h"
#include "stamp/draw_stamp.h"
#include "system/cp932.h"
#include "system/messages.h"
#include "web/module_answer.h"

namespace {

std::string g_update;
std::vector<double> g_sizes;

// The refusals in the browser's language, from the catalog the module carries.
void UseTheLanguageOnce() {
    static const bool used = (marupo::UseTheUsersLanguage(), true);
    (void)used;
}

std::string_view DocumentAt(const std::uint8_t* document, int length) {
    return {reinterpret_cast<const char*>(document), static_cast<std::size_t>(length)};
}

}  // namespace

// The update that stamps the document (length bytes at document) with these texts (UTF-8),
// date and font size, on the page counted from 1, at the millimetres from the page's top-left
// corner as a viewer shows it, at a diameter in millimetres; the time of stamping fixed where
// sourceDateEpoch is not empty (SOURCE_DATE_EPOCH). Null where it is refused or fails,
// marupo_error() saying why; marupo_update_length() gives the update's length.
extern "C" const char* marupo_stamp_pdf(const std::uint8_t* document, int length, const char* top,
                                        const char* bottom, int year, int month, int day,
                                        int fontSize, int page, double leftMillimetres,
                                        double topMillimetres, double sizeMillimetres, int flatten,
                                        int opaque, const char* sourceDateEpoch) {
    using namespace marupo;
    g_update.clear();
    UseTheLanguageOnce();
    return Answer<const char*>(nullptr, [&] {
        if (*sourceDateEpoch)
            setenv("SOURCE_DATE_EPOCH", sourceDateEpoch, 1);
        else
            unsetenv("SOURCE_DATE_EPOCH");
        const StampInputs inputs{ToAnsi(top), ToAnsi(bottom), EncodeDate(year, month, day),
                                 fontSize};
        const AnsiString dateText =
            FormatStampDate(inputs.date, DateSeparatorFrom(LocaleDateSeparatorSetting()));
        const auto picture = DrawStampVectors({}, inputs, dateText, VectorFormat::Pdf, !opaque);
        const PdfStampPlace place{page, leftMillimetres, topMillimetres, sizeMillimetres,
                                  flatten != 0};
        g_update = StampIntoPdf(
            DocumentAt(document, length), picture->Drawing(), place,
            StampNoteOf(FromAnsi(dateText), FromAnsi(inputs.topText), FromAnsi(inputs.bottomText)));
        return g_update.data();
    });
}

extern "C" int marupo_update_length() { return static_cast<int>(g_update.size()); }

// The number of pages of the document (length bytes at document), their sizes as a viewer
// shows them at marupo_page_sizes(): width and height in millimetres, page after page; -1
// where the document cannot be stamped as it stands, marupo_error() saying why.
extern "C" int marupo_pdf_pages(const std::uint8_t* document, int length) {
    UseTheLanguageOnce();
    g_sizes.clear();
    return marupo::Answer<int>(-1, [&] {
        for (const marupo::PdfPageSize& size : marupo::PdfPageSizes(DocumentAt(document, length)))
            g_sizes.insert(g_sizes.end(), {size.widthMillimetres, size.heightMillimetres});
        return static_cast<int>(g_sizes.size() / 2);
    });
}

extern "C" const double* marupo_page_sizes() { return g_sizes.data(); }

extern "C" const char* marupo_error() { return marupo::g_moduleError.c_str(); }
