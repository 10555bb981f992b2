/*
 * Reads a batch's CSV text from a ByteSource and turns it into rows a batch can use. Decode reads
 * the source in pieces, drops a byte-order mark, and checks or converts the bytes to UTF-8. It
 * hands them to a CsvParser, which keeps its state in members between pieces and calls back one
 * row at a time. ReadCsvRows joins the two and turns a stop in the bytes into an Exception that
 * names the parser's line. DetectCsvEncoding reads the source through and rewinds it, so it can
 * run before ReadCsvRows on the same source. HalfWidth, Trimmed and IsBatchHeader match header
 * cells, and BatchFileName with BatchNumberDigits names each row's picture.
 */
#include "cli/batch.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "system/exception.h"
#include "system/messages.h"
#include "system/text_converter.h"

namespace marupo {
namespace {

// The size of each read; Decode keeps one piece of this size on its stack.
constexpr std::size_t kPiece = 64 * 1024;

// Names the encoding in the message ReadCsvRows throws; any value not listed falls to the default
// and is named UTF-8.
const char* EncodingName(CsvEncoding encoding) {
    switch (encoding) {
        case CsvEncoding::Utf16:
            return "UTF-16";
        case CsvEncoding::Cp932:
            return Tr("code page 932");
        default:
            return "UTF-8";
    }
}

// CSV by hand: a few lines of RFC 4180 as Excel reads it, which neither Qt nor the
// standard library has, fed UTF-8 text in pieces.
class CsvParser {
  public:
    using OnRow = std::function<void(CsvRow&)>;
    // Only a reference to the callback is kept, so the callback must outlive the parser, as it
    // does inside ReadCsvRows.
    explicit CsvParser(const OnRow& onRow) : m_onRow(onRow) {}

    // The line that the text fed so far has reached.
    int Line() const { return m_line; }

    // Text may be cut anywhere, even inside a multibyte character or between CR and LF. All state
    // lives in members, and UTF-8 bytes above 0x7F never equal the ASCII characters Take tests
    // for.
    void Feed(std::string_view text) {
        for (const char c : text) Take(c);
    }

    // Ends a last row that has no line break after it. A closing quote at the very end leaves
    // QuoteInQuoted, not Quoted, so it is accepted.
    void Finish() {
        if (m_state == State::Quoted) {
            throw Exception(Filled(Tr("the quote opened on line {1} is never closed"),
                                   {std::to_string(m_quoteLine)}));
        }
        EndRow();
    }

  private:
    // FieldStart: nothing of the field yet; Plain: unquoted characters; Quoted: inside quotes;
    // QuoteInQuoted: a quote inside quotes, either "" or the close; AfterCr: a CR ended the row
    // and an LF may still belong to it.
    enum class State { FieldStart, Plain, Quoted, QuoteInQuoted, AfterCr };

    void Take(char c) {
        // For "a\r\nb" the CR ends the row and the LF is swallowed here. A second CR is no LF, so
        // it ends an empty line, which gives no row.
        if (m_state == State::AfterCr) {
            m_state = State::FieldStart;
            if (c == '\n') return;  // the LF of a CRLF
        }
        if (m_state == State::Quoted) {
            if (c == '"') {
                m_state = State::QuoteInQuoted;
            } else {
                // A line break inside quotes stays in the field but still advances the line count,
                // so later rows report editor lines. A CR counts, and an LF counts only when no CR
                // comes just before it, so CRLF counts once.
                if (c == '\r' || (c == '\n' && (m_field.empty() || m_field.back() != '\r')))
                    ++m_line;
                m_field += c;
            }
            return;
        }
        if (m_state == State::QuoteInQuoted) {
            if (c == '"') {  // "" is a quote
                m_field += c;
                m_state = State::Quoted;
                return;
            }
            // For "ab"c the field becomes abc. The c falls through below in state Plain, so a
            // separator or line break there is handled as usual.
            m_state = State::Plain;  // the quote closed: what follows is the field's, as it stands
        }
        // The row's line is taken at its first character that is not a line break. Blank lines
        // before it have already advanced m_line without making a row.
        if (!m_started && m_row.fields.empty() && c != '\n' && c != '\r') m_row.line = m_line;
        // A quote opens quoting only at a field's start. In a"b the state is Plain, so the quote
        // reaches the last branch as a character.
        if (c == '"' && m_state == State::FieldStart) {
            m_state = State::Quoted;
            m_quoteLine = m_line;
            m_started = true;
        } else if (IsSeparator(c)) {
            m_row.fields.push_back(std::move(m_field));
            m_field.clear();
            m_started = true;
            m_state = State::FieldStart;
        } else if (c == '\n' || c == '\r') {
            ++m_line;
            EndRow();
            m_state = c == '\r' ? State::AfterCr : State::FieldStart;
        } else {
            m_field += c;
            m_started = true;
            m_state = State::Plain;
        }
    }

