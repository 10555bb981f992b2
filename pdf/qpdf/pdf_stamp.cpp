// The stamp on a page of an existing PDF file. qpdf reads the document: its page tree, the
// inherited boxes and rotation, the objects and their numbers. qpdf writes no incremental
// update, so the appended section is written here, around qpdf's serialisation of the
// objects that change.
#include "pdf/pdf_stamp.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <random>
#include <vector>

namespace marupo {
namespace {

constexpr double kPointsPerMillimetre = 72 / 25.4;

// A length of the page in millimetres, to a tenth.
std::string Millimetres(double points) {
    return ShortNumber(std::round(points / kPointsPerMillimetre * 10) / 10);
}

std::string Reference(int number, int generation = 0) {
    return std::to_string(number) + ' ' + std::to_string(generation) + " R";
}
std::string Reference(QPDFObjGen id) { return Reference(id.getObj(), id.getGen()); }

// A dictionary as qpdf writes its values, with some keys replaced or added.
std::string DictionaryText(QPDFObjectHandle dictionary,
                           const std::map<std::string, std::string>& changes) {
    std::map<std::string, std::string> entries;
    if (dictionary.isDictionary()) {
        for (const std::string& key : dictionary.getKeys())
            entries[key] = dictionary.getKey(key).unparse();
    }
    for (const auto& [key, value] : changes) entries[key] = value;
    std::string text = "<<";
    for (const auto& [key, value] : entries)
        text += ' ' + QPDFObjectHandle::newName(key).unparse() + ' ' + value;
    return text + " >>";
}

std::string StreamText(const std::string& dictionary, const std::string& data) {
    return "<< " + dictionary + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
           "\nendstream";
}

// The moment of stamping as a PDF date, local time with its offset from UTC.
std::string PdfDateNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "D:%Y%m%d%H%M%S", &local);
    const long offset = local.tm_gmtoff / 60;
    char zone[40];
    std::snprintf(zone, sizeof zone, "%c%02ld'%02ld'", offset < 0 ? '-' : '+',
                  std::labs(offset) / 60, std::labs(offset) % 60);
    return std::string(text) + zone;
}

std::string UniqueName() {
    std::random_device random;
    char text[40];
    std::snprintf(text, sizeof text, "marupo-%08x%08x", random(), random());
    return text;
}

// The byte offset of the last cross-reference section, as the file's end gives it.
std::size_t LastCrossReference(const std::string& document) {
    const std::size_t at = document.rfind("startxref");
    if (at == std::string::npos) throw EPdfRefused("the file has no cross-reference section");
    std::size_t digits = at + 9;
    while (digits < document.size() && std::isspace(static_cast<unsigned char>(document[digits])))
        ++digits;
    std::size_t end = digits;
    while (end < document.size() && std::isdigit(static_cast<unsigned char>(document[end]))) ++end;
    if (end == digits) throw EPdfRefused("the file's startxref gives no offset");
    return std::stoul(document.substr(digits, end - digits));
}

// The appended section: the objects in the order they are put, then the cross-reference
// section of the document's own kind, then the trailer that points back to the last one.
class Update {
  public:
    Update(const std::string& document, int size)
        : m_bytes(document), m_next(size), m_previous(LastCrossReference(document)) {
        m_table = m_bytes.compare(m_previous, 4, "xref") == 0;
        if (!m_bytes.empty() && m_bytes.back() != '\n' && m_bytes.back() != '\r') m_bytes += '\n';
    }
    int Reserve() { return m_next++; }
    void Put(QPDFObjGen id, const std::string& body) {
        m_offsets[id] = m_bytes.size();
        m_bytes += std::to_string(id.getObj()) + ' ' + std::to_string(id.getGen()) + " obj\n" +
                   body + "\nendobj\n";
    }
    void Put(int number, const std::string& body) { Put(QPDFObjGen(number, 0), body); }

    // trailerKeys: /Root, /Info and /ID as the document's trailer has them.
    std::string Finish(const std::string& trailerKeys) {
        return m_table ? FinishWithTable(trailerKeys) : FinishWithStream(trailerKeys);
    }

