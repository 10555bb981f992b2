#include "cli/into.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/cp932.h"
#include "platform/file_replace.h"
#include "platform/vector_picture.h"

namespace marupo {
namespace {

// "X,Y": two distances in millimetres, neither below 0.
bool ParsePlace(const std::string& text, PdfStampPlace& place) {
    std::istringstream in(text);
    char comma = 0;
    double x = -1, y = -1;
    if (!(in >> x >> comma >> y) || comma != ',' || !(in >> std::ws).eof() || x < 0 || y < 0)
        return false;
    place.leftMillimetres = x;
    place.topMillimetres = y;
    return true;
}

std::string ReadWhole(const std::string& path) {
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored))
        throw EPdfRefused("--into: cannot read " + path + ": " + std::strerror(EISDIR));
    errno = 0;
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    if (file) bytes << file.rdbuf();
    if (!file || file.bad()) {
        throw EPdfRefused("--into: cannot read " + path + ": " +
                          std::strerror(errno ? errno : EIO));
    }
    return bytes.str();
}

}  // namespace

CLI::Option* AddIntoOptions(CLI::App& app, IntoOptions& into) {
    CLI::Option* document = app.add_option(
        "--into", into.document,
        "a PDF file to stamp: the stamp is added to one of its pages as an incremental update, "
        "written to -o (which may be the same file)");
    app.add_option("--page", into.place.page, "the page to stamp, from 1")
        ->check(CLI::PositiveNumber)
        ->capture_default_str()
        ->needs(document);
    app.add_option(
           "--at", into.at,
           "X,Y: millimetres from the top-left corner of the page as a viewer shows it to the "
           "stamp's top-left corner (default 0,0)")
        ->needs(document);
    app.add_option("--size", into.place.sizeMillimetres,
                   "the stamp's diameter on the page in millimetres")
        ->check(CLI::Range(1.0, 1000.0))
        ->capture_default_str()
        ->needs(document);
    app.add_flag("--flatten", into.place.flatten,
                 "the stamp into the page's own content instead of an annotation that a viewer can "
                 "move or delete")
        ->needs(document);
    return document;
}

void StampInto(const IntoOptions& into, const PictureFormat& format, bool transparent,
               const StampInputs& inputs, const AnsiString& dateText, const std::string& output) {
    PdfStampPlace place = into.place;
    if (!into.at.empty() && !ParsePlace(into.at, place))
        throw EPdfRefused("--at " + into.at +
                          ": give X,Y in millimetres, neither below 0 (--at 150,20)");
    if (!PdfStampingAvailable())
        throw EPdfRefused("--into: stamping into a PDF file comes from the Linux build");
    const std::string document = ReadWhole(*into.document);

    TVectorPicture picture(format.width, format.height, format.pixelsPerInch,
                           {VectorFormat::Pdf, transparent, 96 * format.scale});
    PaintStamp(picture.Canvas(), format, inputs, dateText);
    const PdfStampNote note{"日付印 " + FromAnsi(dateText) + ' ' + FromAnsi(inputs.topText) + ' ' +
                                FromAnsi(inputs.bottomText),
                            FromAnsi(inputs.bottomText)};
    std::string stamped;
    try {
        stamped = StampIntoPdf(document, picture.Drawing(), place, note);
    } catch (const EPdfRefused& e) {
        throw EPdfRefused("--into " + *into.document + ": " + e.Message());
    }
    if (const std::error_code error = ReplaceFileContents(output, stamped))
        throw EWriteError(output, error);
}

}  // namespace marupo