    // Only the first comma or tab outside quotes fixes the separator; until one appears nothing
    // splits. Once a tab decides, a later comma is ordinary text, as in "山田,太郎".
    bool IsSeparator(char c) {
        if (c != ',' && c != '\t') return false;
        if (m_separator == 0) m_separator = c;  // the first row's first separator decides
        return c == m_separator;
    }

    // Pushes the last field, so "a," gives two fields. The number goes up only for a row called
    // back, which makes the header 0. The row is cleared after the callback returns, so anything
    // the callback leaves in it is dropped.
    void EndRow() {
        if (m_started || !m_row.fields.empty()) {
            m_row.fields.push_back(std::move(m_field));
            m_onRow(m_row);
            ++m_row.number;
        }
        m_row.fields.clear();
        m_field.clear();
        m_started = false;
    }

    // A reference; see the constructor.
    const OnRow& m_onRow;
    State m_state = State::FieldStart;
    CsvRow m_row;
    std::string m_field;
    // Whether the current row holds anything, even an empty "" field, which an empty m_field alone
    // cannot show.
    bool m_started = false;
    // 0 until IsSeparator has seen a comma or tab.
    char m_separator = 0;
    // The current line, from 1, counted by Take.
    int m_line = 1;
    // Where the open quote began, for Finish's message.
    int m_quoteLine = 0;
};

// How far the text is valid UTF-8, as ConvertText reports it. By hand because iconv's UTF-8
// to UTF-8 goes through UCS-4 and reads some 30 MB a second, a tenth of what a batch's
// CSV file should take.
ConversionResult CheckUtf8(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = byte(i);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // The sequence's length and the range of its second byte; the others are 80 to BF.
        std::size_t length = 0;
        // The second-byte ranges follow UTF-8's rules: E0 needs A0 or above (no overlong forms),
        // ED at most 9F (no surrogates), F0 at least 90 and F4 at most 8F (nothing past U+10FFFF).
        // Lead bytes C0, C1 and F5 to FF, and lone continuation bytes, keep length 0.
        unsigned char low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF)
            length = 2;
        else if (lead >= 0xE0 && lead <= 0xEF)
            length = 3, low = lead == 0xE0 ? 0xA0 : 0x80, high = lead == 0xED ? 0x9F : 0xBF;
        else if (lead >= 0xF0 && lead <= 0xF4)
            length = 4, low = lead == 0xF0 ? 0x90 : 0x80, high = lead == 0xF4 ? 0x8F : 0xBF;
        if (length == 0) return {ConversionResult::Stop::Invalid, i};
        for (std::size_t k = 1; k < length; ++k) {
            // A sequence cut by the end of the text is Incomplete and consumed stops at its lead.
            // For text ending E3 81, Decode keeps those two bytes for the next piece.
            if (i + k == text.size()) return {ConversionResult::Stop::Incomplete, i};
            const unsigned char next = byte(i + k);
            if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF))
                return {ConversionResult::Stop::Invalid, i};
        }
        i += length;
    }
    return {ConversionResult::Stop::Done, text.size()};
}

TextEncoding TextEncodingOf(CsvEncoding encoding) {
    switch (encoding) {
        case CsvEncoding::Utf16:
            return TextEncoding::Utf16le;
        case CsvEncoding::Cp932:
            return TextEncoding::Cp932;
        default:
            return TextEncoding::Utf8;
    }
}

// Reads the source through, turning its bytes into UTF-8 and handing them on in pieces.
// Returns the file's offset of the first byte that is no text of the encoding, if any;
// what comes before it has been handed on.
std::optional<std::size_t> Decode(ByteSource& source, CsvEncoding encoding,
                                  const std::function<void(std::string_view)>& onText) {
    const TextEncoding from = TextEncodingOf(encoding);
    std::string raw;
    std::string text;
    std::size_t offset = 0;  // of raw's first byte in the file
    char piece[kPiece];
    bool first = true;
    for (;;) {
        const std::size_t got = source.Read(piece, sizeof piece);
        raw.append(piece, got);
        // A first read shorter than three bytes reads again, unless the source ended, so a mark
        // split across reads is still seen.
        if (first && raw.size() < 3 && got != 0) continue;  // room to see a mark
        if (first) {
            first = false;
            const std::string_view mark =
                from == TextEncoding::Utf16le ? "\xFF\xFE" : "\xEF\xBB\xBF";
            // Code page 932 has no mark. The offset starts past a dropped mark, so every offset
            // reported is the file's.
            if (from != TextEncoding::Cp932 && raw.compare(0, mark.size(), mark) == 0) {
                raw.erase(0, mark.size());
                offset = mark.size();
            }
        }
        ConversionResult result{};
        // UTF-8 is handed on as it is, up to the first bad or cut sequence. Other encodings are
        // converted into text, which is cleared each round so only the new part is handed on.
        if (from == TextEncoding::Utf8) {
            result = CheckUtf8(raw);
            onText(std::string_view(raw).substr(0, result.consumed));
        } else {
            text.clear();
            result = ConvertText(TextEncoding::Utf8, from, raw, text);
            onText(text);
        }
        // Invalid stops at once. Incomplete matters only once the source is done (got == 0), when
        // the cut sequence can never be finished.
        if (result.stop == ConversionResult::Stop::Invalid ||
            (result.stop == ConversionResult::Stop::Incomplete && got == 0)) {
            return offset + result.consumed;
        }
        // The unconsumed tail, a cut sequence, stays at raw's front and is joined with the next
        // piece.
        raw.erase(0, result.consumed);
        offset += result.consumed;
        if (got == 0) return std::nullopt;
    }
}

