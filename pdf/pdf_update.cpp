#include "pdf/pdf_update.h"

#include <cctype>
#include <cstdio>
#include <vector>

#include "pdf/pdf_stamp.h"
#include "system/messages.h"

namespace marupo {
namespace {

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Digits from at, as many as there are: at least one, "." and at least one more.
bool IsVersionAt(std::string_view text, std::size_t at) {
    std::size_t i = at;
    while (i < text.size() && IsDigit(text[i])) ++i;
    if (i == at || i >= text.size() || text[i] != '.') return false;
    return i + 1 < text.size() && IsDigit(text[i + 1]);
}

}  // namespace

std::optional<std::size_t> PdfHeaderOffset(std::string_view document) {
    constexpr std::string_view kHeader = "%PDF-";
    for (std::size_t at = document.find(kHeader); at != std::string_view::npos && at < 1024;
         at = document.find(kHeader, at + 1)) {
        if (IsVersionAt(document, at + kHeader.size())) return at;
    }
    return std::nullopt;
}

namespace {

bool IsDelimiter(char c) {
    return std::string_view("()<>[]{}/%").find(c) != std::string_view::npos;
}
bool EndsToken(std::string_view text, std::size_t at) {
    return at >= text.size() || IsPdfSpace(text[at]) || IsDelimiter(text[at]);
}

// Blanks and comments from at, as a reader passes over them between two tokens.
std::size_t SkipBlanks(std::string_view text, std::size_t at) {
    while (at < text.size()) {
        if (IsPdfSpace(text[at])) {
            ++at;
        } else if (text[at] == '%') {
            while (at < text.size() && text[at] != '\n' && text[at] != '\r') ++at;
        } else {
            break;
        }
    }
    return at;
}

}  // namespace

// As qpdf finds it: the last "startxref" that is a token of its own followed by a number
// that is one too; then a table where "xref" and a blank stand at the offset, after blanks.
std::optional<PdfCrossReference> LastCrossReference(std::string_view document, std::size_t header) {
    constexpr std::string_view kStart = "startxref";
    for (std::size_t at = document.rfind(kStart); at != std::string_view::npos;
         at = at == 0 ? std::string_view::npos : document.rfind(kStart, at - 1)) {
        if (!EndsToken(document, at + kStart.size())) continue;
        const std::size_t digits = SkipBlanks(document, at + kStart.size());
        std::size_t end = digits;
        while (end < document.size() && IsDigit(document[end]) && end - digits < 19) ++end;
        if (end == digits || !EndsToken(document, end)) continue;
        PdfCrossReference last;
        last.offset = std::stoull(std::string(document.substr(digits, end - digits)));
        std::size_t section = std::min(header + last.offset, document.size());
        while (section < document.size() && IsPdfSpace(document[section])) ++section;
        last.table = document.substr(section, 4) == "xref" && section + 4 < document.size() &&
                     IsPdfSpace(document[section + 4]);
        return last;
    }
    return std::nullopt;
}

PdfUpdate::PdfUpdate(std::string_view document, std::size_t header, PdfCrossReference last,
                     long long firstNumber)
    : m_documentSize(document.size()), m_header(header), m_last(last), m_next(firstNumber) {
    // The first object starts on a line of its own.
    if (!document.empty() && document.back() != '\n' && document.back() != '\r') m_bytes += '\n';
}

long long PdfUpdate::Reserve() {
    if (m_next > kPdfMaxObjectNumber)
        throw EPdfRefused(Tr("the file has used up the object numbers a PDF file may have"));
    return m_next++;
}

void PdfUpdate::Put(PdfObjectId id, std::string_view body) {
    m_offsets[id] = FileOffset();
    m_bytes += std::to_string(id.number) + ' ' + std::to_string(id.generation) + " obj\n";
    m_bytes += body;
    m_bytes += "\nendobj\n";
}

std::string PdfUpdate::Finish(const std::string& trailerEntries) {
    if (m_last.table)
        FinishWithTable(trailerEntries);
    else
        FinishWithStream(trailerEntries);
    return std::move(m_bytes);
}

std::string PdfUpdate::TrailerEntries(const std::string& given) const {
    return "/Size " + std::to_string(m_next) + ' ' + given + " /Prev " +
           std::to_string(m_last.offset);
}

namespace {

// Runs of consecutive object numbers, each its first number and its entries.
struct Run {
    long long first = 0;
    std::vector<std::pair<std::size_t, int>> entries;  // offset, generation
};
std::vector<Run> RunsOf(const std::map<PdfObjectId, std::size_t>& offsets) {
    std::vector<Run> runs;
    for (const auto& [id, offset] : offsets) {
        if (runs.empty() ||
            runs.back().first + static_cast<long long>(runs.back().entries.size()) != id.number)
            runs.push_back({id.number, {}});
        runs.back().entries.push_back({offset, id.generation});
    }
    return runs;
}

}  // namespace

void PdfUpdate::FinishWithTable(const std::string& trailerEntries) {
    const std::size_t table = FileOffset();
    m_bytes += "xref\n0 1\n0000000000 65535 f \n";
    char entry[32];
    for (const Run& run : RunsOf(m_offsets)) {
        m_bytes += std::to_string(run.first) + ' ' + std::to_string(run.entries.size()) + '\n';
        for (const auto& [offset, generation] : run.entries) {
            std::snprintf(entry, sizeof entry, "%010zu %05d n \n", offset, generation);
            m_bytes += entry;
        }
    }
    m_bytes += "trailer\n<< " + TrailerEntries(trailerEntries) + " >>\nstartxref\n" +
               std::to_string(table) + "\n%%EOF\n";
}

// A cross-reference stream, uncompressed: for each object a type 1 row of its offset in as
// many bytes as the largest offset needs (four at least) and its generation in two.
void PdfUpdate::FinishWithStream(const std::string& trailerEntries) {
    const long long self = Reserve();
    const std::size_t offset = FileOffset();
    m_offsets[{self, 0}] = offset;
    int width = 4;
    while (width < 8 && (offset >> (8 * width)) != 0) ++width;
    std::string index;
    std::string rows;
    for (const Run& run : RunsOf(m_offsets)) {
        index += std::to_string(run.first) + ' ' + std::to_string(run.entries.size()) + ' ';
        for (const auto& [at, generation] : run.entries) {
            rows += '\x01';
            for (int shift = 8 * (width - 1); shift >= 0; shift -= 8)
                rows += static_cast<char>((at >> shift) & 0xFF);
            rows += static_cast<char>((generation >> 8) & 0xFF);
            rows += static_cast<char>(generation & 0xFF);
        }
    }
    index.pop_back();
    m_bytes += std::to_string(self) + " 0 obj\n<< /Type /XRef " + TrailerEntries(trailerEntries) +
               " /W [1 " + std::to_string(width) + " 2] /Index [" + index + "] /Length " +
               std::to_string(rows.size()) + " >>\nstream\n" + rows + "\nendstream\nendobj\n" +
               "startxref\n" + std::to_string(offset) + "\n%%EOF\n";
}

}  // namespace marupo