  private:
    std::string TrailerEntries(const std::string& trailerKeys) const {
        return "/Size " + std::to_string(m_next) + ' ' + trailerKeys + " /Prev " +
               std::to_string(m_previous);
    }
    // Runs of consecutive object numbers, each its first number and its entries.
    std::vector<std::pair<int, std::vector<std::pair<std::size_t, int>>>> Runs() const {
        std::vector<std::pair<int, std::vector<std::pair<std::size_t, int>>>> runs;
        for (const auto& [id, offset] : m_offsets) {
            if (runs.empty() ||
                runs.back().first + static_cast<int>(runs.back().second.size()) != id.getObj())
                runs.push_back({id.getObj(), {}});
            runs.back().second.push_back({offset, id.getGen()});
        }
        return runs;
    }
    std::string FinishWithTable(const std::string& trailerKeys) {
        const std::size_t table = m_bytes.size();
        m_bytes += "xref\n0 1\n0000000000 65535 f \n";
        char entry[24];
        for (const auto& [first, entries] : Runs()) {
            m_bytes += std::to_string(first) + ' ' + std::to_string(entries.size()) + '\n';
            for (const auto& [offset, generation] : entries) {
                std::snprintf(entry, sizeof entry, "%010zu %05d n \n", offset, generation);
                m_bytes += entry;
            }
        }
        m_bytes += "trailer\n<< " + TrailerEntries(trailerKeys) + " >>\nstartxref\n" +
                   std::to_string(table) + "\n%%EOF\n";
        return std::move(m_bytes);
    }
    // A cross-reference stream, uncompressed: for each object a type 1 row of its offset
    // in four bytes and its generation in two.
    std::string FinishWithStream(const std::string& trailerKeys) {
        const int self = Reserve();
        const std::size_t offset = m_bytes.size();
        m_offsets[QPDFObjGen(self, 0)] = offset;
        std::string index;
        std::string rows;
        for (const auto& [first, entries] : Runs()) {
            index += std::to_string(first) + ' ' + std::to_string(entries.size()) + ' ';
            for (const auto& [at, generation] : entries) {
                rows += '\x01';
                for (int shift = 24; shift >= 0; shift -= 8)
                    rows += static_cast<char>((at >> shift) & 0xFF);
                rows += static_cast<char>((generation >> 8) & 0xFF);
                rows += static_cast<char>(generation & 0xFF);
            }
        }
        index.pop_back();
        m_bytes += std::to_string(self) + " 0 obj\n" +
                   StreamText("/Type /XRef " + TrailerEntries(trailerKeys) +
                                  " /W [1 4 2] /Index [" + index + ']',
                              rows) +
                   "\nendobj\nstartxref\n" + std::to_string(offset) + "\n%%EOF\n";
        return std::move(m_bytes);
    }

    std::string m_bytes;
    int m_next;
    std::size_t m_previous;
    bool m_table = true;
    std::map<QPDFObjGen, std::size_t> m_offsets;
};

struct Box {
    double left = 0, bottom = 0, right = 0, top = 0;
};

Box BoxOf(QPDFObjectHandle box) {
    const QPDFObjectHandle::Rectangle r = box.getArrayAsRectangle();
    return {std::min(r.llx, r.urx), std::min(r.lly, r.ury), std::max(r.llx, r.urx),
            std::max(r.lly, r.ury)};
}

// The quarter turns by which a viewer turns the page clockwise.
int QuarterTurns(QPDFPageObjectHelper& page) {
    QPDFObjectHandle rotate = page.getAttribute("/Rotate", false);
    const long long degrees = rotate.isInteger() ? rotate.getIntValue() : 0;
    if (degrees % 90 != 0)
        throw EPdfRefused("the page's /Rotate " + std::to_string(degrees) + " is no quarter turn");
    return static_cast<int>(((degrees / 90) % 4 + 4) % 4);
}