// Whether the text starts as UTF-16LE does where most characters are ASCII: a NUL byte
// after nearly every other byte, and none before. No CSV text of another encoding holds NULs.
bool LooksLikeUtf16le(std::string_view start) {
    // Counts NULs at even and odd offsets over whole pairs. "a\0b\0" gives two pairs, no even NUL
    // and two odd ones, so it passes. An odd last byte is left out.
    std::size_t highZero = 0;
    std::size_t lowZero = 0;
    for (std::size_t i = 0; i + 1 < start.size(); i += 2) {
        lowZero += start[i] == 0;
        highZero += start[i + 1] == 0;
    }
    const std::size_t pairs = start.size() / 2;
    return pairs >= 2 && lowZero == 0 && highZero * 2 >= pairs;
}

}  // namespace

std::size_t TextSource::Read(char* buffer, std::size_t size) {
    // m_at never passes the text's size, so the subtraction cannot wrap; at the end it gives 0.
    const std::size_t n = std::min(size, m_text.size() - m_at);
    std::copy_n(m_text.data() + m_at, n, buffer);
    m_at += n;
    return n;
}

// The path's bytes are read as UTF-8 through u8string, not in the narrow native encoding.
FileSource::FileSource(const std::string& path)
    : m_file(std::filesystem::path(std::u8string(path.begin(), path.end())), std::ios::binary) {}

std::size_t FileSource::Read(char* buffer, std::size_t size) {
    // gcount counts the bytes even when the read hits the end and sets failbit, so the short last
    // piece is returned and later reads give 0.
    m_file.read(buffer, static_cast<std::streamsize>(size));
    return static_cast<std::size_t>(m_file.gcount());
}

void FileSource::Rewind() {
    // The eof and fail bits left by reading through would make seekg fail unless cleared first.
    m_file.clear();
    m_file.seekg(0);
}

CsvEncoding DetectCsvEncoding(ByteSource& source) {
    char start[512];
    // At most 512 bytes, fewer for a short file, are looked at for a mark or NULs.
    const std::string_view head(start, source.Read(start, sizeof start));
    CsvEncoding encoding = CsvEncoding::Utf8;
    if (head.starts_with("\xFF\xFE")) {
        encoding = CsvEncoding::Utf16;
    } else if (!head.starts_with("\xEF\xBB\xBF")) {
        // NUL is valid UTF-8 to CheckUtf8, so UTF-16LE without its mark would otherwise be taken
        // for UTF-8.
        if (LooksLikeUtf16le(head)) {
            throw Exception(
                Tr("the file looks like UTF-16 text without a byte-order mark; read it as such "
                   "with --csv-encoding utf-16"));
        }
        source.Rewind();
        // The whole source is checked as UTF-8 and its text dropped; any stop means code page 932.
        if (Decode(source, CsvEncoding::Utf8, [](std::string_view) {}))
            encoding = CsvEncoding::Cp932;
    }
    // Rewinds in every case, since reading head moved the source even where a mark decided.
    source.Rewind();
    return encoding;
}

void ReadCsvRows(ByteSource& source, CsvEncoding encoding,
                 const std::function<void(CsvRow& row)>& onRow) {
    // Resolved here so that EncodingName names the encoding actually used.
    if (encoding == CsvEncoding::Detect) encoding = DetectCsvEncoding(source);
    CsvParser parser(onRow);
    const std::optional<std::size_t> stop =
        Decode(source, encoding, [&](std::string_view text) { parser.Feed(text); });
    // Decode has handed the parser every byte before the stop, so Line() is the line where the
    // text stops. The +1 counts bytes from 1.
    if (stop) {
        throw Exception(Filled(
            Tr("line {1}, byte {2}: the file is no {3} text from there on"),
            {std::to_string(parser.Line()), std::to_string(*stop + 1), EncodingName(encoding)}));
    }
    // Reached only when the whole text decoded.
    parser.Finish();
}

