// The stamp on a page of an existing PDF file. qpdf reads the document, with its repairs
// turned off and every object read, so that what it sees is the file as it stands: the page
// tree, the inherited boxes and rotation, the objects and their numbers. qpdf writes no
// incremental update, so the appended section is written here (pdf_update), around qpdf's
// serialisation of the few values that change and the file's own bytes of the rest.
#include "pdf/pdf_stamp.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <qpdf/Pl_String.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "pdf/pdf_update.h"
#include "pdf/qpdf/joined_input.h"
#include "pdf/qpdf/page_content.h"
#include "pdf/qpdf/raw_dictionary.h"
#include "system/clock.h"
#include "system/messages.h"

namespace marupo {
namespace {

constexpr double kPointsPerMillimetre = 72 / 25.4;

[[noreturn]] void Refuse(const std::string& why) { throw EPdfRefused(why); }

// A length of the page in millimetres, to a tenth.
std::string Millimetres(double points) {
    return ShortNumber(std::round(points / kPointsPerMillimetre * 10) / 10);
}

std::string Reference(long long number, int generation = 0) {
    return std::to_string(number) + ' ' + std::to_string(generation) + " R";
}
std::string Reference(QPDFObjGen id) { return Reference(id.getObj(), id.getGen()); }
PdfObjectId IdOf(QPDFObjGen id) { return {id.getObj(), id.getGen()}; }

std::string StreamText(const std::string& dictionary, const std::string& data) {
    return "<< " + dictionary + (dictionary.empty() ? "" : " ") + "/Length " +
           std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// A moment as a PDF date: the time its clock shows, and that clock's offset from UTC.
std::string PdfDate(const ZonedTime& t) {
    const int offset = std::abs(t.utcOffsetMinutes);
    char text[64];
    std::snprintf(text, sizeof text, "D:%04d%02d%02d%02d%02d%02d%c%02d'%02d'", t.year, t.month,
                  t.day, t.hour, t.minute, t.second, t.utcOffsetMinutes < 0 ? '-' : '+',
                  offset / 60, offset % 60);
    return text;
}

// The moment of stamping: now, or the moment SOURCE_DATE_EPOCH fixes.
struct StampingTime {
    ZonedTime moment;
    bool fixed;
};
StampingTime TimeOfStamping() {
    std::optional<ZonedTime> fixed;
    try {
        fixed = SourceDateEpoch();
    } catch (const Exception& e) {
        Refuse(e.Message());
    }
    return fixed ? StampingTime{*fixed, true} : StampingTime{LocalTimeNow(), false};
}

// The annotation's name, unique on its page: random; or, where the time is fixed so that the
// file comes out the same each time, derived from the document it is added to and the
// annotation's object number, new in each update (64-bit FNV-1a).
std::string AnnotationName(bool derived, std::string_view document, long long annotation) {
    std::uint64_t value = 0;
    if (derived) {
        value = 14695981039346656037u;
        const auto add = [&value](unsigned char byte) { value = (value ^ byte) * 1099511628211u; };
        for (const char c : document) add(static_cast<unsigned char>(c));
        for (const char c : std::to_string(annotation)) add(static_cast<unsigned char>(c));
    } else {
        std::random_device random;
        value = std::uint64_t{random()} << 32 | random();
    }
    char text[40];
    std::snprintf(text, sizeof text, "marupo-%016llx", static_cast<unsigned long long>(value));
    return text;
}

// qpdf's finding in a few words: where, and what.
std::string Finding(const QPDFExc& e) {
    const std::string where = e.getObject();
    return where.empty() ? e.getMessageDetail() : where + ": " + e.getMessageDetail();
}

[[noreturn]] void RefuseDamaged(const std::string& finding) {
    Refuse(Filled(Tr("the file is damaged, and a reader would have to repair it ({1}); an update "
                     "of a repaired file is not an update of the file as it is"),
                  {finding}));
}

// What qpdf says of a file that every reader reads the same, without repairing it: a /Size
// that is not one more than the highest object number (the update numbers its objects above
// every one the file has anyway), and spellings looser than the format's that have one
// reading: a lone carriage return after "stream", blanks before "xref", a cross-reference
// entry of the wrong width.
bool IsLooseSpelling(const QPDFExc& warning) {
    static const char* const kLoose[] = {
        "reported number of objects",
        "stream keyword followed by carriage return only",
        "extraneous whitespace seen before xref",
        "accepting invalid xref table entry",
    };
    const std::string& detail = warning.getMessageDetail();
    return std::any_of(std::begin(kLoose), std::end(kLoose),
                       [&](const char* loose) { return detail.rfind(loose, 0) == 0; });
}

// Whatever else qpdf had to mend while reading, or while the update looked at the file, is
// a refusal: where qpdf mends, its view is not the file as it stands.
void RefuseWhatQpdfMended(QPDF& pdf) {
    for (const QPDFExc& warning : pdf.getWarnings()) {
        if (!IsLooseSpelling(warning)) RefuseDamaged(Finding(warning));
    }
}

// The place as the user gave it: finite, on a page counted from 1, a stamp of some size.
void CheckPlace(const PdfStampPlace& place) {
    if (place.page < 1)
        Refuse(Filled(Tr("there is no page {1}: pages are counted from 1"),
                      {std::to_string(place.page)}));
    for (const double value :
         {place.leftMillimetres, place.topMillimetres, place.sizeMillimetres}) {
        if (!std::isfinite(value)) Refuse(Tr("the place and size must be numbers of millimetres"));
    }
    if (place.leftMillimetres < 0 || place.topMillimetres < 0)
        Refuse(Tr("the place is measured from the page's top-left corner: neither number below 0"));
    if (place.sizeMillimetres <= 0) Refuse(Tr("the stamp's size must be more than 0 mm"));
}

struct Box {
    double left = 0, bottom = 0, right = 0, top = 0;
    double Width() const { return right - left; }
    double Height() const { return top - bottom; }
};

// A rectangle of four finite numbers, its corners in order.
std::optional<Box> BoxOf(QPDFObjectHandle box) {
    if (!box.isRectangle()) return std::nullopt;
    const QPDFObjectHandle::Rectangle r = box.getArrayAsRectangle();
    for (const double v : {r.llx, r.lly, r.urx, r.ury}) {
        if (!std::isfinite(v)) return std::nullopt;
    }
    return Box{std::min(r.llx, r.urx), std::min(r.lly, r.ury), std::max(r.llx, r.urx),
               std::max(r.lly, r.ury)};
}

// The page as a viewer shows it: its crop box clipped by its media box, its quarter turns
// clockwise, and its unit of length in points (/UserUnit).
struct PageView {
    Box shown;
    int turns = 0;
    double unit = 1;
};

PageView ViewOf(QPDFPageObjectHelper& page, int number) {
    PageView view;
    const std::optional<Box> media = BoxOf(page.getAttribute("/MediaBox", false));
    if (!media)
        Refuse(Filled(Tr("page {1} has no media box, so its size is unknown"),
                      {std::to_string(number)}));
    view.shown = BoxOf(page.getAttribute("/CropBox", false)).value_or(*media);
    view.shown = {std::max(view.shown.left, media->left),
                  std::max(view.shown.bottom, media->bottom),
                  std::min(view.shown.right, media->right), std::min(view.shown.top, media->top)};
    if (view.shown.Width() <= 0 || view.shown.Height() <= 0)
        Refuse(Filled(Tr("page {1}'s crop box lies outside its media box: no part of it is shown"),
                      {std::to_string(number)}));

    QPDFObjectHandle rotate = page.getAttribute("/Rotate", false);
    const long long degrees = rotate.isInteger() ? rotate.getIntValue() : 0;
    if (degrees % 90 != 0)
        Refuse(Filled(Tr("page {1}'s /Rotate {2} is no quarter turn"),
                      {std::to_string(number), std::to_string(degrees)}));
    view.turns = static_cast<int>(((degrees / 90) % 4 + 4) % 4);

    QPDFObjectHandle unit = page.getObjectHandle().getKey("/UserUnit");
    if (unit.isNumber()) {
        view.unit = unit.getNumericValue();
        if (!std::isfinite(view.unit) || view.unit <= 0)
            Refuse(Filled(Tr("page {1}'s /UserUnit {2} is no length"),
                          {std::to_string(number), unit.unparse()}));
    }
    return view;
}

// A square on the page as the viewer shows it, from its top-left corner, in the page's own
// coordinates.
QPDFObjectHandle::Rectangle Unturned(const PageView& view, double x, double y, double side) {
    const Box& box = view.shown;
    const auto point = [&](double dx, double dy) -> std::pair<double, double> {
        switch (view.turns) {
            case 1:
                return {box.left + dy, box.bottom + dx};
            case 2:
                return {box.right - dx, box.bottom + dy};
            case 3:
                return {box.right - dy, box.top - dx};
            default:
                return {box.left + dx, box.top - dy};
        }
    };
    const auto [x1, y1] = point(x, y);
    const auto [x2, y2] = point(x + side, y + side);
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

std::string RectangleText(const QPDFObjectHandle::Rectangle& r) {
    return '[' + ShortNumber(r.llx) + ' ' + ShortNumber(r.lly) + ' ' + ShortNumber(r.urx) + ' ' +
           ShortNumber(r.ury) + ']';
}

// The changes a certification of the document allows (DocMDP's /P): 1 none, 2 filling in
// forms and signing, 3 those and annotations; 0 where the document is not certified.
int CertificationLevel(QPDF& pdf) {
    QPDFObjectHandle perms = pdf.getRoot().getKey("/Perms");
    if (!perms.isDictionary()) return 0;
    QPDFObjectHandle signature = perms.getKey("/DocMDP");
    if (!signature.isDictionary()) return 0;
    QPDFObjectHandle references = signature.getKey("/Reference");
    for (int i = 0; references.isArray() && i < references.getArrayNItems(); ++i) {
        QPDFObjectHandle reference = references.getArrayItem(i);
        if (!reference.isDictionary()) continue;
        QPDFObjectHandle method = reference.getKey("/TransformMethod");
        if (!method.isName() || method.getName() != "/DocMDP") continue;
        QPDFObjectHandle params = reference.getKey("/TransformParams");
        if (!params.isDictionary()) break;
        QPDFObjectHandle level = params.getKey("/P");
        if (level.isInteger() && level.getIntValue() >= 1 && level.getIntValue() <= 3)
            return static_cast<int>(level.getIntValue());
        break;
    }
    return 2;  // the level a certification has where it names none
}

// A certified document keeps its certification only through the changes it allows.
void RefuseWhereCertified(QPDF& pdf, bool flatten) {
    const int level = CertificationLevel(pdf);
    if (level == 0) return;
    const std::string shown = std::to_string(level);
    if (level == 1) {
        Refuse(Filled(Tr("the document is certified (DocMDP, level {1}), and its certification "
                         "allows no change: a stamp would break it"),
                      {shown}));
    }
    if (level == 2) {
        Refuse(Filled(Tr("the document is certified (DocMDP, level {1}), and its certification "
                         "allows filling in forms and signing only: a stamp would break it"),
                      {shown}));
    }
    if (flatten) {
        Refuse(Filled(Tr("the document is certified (DocMDP, level {1}), and its certification "
                         "allows annotations but no change of a page's content: stamp it without "
                         "--flatten"),
                      {shown}));
    }
}

// The first object number for the update: above every object the file has or refers to,
// and above its own count of them.
long long FirstNewNumber(QPDF& pdf, long long highest) {
    QPDFObjectHandle size = pdf.getTrailer().getKey("/Size");
    if (!size.isInteger()) Refuse(Tr("the file's trailer gives no /Size"));
    const long long given = size.getIntValue();
    if (given < 0 || given > kPdfMaxObjectNumber + 1)
        Refuse(Filled(Tr("the file's trailer gives /Size {1}, which no PDF file can have"),
                      {std::to_string(given)}));
    return std::max(given, highest + 1);
}

// One entry of a dictionary: its key as it means, then as it is written, and its value.
struct Entry {
    std::string key;
    std::string keyText;
    std::string valueText;
};

// A dictionary's entries as qpdf writes them: every key it has, those without a value among
// them, since a value that could not be read must not make its key go missing.
std::vector<Entry> EntriesOf(QPDFObjectHandle dictionary) {
    std::vector<Entry> entries;
    if (!dictionary.isDictionary()) return entries;
    for (const auto& [key, value] : dictionary.getDictAsMap()) {
        QPDFObjectHandle item = value;
        entries.push_back({key, QPDFObjectHandle::newName(key).unparse(), item.unparse()});
    }
    return entries;
}

// The entries of an indirect dictionary as the file spells them, where qpdf read it from
// the file itself (not from an object stream) and found the same keys there.
std::optional<std::vector<Entry>> FileEntriesOf(std::string_view document, std::size_t header,
                                                QPDFObjectHandle dictionary) {
    const qpdf_offset_t parsed = dictionary.getParsedOffset();
    if (parsed < 0) return std::nullopt;
    const std::optional<std::vector<RawEntry>> raw =
        RawDictionaryAt(document, header + static_cast<std::size_t>(parsed),
                        dictionary.getObjectID(), dictionary.getGeneration());
    if (!raw) return std::nullopt;
    std::set<std::string> rawKeys;
    std::vector<Entry> entries;
    for (const RawEntry& entry : *raw) {
        rawKeys.insert(entry.key);
        entries.push_back({entry.key, std::string(entry.keyText), std::string(entry.valueText)});
    }
    std::set<std::string> readKeys;
    for (const auto& [key, value] : dictionary.getDictAsMap()) readKeys.insert(key);
    if (rawKeys != readKeys) return std::nullopt;
    return entries;
}

// A dictionary of these entries with some keys given new values.
std::string DictionaryText(const std::vector<Entry>& entries,
                           const std::map<std::string, std::string>& changes) {
    std::string text = "<<";
    for (const Entry& entry : entries) {
        if (changes.count(entry.key) == 0) text += ' ' + entry.keyText + ' ' + entry.valueText;
    }
    for (const auto& [key, value] : changes)
        text += ' ' + QPDFObjectHandle::newName(key).unparse() + ' ' + value;
    return text + " >>";
}

// The page's dictionary with some keys given new values; the others as the file spells them
// where it can, else as qpdf read them.
std::string PageText(std::string_view document, std::size_t header, QPDFObjectHandle page,
                     const std::map<std::string, std::string>& changes) {
    const std::optional<std::vector<Entry>> spelt = FileEntriesOf(document, header, page);
    return DictionaryText(spelt ? *spelt : EntriesOf(page), changes);
}

// The array's items as qpdf writes them, with one more at the end.
std::string ArrayWith(QPDFObjectHandle array, const std::string& last) {
    std::string text = "[";
    for (int i = 0; array.isArray() && i < array.getArrayNItems(); ++i)
        text += array.getArrayItem(i).unparse() + ' ';
    return text + last + ']';
}

// The stamp's form: the drawing on a square of the stamp's size, turned against the page's
// rotation so that it stands upright where the viewer shows the page turned.
std::string FormText(const VectorDrawing& stamp, double side, int turns) {
    static const char* const kMatrices[] = {"[1 0 0 1 0 0]", "[0 1 -1 0 0 0]", "[-1 0 0 -1 0 0]",
                                            "[0 -1 1 0 0 0]"};
    const std::string bbox = "[0 0 " + ShortNumber(side) + ' ' + ShortNumber(side) + ']';
    return StreamText("/Type /XObject /Subtype /Form /BBox " + bbox + " /Matrix " +
                          kMatrices[turns] + " /Resources << >>",
                      PdfContentOf(stamp, side / stamp.width));
}

// Where the turned form's box lands before it is moved onto the place: its lower left.
std::pair<double, double> TurnedCorner(int turns, double side) {
    switch (turns) {
        case 1:
            return {-side, 0};
        case 2:
            return {-side, -side};
        case 3:
            return {0, -side};
        default:
            return {0, 0};
    }
}

// A resource name that the page does not use yet.
std::string FreeName(QPDFObjectHandle xobjects) {
    for (int n = 0;; ++n) {
        const std::string name = "/MarupoStamp" + (n == 0 ? std::string() : std::to_string(n));
        if (!xobjects.isDictionary() || !xobjects.hasKey(name)) return name;
    }
}

// The page's content streams, in order.
std::vector<QPDFObjectHandle> ContentStreams(QPDFObjectHandle page, int number) {
    QPDFObjectHandle contents = page.getKey("/Contents");
    if (contents.isNull()) return {};
    if (contents.isStream()) return {contents};
    if (contents.isArray()) {
        std::vector<QPDFObjectHandle> streams = contents.getArrayAsVector();
        if (std::all_of(streams.begin(), streams.end(), [](auto& s) { return s.isStream(); }))
            return streams;
    }
    Refuse(Filled(Tr("page {1}'s /Contents is neither a stream nor an array of streams"),
                  {std::to_string(number)}));
}

// What the page's content leaves open, read as a reader reads it.
ContentEnding PageContentEnding(QPDFPageObjectHelper& page, int number) {
    std::string content;
    try {
        Pl_String collect("page content", nullptr, content);
        page.pipeContents(&collect);
    } catch (const QPDFExc& e) {
        Refuse(Filled(Tr("page {1}'s content cannot be read ({2})"),
                      {std::to_string(number), Finding(e)}));
    }
    const ContentEnding ending = ContentEndingOf(content);
    if (ending.unfinished) {
        Refuse(Filled(Tr("page {1}'s content ends unfinished, inside a string, an array or an "
                         "image, which a drawing after it would become part of: stamp it without "
                         "--flatten"),
                      {std::to_string(number)}));
    }
    return ending;
}

// The parts of the appended section that the annotation and the flattened stamp share.
struct Stamping {
    std::string_view document;
    std::size_t header;
    std::vector<QPDFObjectHandle>& pages;
    QPDFPageObjectHelper page;
    int number;
    PdfUpdate& update;
    long long form;
    PageView view;
    QPDFObjectHandle::Rectangle rect;
    long long added = 0;  // the annotation, or the content stream that draws the form
};

// An annotation that shows the form, in the page's list of them: the list itself where it is
// an object of this page's alone, else the page with a list of its own.
void PutAnnotation(Stamping& s, const PdfStampNote& note) {
    QPDFObjectHandle pageObject = s.page.getObjectHandle();
    const long long annotation = s.added = s.update.Reserve();
    const StampingTime time = TimeOfStamping();
    s.update.Put(annotation,
                 "<< /Type /Annot /Subtype /Stamp /Rect " + RectangleText(s.rect) + " /AP << /N " +
                     Reference(s.form) + " >> /F 4 /P " + Reference(pageObject.getObjGen()) +
                     " /NM (" + AnnotationName(time.fixed, s.document, annotation) + ") /M (" +
                     PdfDate(time.moment) + ") /Contents " + PdfTextString(note.contents) + " /T " +
                     PdfTextString(note.author) + " >>");
    QPDFObjectHandle annots = pageObject.getKey("/Annots");
    if (!annots.isNull() && !annots.isArray())
        Refuse(Filled(Tr("page {1}'s /Annots is no array"), {std::to_string(s.number)}));
    const bool shared = annots.isIndirect() &&
                        std::any_of(s.pages.begin(), s.pages.end(), [&](QPDFObjectHandle other) {
                            return other.getObjGen() != pageObject.getObjGen() &&
                                   other.getKey("/Annots").getObjGen() == annots.getObjGen();
                        });
    if (annots.isIndirect() && !shared) {
        s.update.Put(IdOf(annots.getObjGen()), ArrayWith(annots, Reference(annotation)));
        return;
    }
    s.update.Put(IdOf(pageObject.getObjGen()),
                 PageText(s.document, s.header, pageObject,
                          {{"/Annots", ArrayWith(annots, Reference(annotation))}}));
}

// The form drawn into the page's content: the page's own content between saves and the
// closing of whatever it leaves open, so that nothing of it moves the stamp, then the form
// on its place under a resource name the page does not use.
void PutIntoContent(Stamping& s) {
    const ContentEnding ending = PageContentEnding(s.page, s.number);
    QPDFObjectHandle pageObject = s.page.getObjectHandle();
    const std::vector<QPDFObjectHandle> streams = ContentStreams(pageObject, s.number);
    QPDFObjectHandle resources = s.page.getAttribute("/Resources", false);
    QPDFObjectHandle xobjects =
        resources.isDictionary() ? resources.getKey("/XObject") : QPDFObjectHandle::newNull();
    const std::string name = FreeName(xobjects);
    const auto [cx, cy] = TurnedCorner(s.view.turns, s.rect.urx - s.rect.llx);

    const long long before = s.update.Reserve();
    const long long after = s.added = s.update.Reserve();
    s.update.Put(before, StreamText("", ContentPrefix(ending)));
    s.update.Put(
        after, StreamText("", ContentClosing(ending) + "q 1 0 0 1 " + ShortNumber(s.rect.llx - cx) +
                                  ' ' + ShortNumber(s.rect.lly - cy) + " cm " + name + " Do Q"));
    std::string contents = '[' + Reference(before);
    for (const QPDFObjectHandle& stream : streams) contents += ' ' + Reference(stream.getObjGen());
    contents += ' ' + Reference(after) + ']';
    const std::string xobjectsWithForm =
        xobjects.isDictionary() ? DictionaryText(EntriesOf(xobjects), {{name, Reference(s.form)}})
                                : "<< " + name + ' ' + Reference(s.form) + " >>";
    s.update.Put(IdOf(pageObject.getObjGen()),
                 PageText(s.document, s.header, pageObject,
                          {{"/Contents", contents},
                           {"/Resources", DictionaryText(EntriesOf(resources),
                                                         {{"/XObject", xobjectsWithForm}})}}));
}

// The document with its update, read as a reader would, with qpdf's repairs off: it must
// read without a finding but the loose spellings the document had, with as many pages, and
// the page must show the stamp. Whatever the update's writing and qpdf's reading disagree on
// is so refused before anything is written.
void CheckStamped(std::string_view document, std::string_view update, std::size_t pageCount,
                  const PdfStampPlace& place, long long added) {
    try {
        QPDF stamped;
        stamped.setSuppressWarnings(true);
        stamped.setAttemptRecovery(false);
        stamped.processInputSource(std::make_shared<JoinedInput>(document, update));
        std::vector<QPDFObjectHandle> pages = stamped.getAllPages();
        stamped.getObjectCount();
        for (const QPDFExc& warning : stamped.getWarnings()) {
            if (!IsLooseSpelling(warning)) throw std::runtime_error(Finding(warning));
        }
        if (pages.size() != pageCount) throw std::runtime_error("the pages are not the same");
        QPDFObjectHandle list = pages[static_cast<std::size_t>(place.page - 1)].getKey(
            place.flatten ? "/Contents" : "/Annots");
        const std::vector<QPDFObjectHandle> items =
            list.isArray() ? list.getArrayAsVector() : std::vector<QPDFObjectHandle>{};
        if (std::none_of(items.begin(), items.end(),
                         [&](QPDFObjectHandle item) { return item.getObjectID() == added; }))
            throw std::runtime_error("the page does not show the stamp");
    } catch (const std::exception& e) {
        Refuse(Filled(Tr("the file cannot be stamped as it is: the stamped file would not read as "
                         "it should ({1}), and nothing is written"),
                      {e.what()}));
    }
}

// The document read as it stands, every object of it, refused where qpdf had to mend it or
// it is encrypted; the number of objects it has.
long long Open(QPDF& pdf, std::string_view document) {
    pdf.setSuppressWarnings(true);  // they are refusals, each in one line
    pdf.setAttemptRecovery(false);
    pdf.processMemoryFile("the PDF file", document.data(), document.size());
    if (pdf.isEncrypted()) Refuse(Tr("the file is encrypted"));
    const long long highest = static_cast<long long>(pdf.getObjectCount());  // reads every object
    RefuseWhatQpdfMended(pdf);
    return highest;
}

// A page's width and height in its own units, turned, as a viewer shows it.
std::pair<double, double> ShownExtent(const PageView& view) {
    if (view.turns % 2) return {view.shown.Height(), view.shown.Width()};
    return {view.shown.Width(), view.shown.Height()};
}

// The same in millimetres.
PdfPageSize ShownSize(const PageView& view) {
    const auto [width, height] = ShownExtent(view);
    return {width * view.unit / kPointsPerMillimetre, height * view.unit / kPointsPerMillimetre};
}

std::string Stamp(std::string_view document, std::size_t header, const VectorDrawing& stamp,
                  const PdfStampPlace& place, const PdfStampNote& note) {
    QPDF pdf;
    const long long highest = Open(pdf, document);
    std::vector<QPDFObjectHandle> pages = pdf.getAllPages();
    RefuseWhatQpdfMended(pdf);
    if (place.page > static_cast<long long>(pages.size())) {
        Refuse(pages.size() == 1
                   ? Filled(Tr("there is no page {1}: the file has 1 page"),
                            {std::to_string(place.page)})
                   : Filled(Tr("there is no page {1}: the file has {2} pages"),
                            {std::to_string(place.page), std::to_string(pages.size())}));
    }
    RefuseWhereCertified(pdf, place.flatten);

    QPDFPageObjectHelper page(pages[static_cast<std::size_t>(place.page - 1)]);
    const PageView view = ViewOf(page, place.page);
    const double toUnits = kPointsPerMillimetre / view.unit;
    const double side = place.sizeMillimetres * toUnits;
    const double x = place.leftMillimetres * toUnits;
    const double y = place.topMillimetres * toUnits;
    const auto [shownWidth, shownHeight] = ShownExtent(view);
    constexpr double kSlack = 1e-6;
    if (x + side > shownWidth + kSlack || y + side > shownHeight + kSlack) {
        Refuse(
            Filled(Tr("a stamp {1} mm across at {2},{3} mm lies outside page {4}, which is {5} × "
                      "{6} mm"),
                   {ShortNumber(place.sizeMillimetres), ShortNumber(place.leftMillimetres),
                    ShortNumber(place.topMillimetres), std::to_string(place.page),
                    Millimetres(shownWidth * view.unit), Millimetres(shownHeight * view.unit)}));
    }

    const std::optional<PdfCrossReference> last = LastCrossReference(document, header);
    if (!last) RefuseDamaged("it has no startxref");
    PdfUpdate update(document, header, *last, FirstNewNumber(pdf, highest));
    std::string trailerEntries;
    for (const char* key : {"/Root", "/Info", "/ID"}) {
        if (pdf.getTrailer().hasKey(key))
            trailerEntries += std::string(trailerEntries.empty() ? "" : " ") + key + ' ' +
                              pdf.getTrailer().getKey(key).unparse();
    }
    const long long form = update.Reserve();
    update.Put(form, FormText(stamp, side, view.turns));
    Stamping stamping{
        document, header, pages, page, place.page, update, form, view, Unturned(view, x, y, side)};
    if (place.flatten)
        PutIntoContent(stamping);
    else
        PutAnnotation(stamping, note);
    RefuseWhatQpdfMended(pdf);  // what qpdf found on the way, a value of the wrong type among it
    std::string appended = update.Finish(trailerEntries);
    CheckStamped(document, appended, pages.size(), place, stamping.added);
    return appended;
}

// qpdf's failures while it reads the document, as refusals.
template <class Read>
auto Reading(std::string_view document, Read read) {
    const std::optional<std::size_t> header = PdfHeaderOffset(document);
    if (!header) Refuse(Tr(kNotAPdfFile));
    try {
        return read(*header);
    } catch (const QPDFExc& e) {
        if (e.getErrorCode() == qpdf_e_password) Refuse(Tr("the file is encrypted"));
        RefuseDamaged(Finding(e));
    } catch (const std::runtime_error& e) {
        RefuseDamaged(e.what());
    } catch (const std::logic_error& e) {
        RefuseDamaged(e.what());
    }
}

}  // namespace

std::string StampIntoPdf(std::string_view document, const VectorDrawing& stamp,
                         const PdfStampPlace& place, const PdfStampNote& note) {
    CheckPlace(place);
    return Reading(document,
                   [&](std::size_t header) { return Stamp(document, header, stamp, place, note); });
}

std::vector<PdfPageSize> PdfPageSizes(std::string_view document) {
    return Reading(document, [&](std::size_t) {
        QPDF pdf;
        Open(pdf, document);
        std::vector<PdfPageSize> sizes;
        int number = 0;
        for (QPDFObjectHandle object : pdf.getAllPages()) {
            QPDFPageObjectHelper page(object);
            sizes.push_back(ShownSize(ViewOf(page, ++number)));
        }
        RefuseWhatQpdfMended(pdf);
        return sizes;
    });
}

}  // namespace marupo
