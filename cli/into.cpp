/*
 * Stamps a PDF document: it registers --into and the options that need it, reads the document
 * whole, draws the stamp as PDF vectors and writes the document with an update appended. RunInto
 * checks the page, place and size before it reads the document, so a bad option is refused without
 * reading. The output holds the document's bytes unchanged, followed by the update from
 * StampIntoPdf, written by ReplaceFileContents.
 */
#include "cli/into.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "cli/jobs.h"
#include "pdf/pdf_update.h"
#include "system/cp932.h"
#include "system/file_reader.h"
#include "system/file_replace.h"
#include "system/messages.h"

namespace marupo {
namespace {

// The largest document stamped: it is held in memory while it is read and written, and an
// input without end (a device, a FIFO) must end somewhere.
constexpr std::size_t kLargestDocument = std::size_t{1} << 30;

// A number of millimetres as given: finite, and nothing after it.
bool ParseMillimetres(std::istringstream& in, double& value) {
    // The read must succeed and give a finite number; what follows it is left for the caller to
    // check.
    return static_cast<bool>(in >> value) && std::isfinite(value);
}

// "X,Y": two distances in millimetres, neither below 0.
bool ParsePlace(const std::string& text, PdfStampPlace& place) {
    std::istringstream in(text);
    char comma = 0;
    double x = -1, y = -1;
    // "150,20" and "150, 20" pass, since >> skips leading blanks. "150 20" fails because the comma
    // read gets '2', and "150,20mm" fails because more than blanks follow.
    if (!ParseMillimetres(in, x) || !(in >> comma) || comma != ',' || !ParseMillimetres(in, y) ||
        !(in >> std::ws).eof() || x < 0 || y < 0)
        return false;
    place.leftMillimetres = x;
    place.topMillimetres = y;
    return true;
}

bool ParseSize(const std::string& text, PdfStampPlace& place) {
    std::istringstream in(text);
    double size = 0;
    // From 1 to 1000 inclusive; "20.1" passes.
    if (!ParseMillimetres(in, size) || !(in >> std::ws).eof() || size < 1 || size > 1000)
        return false;
    place.sizeMillimetres = size;
    return true;
}

// The document's bytes, read whole. What has no PDF header in its first 1024 bytes, where
// readers look for it, is read no further.
std::string ReadDocument(const std::string& path) {
    const auto refuse = [&](const std::string& why) {
        throw EPdfRefused(Filled(Tr("--into {1}: {2}"), {path, why}));
    };
    std::error_code ignored;
    // A folder is refused before FileReader opens it, with EISDIR's message.
    if (std::filesystem::is_directory(
            std::filesystem::path(std::u8string(path.begin(), path.end())), ignored))
        refuse(Filled(Tr("cannot read it: {1}"), {std::strerror(EISDIR)}));
    FileReader file(path);
    std::string bytes;
    // Only the first bytes are read here, so what is no PDF is refused without reading it whole.
    if (!file.ReadUpTo(bytes, 1024 + 16))
        refuse(Filled(Tr("cannot read it: {1}"), {file.Error().message()}));
    if (!PdfHeaderOffset(bytes)) refuse(Tr(kNotAPdfFile));
    // A file whose size hint is already too large is refused before the rest is read.
    if (file.SizeHint() > kLargestDocument)
        refuse(Tr("it is larger than 1 GiB, which is more than is stamped"));
    bytes.reserve(file.SizeHint() + 1);
    // Reading up to one byte past the limit lets the check below catch input whose size hint did
    // not show it, such as a FIFO.
    if (!file.ReadUpTo(bytes, kLargestDocument + 1))
        refuse(Filled(Tr("cannot read it: {1}"), {file.Error().message()}));
    if (bytes.size() > kLargestDocument)
        refuse(Tr("it is larger than 1 GiB, which is more than is stamped"));
    return bytes;
}

}  // namespace

CLI::Option* AddIntoOptions(CLI::App& app, IntoOptions& into) {
    // --page, --at, --size, --flatten and --opaque all need --into; the --into option is returned.
    CLI::Option* document = app.add_option("--into", into.document);
    app.add_option("--page", into.place.page)->needs(document);
    app.add_option("--at", into.at)->needs(document);
    app.add_option("--size", into.size)->needs(document);
    app.add_flag("--flatten", into.place.flatten)->needs(document);
    app.add_flag("--opaque", into.opaque)->needs(document);
    return document;
}

int RunInto(const Request& request) {
    const StampInputs inputs = StampInputsOf(request);
    const AnsiString dateText = DateText(inputs.date, request.datePattern, request.separator);
    const IntoOptions& into = request.into;
    const PictureFormat& format = request.format;
    const std::string& output = request.output;
    // An empty --at or --size keeps the place's values from into.place.
    PdfStampPlace place = into.place;
    if (place.page < 1)
        throw EPdfRefused(
            Filled(Tr("--page {1}: pages are counted from 1"), {std::to_string(place.page)}));
    if (!into.at.empty() && !ParsePlace(into.at, place))
        throw EPdfRefused(Filled(
            Tr("--at {1}: give X,Y in millimetres, neither below 0 (--at 150,20)"), {into.at}));
    if (!into.size.empty() && !ParseSize(into.size, place))
        throw EPdfRefused(Filled(Tr("--size {1}: give the stamp's diameter in millimetres, from 1 "
                                    "to 1000 (--size 20.1)"),
                                 {into.size}));
    // Read only after every option has passed.
    const std::string document = ReadDocument(*into.document);

    const auto picture =
        DrawStampVectors(format, inputs, dateText, VectorFormat::Pdf, !into.opaque);
    const PdfStampNote note =
        StampNoteOf(FromAnsi(dateText), FromAnsi(inputs.topText), FromAnsi(inputs.bottomText));
    std::string update;
    try {
        update = StampIntoPdf(document, picture->Drawing(), place, note);
    } catch (const EPdfRefused& e) {
        // Adds --into and the document's path to StampIntoPdf's message.
        throw EPdfRefused("--into " + *into.document + ": " + e.Message());
    }
    // The output is the document's bytes followed by the update.
    const std::string_view stamped[] = {document, update};
    if (const std::error_code error = ReplaceFileContents(output, stamped))
        throw EWriteError(output, error);
    return 0;
}

}  // namespace marupo