std::vector<std::vector<std::string>> CsvRows(std::string_view text, CsvEncoding encoding) {
    TextSource source{std::string(text)};
    std::vector<std::vector<std::string>> rows;
    // Copies each row's fields; the header is included.
    ReadCsvRows(source, encoding, [&](CsvRow& row) { rows.push_back(row.fields); });
    return rows;
}

const char* const kBatchHeader = "top,bottom,date,size";
const char* const kJapaneseBatchHeader = "上段,下段,日付,サイズ";

std::string HalfWidth(std::string_view utf8) {
    std::string text;
    text.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(utf8[k]); };
        // U+FF01 to U+FF5E are EF BC 81 to EF BD 9E, each ASCII's character plus 0xFEE0.
        if (i + 2 < utf8.size() && byte(i) == 0xEF &&
            (byte(i + 1) == 0xBC || byte(i + 1) == 0xBD)) {
            // Decodes the three bytes, using the fact that the lead EF and the BC/BD second byte
            // give 0xFF00 to 0xFF7F. EF BC 90 gives 0xFF10, and 0xFF10 - 0xFEE0 is 0x30, '0'.
            const unsigned code = 0xFF00 | ((byte(i + 1) & 0x3F) << 6) | (byte(i + 2) & 0x3F);
            const unsigned ascii = code - 0xFEE0;
            // Other full-width characters, such as Ａ (0xFF21), are not turned; they fall through
            // and are copied byte by byte.
            if ((ascii >= '0' && ascii <= '9') || ascii == '/' || ascii == '-' || ascii == '.') {
                text += static_cast<char>(ascii);
                i += 2;
                continue;
            }
        }
        if (utf8.substr(i, 3) == "\xE3\x80\x80") {  // U+3000, the ideographic space
            text += ' ';
            i += 2;
            continue;
        }
        text += utf8[i];
    }
    return text;
}

std::string Trimmed(std::string_view text) {
    // Only blanks and tabs; a text of nothing else gives an empty string.
    const std::size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string_view::npos) return {};
    return std::string(text.substr(begin, text.find_last_not_of(" \t") - begin + 1));
}

bool IsBatchHeader(const std::vector<std::string>& fields) {
    static const std::vector<std::vector<std::string>> kNames = {
        {"top", "上段", "部署"},
        {"bottom", "下段", "氏名"},
        {"date", "日付"},
        {"size", "font size", "font-size", "fontsize", "サイズ"}};
    // Two to four fields, each checked against the names for its position, so the column order is
    // fixed.
    if (fields.size() < 2 || fields.size() > kNames.size()) return false;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // HalfWidth turns an ideographic space into a blank so Trimmed removes it. The lowercasing
        // changes ASCII letters, and the unsigned char cast keeps bytes above 0x7F from reaching
        // tolower as negatives. " Font Size " becomes "font size" and matches the fourth column.
        std::string name = Trimmed(HalfWidth(fields[i]));
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (std::find(kNames[i].begin(), kNames[i].end(), name) == kNames[i].end()) return false;
    }
    return true;
}

int BatchNumberDigits(int rows) {
    // 250 rows give 4 digits; 12345 rows give 5.
    return std::max(4, static_cast<int>(std::to_string(rows).size()));
}

std::string BatchFileName(int row, std::string_view bottom, int digits,
                          std::string_view extension) {
    constexpr std::size_t kMaxTextBytes = 60;
    std::string safe;
    for (std::size_t i = 0; i < bottom.size();) {
        const auto lead = static_cast<unsigned char>(bottom[i]);
        std::size_t length = lead < 0x80             ? 1
                             : (lead & 0xE0) == 0xC0 ? 2
                             : (lead & 0xF0) == 0xE0 ? 3
                                                     : 4;
        // A sequence cut by the end of the text is clipped so nothing is read past it.
        length = std::min(length, bottom.size() - i);
        // Stops before a character that would pass 60 bytes, so no character is split. Twenty
        // three-byte kanji fill it exactly and a twenty-first is dropped.
        if (safe.size() + length > kMaxTextBytes) break;
        if (length == 1) {
            const char c = bottom[i];
            const bool unsafe = lead < 0x20 || lead == 0x7F || c == ' ' ||
                                std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos ||
                                (c == '.' && safe.empty());
            safe += unsafe ? '_' : c;
        } else {
            safe.append(bottom.substr(i, length));
        }
        i += length;
    }
    char number[24];
    // Row 7 with 4 digits gives "0007".
    std::snprintf(number, sizeof number, "%0*d", digits, row);
    // An empty safe text gives "0007.png", without a "-".
    return std::string(number) + (safe.empty() ? "" : "-" + safe) + std::string(extension);
}

}  // namespace marupo
