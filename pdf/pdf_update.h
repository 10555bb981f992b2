#pragma once

// The section that an incremental update appends to a PDF document, written without a PDF
// library: the new and changed objects, a cross-reference section of the kind that the
// document's last one is, and a trailer that points back to it.
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "system/messages.h"

namespace marupo {

// PDF's white-space characters, which separate its tokens.
inline bool IsPdfSpace(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

// The highest object number a PDF file may have (the format's limit, which readers keep).
inline constexpr long long kPdfMaxObjectNumber = 8'388'607;

// Where the document's header "%PDF-n.m" begins: readers look for it in the first 1024
// bytes and count every offset of the file from it. Nothing where there is none.
std::optional<std::size_t> PdfHeaderOffset(std::string_view document);
inline constexpr const char* kNotAPdfFile =
    TrLater("the file is not a PDF file (it has no %PDF- header)");

// The last cross-reference section, as the last startxref of the document gives it: its
// offset as the file counts it (from the header), and whether it is a table ("xref") rather
// than a stream. Nothing where the end of the file names none.
struct PdfCrossReference {
    std::size_t offset = 0;
    bool table = true;
};
std::optional<PdfCrossReference> LastCrossReference(std::string_view document, std::size_t header);

struct PdfObjectId {
    long long number = 0;
    int generation = 0;
    friend bool operator<(const PdfObjectId& a, const PdfObjectId& b) {
        return a.number != b.number ? a.number < b.number : a.generation < b.generation;
    }
};

class PdfUpdate {
  public:
    // document: the bytes the update follows; header: where its header begins; last: its
    // last cross-reference section; firstNumber: the first object number above every one
    // the document has or refers to.
    PdfUpdate(std::string_view document, std::size_t header, PdfCrossReference last,
              long long firstNumber);

    // A number for a new object; throws EPdfRefused where the format has none left.
    long long Reserve();
    // An object in the update: a new one, or a new version of one of the document's.
    void Put(PdfObjectId id, std::string_view body);
    void Put(long long number, std::string_view body) { Put(PdfObjectId{number, 0}, body); }

    // The cross-reference section and the trailer, whose entries are /Size and /Prev and
    // the given ones (/Root, /Info and /ID as the document's trailer has them), closing the
    // update; returns every byte of it, to be appended to the document.
    std::string Finish(const std::string& trailerEntries);

  private:
    std::string TrailerEntries(const std::string& given) const;
    void FinishWithTable(const std::string& trailerEntries);
    void FinishWithStream(const std::string& trailerEntries);
    // An offset in the file as readers count it: from the header.
    std::size_t FileOffset() const { return m_documentSize + m_bytes.size() - m_header; }

    std::size_t m_documentSize;
    std::size_t m_header;
    PdfCrossReference m_last;
    long long m_next;
    std::string m_bytes;
    std::map<PdfObjectId, std::size_t> m_offsets;
};

}  // namespace marupo