// A point of the page as the viewer shows it, from its top-left corner, in the page's own
// coordinates.
QPDFObjectHandle::Rectangle Unturned(const Box& crop, int turns, double x, double y, double side) {
    const auto point = [&](double dx, double dy) -> std::pair<double, double> {
        switch (turns) {
            case 1:
                return {crop.left + dy, crop.bottom + dx};
            case 2:
                return {crop.right - dx, crop.bottom + dy};
            case 3:
                return {crop.right - dy, crop.top - dx};
            default:
                return {crop.left + dx, crop.top - dy};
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

// The array's items as qpdf writes them, with one more at the end.
std::string ArrayWith(QPDFObjectHandle array, const std::string& last,
                      const std::string& first = {}) {
    std::string text = "[";
    if (!first.empty()) text += first + ' ';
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

}  // namespace

std::string StampIntoPdf(const std::string& document, const VectorDrawing& stamp,
                         const PdfStampPlace& place, const PdfStampNote& note) {
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        // A file whose cross-reference table qpdf would have to rebuild is refused: an update
        // of a repaired file is not an update of the file that the user has.
        pdf.setAttemptRecovery(false);
        pdf.processMemoryFile("the PDF file", document.data(), document.size());
        if (pdf.isEncrypted()) throw EPdfRefused("the file is encrypted");

        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
        if (place.page < 1 || place.page > static_cast<int>(pages.size())) {
            throw EPdfRefused("there is no page " + std::to_string(place.page) + ": the file has " +
                              std::to_string(pages.size()) +
                              (pages.size() == 1 ? " page" : " pages"));
        }
        QPDFPageObjectHelper page = pages[static_cast<std::size_t>(place.page - 1)];
        const Box crop = BoxOf(page.getCropBox(false, false));
        const int turns = QuarterTurns(page);
        const double side = place.sizeMillimetres * kPointsPerMillimetre;
        const double x = place.leftMillimetres * kPointsPerMillimetre;
        const double y = place.topMillimetres * kPointsPerMillimetre;
        const double shownWidth = turns % 2 ? crop.top - crop.bottom : crop.right - crop.left;
        const double shownHeight = turns % 2 ? crop.right - crop.left : crop.top - crop.bottom;
        constexpr double kSlack = 1e-6;
        if (x < 0 || y < 0 || x + side > shownWidth + kSlack || y + side > shownHeight + kSlack) {
            throw EPdfRefused("a stamp " + ShortNumber(place.sizeMillimetres) + " mm across at " +
                              ShortNumber(place.leftMillimetres) + "," +
                              ShortNumber(place.topMillimetres) + " mm lies outside page " +
                              std::to_string(place.page) + ", which is " + Millimetres(shownWidth) +
                              " × " + Millimetres(shownHeight) + " mm");
        }
        const QPDFObjectHandle::Rectangle rect = Unturned(crop, turns, x, y, side);

        QPDFObjectHandle trailer = pdf.getTrailer();
        Update update(document, static_cast<int>(trailer.getKey("/Size").getIntValue()));
        std::string trailerKeys;
        for (const char* key : {"/Root", "/Info", "/ID"}) {
            if (trailer.hasKey(key))
                trailerKeys += std::string(trailerKeys.empty() ? "" : " ") + key + ' ' +
                               trailer.getKey(key).unparse();
        }

        QPDFObjectHandle pageObject = page.getObjectHandle();
        std::map<std::string, std::string> pageChanges;
        const int form = update.Reserve();
        update.Put(form, FormText(stamp, side, turns));
        if (place.flatten) {
            // The page's own content between q and Q, so that what it leaves set does not
            // move the stamp; then the form, drawn on its place.
            const int save = update.Reserve();
            const int draw = update.Reserve();
            update.Put(save, StreamText("", "q"));
            QPDFObjectHandle resources = page.getAttribute("/Resources", false);
            QPDFObjectHandle xobjects = resources.isDictionary() ? resources.getKey("/XObject")
                                                                 : QPDFObjectHandle::newNull();
            const std::string name = FreeName(xobjects);
            const auto [cx, cy] = TurnedCorner(turns, side);
            update.Put(draw,
                       StreamText("", "Q\nq 1 0 0 1 " + ShortNumber(rect.llx - cx) + ' ' +
                                          ShortNumber(rect.lly - cy) + " cm " + name + " Do Q"));
            QPDFObjectHandle contents = pageObject.getKey("/Contents");
            pageChanges["/Contents"] =
                contents.isArray() ? ArrayWith(contents, Reference(draw), Reference(save))
                : contents.isStream()
                    ? '[' + Reference(save) + ' ' + contents.unparse() + ' ' + Reference(draw) + ']'
                    : '[' + Reference(draw) + ']';
            pageChanges["/Resources"] = DictionaryText(
                resources, {{"/XObject", DictionaryText(xobjects, {{name, Reference(form)}})}});
        } else {
            const int annotation = update.Reserve();
            update.Put(annotation, "<< /Type /Annot /Subtype /Stamp /Rect " + RectangleText(rect) +
                                       " /AP << /N " + Reference(form) + " >> /F 4 /P " +
                                       Reference(pageObject.getObjGen()) + " /NM (" + UniqueName() +
                                       ") /M (" + PdfDateNow() + ") /Contents " +
                                       PdfTextString(note.contents) + " /T " +
                                       PdfTextString(note.author) + " >>");
            QPDFObjectHandle annots = pageObject.getKey("/Annots");
            if (annots.isIndirect() && annots.isArray()) {
                update.Put(annots.getObjGen(), ArrayWith(annots, Reference(annotation)));
            } else {
                if (!annots.isNull() && !annots.isArray())
                    throw EPdfRefused("the page's /Annots is no array");
                pageChanges["/Annots"] = ArrayWith(annots, Reference(annotation));
            }
        }
        if (!pageChanges.empty())
            update.Put(pageObject.getObjGen(), DictionaryText(pageObject, pageChanges));
        return update.Finish(trailerKeys);
    } catch (const QPDFExc& e) {
        throw EPdfRefused("qpdf cannot read the file as it stands: " + e.getMessageDetail());
    } catch (const std::runtime_error& e) {
        throw EPdfRefused(std::string("qpdf cannot read the file as it stands: ") + e.what());
    } catch (const std::logic_error& e) {
        throw EPdfRefused(std::string("qpdf cannot read the file as it stands: ") + e.what());
    }
}

}  // namespace marupo
