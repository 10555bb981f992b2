/*
 * Reads a PDF dictionary's entries as the file spells them, without parsing their values.
 * RawDictionaryAt first checks, reading backwards from `at`, that the object header for the
 * expected number and generation comes just before it. It then runs qpdf's tokenizer from `at`.
 * Each key must be a name, and SkipValue steps over the value that follows it. The entries record
 * byte ranges of `file` through Tokens' Start and End offsets, so the views stay valid only while
 * `file` does.
 */
#include "pdf/qpdf/raw_dictionary.h"

#include <memory>
#include <qpdf/Buffer.hh>
#include <qpdf/BufferInputSource.hh>
#include <qpdf/QPDFTokenizer.hh>

#include "pdf/pdf_update.h"

namespace marupo {
namespace {

// Whether the bytes before `at` are "number generation obj", with blanks between.
bool FollowsObjectHeader(std::string_view file, std::size_t at, long long number, int generation) {
    // Rebuilt with single spaces, and the three words found below are joined the same way, so "12
    // 0\nobj" still matches number 12, generation 0.
    const std::string header = std::to_string(number) + ' ' + std::to_string(generation) + " obj";
    std::size_t i = at;
    const auto skipSpace = [&] {
        while (i > 0 && IsPdfSpace(file[i - 1])) --i;
    };
    const auto word = [&] {
        const std::size_t end = i;
        while (i > 0 && !IsPdfSpace(file[i - 1])) --i;
        return std::string(file.substr(i, end - i));
    };
    skipSpace();
    // Reading backwards, the last word comes first, so the order is obj, then generation, then
    // number.
    const std::string obj = word();
    skipSpace();
    const std::string gen = word();
    skipSpace();
    const std::string num = word();
    return num + ' ' + gen + ' ' + obj == header && (i == 0 || IsPdfSpace(file[i - 1]));
}

class Tokens {
  public:
    explicit Tokens(std::string_view file)
        : m_buffer(reinterpret_cast<unsigned char*>(const_cast<char*>(file.data())), file.size()),
          m_input(std::make_shared<BufferInputSource>("the PDF file", &m_buffer)) {
        // At the end of input the tokenizer returns tt_eof instead of failing, and SkipValue
        // reports that as no value.
        m_tokenizer.allowEOF();
    }
    void Seek(std::size_t at) { m_input->seek(static_cast<qpdf_offset_t>(at), SEEK_SET); }
    // With allow_bad set, a malformed token comes back as tt_bad instead of throwing.
    QPDFTokenizer::Token Next() { return m_tokenizer.readToken(m_input, "dictionary", true); }
    // Start is the first byte of the last token read; End is the position just past it.
    std::size_t Start() const { return static_cast<std::size_t>(m_input->getLastOffset()); }
    std::size_t End() const { return static_cast<std::size_t>(m_input->tell()); }

  private:
    Buffer m_buffer;
    std::shared_ptr<InputSource> m_input;
    QPDFTokenizer m_tokenizer;
};

// Reads the value whose first token is `first`; false where it is none.
bool SkipValue(Tokens& tokens, const QPDFTokenizer::Token& first) {
    using T = QPDFTokenizer;
    switch (first.getType()) {
        case T::tt_dict_open:
        case T::tt_array_open: {
            // Counts open brackets, so "[1 << /A 2 >>]" goes 1, 2, 1, 0 and stops after the final
            // "]".
            int depth = 1;
            while (depth > 0) {
                const QPDFTokenizer::Token token = tokens.Next();
                switch (token.getType()) {
                    case T::tt_dict_open:
                    case T::tt_array_open:
                        ++depth;
                        break;
                    case T::tt_dict_close:
                    case T::tt_array_close:
                        --depth;
                        break;
                    case T::tt_bad:
                    case T::tt_eof:
                        return false;
                    default:
                        break;
                }
            }
            return true;
        }
        case T::tt_integer: {
            // A number, or the first of the three tokens of a reference.
            const std::size_t after = tokens.End();
            // For "5 0 R" both reads are consumed. Otherwise it seeks back to just past the first
            // integer, so the token after it, such as the next key, is read again.
            if (tokens.Next().getType() == T::tt_integer && tokens.Next().isWord("R")) return true;
            tokens.Seek(after);
            return true;
        }
        case T::tt_name:
        case T::tt_string:
        case T::tt_real:
        case T::tt_bool:
        case T::tt_null:
            return true;
        default:
            return false;
    }
}

}  // namespace

std::optional<std::vector<RawEntry>> RawDictionaryAt(std::string_view file, std::size_t at,
                                                     long long number, int generation) {
    // An `at` past the end, or a wrong header, gives no value rather than an empty list.
    if (at >= file.size() || !FollowsObjectHeader(file, at, number, generation))
        return std::nullopt;
    Tokens tokens(file);
    tokens.Seek(at);
    if (tokens.Next().getType() != QPDFTokenizer::tt_dict_open) return std::nullopt;
    std::vector<RawEntry> entries;
    for (;;) {
        const QPDFTokenizer::Token key = tokens.Next();
        // "<<>>" gives an empty vector, which is distinct from no value.
        if (key.getType() == QPDFTokenizer::tt_dict_close) return entries;
        if (key.getType() != QPDFTokenizer::tt_name) return std::nullopt;
        RawEntry entry;
        entry.key = key.getValue();
        // The span keeps escapes such as "#6F" as written, while `key` holds the decoded name.
        entry.keyText = file.substr(tokens.Start(), tokens.End() - tokens.Start());
        const QPDFTokenizer::Token first = tokens.Next();
        // Taken after reading `first`, so it is the value's first byte. End after SkipValue then
        // covers a nested value up to its last closing bracket.
        const std::size_t start = tokens.Start();
        if (!SkipValue(tokens, first)) return std::nullopt;
        entry.valueText = file.substr(start, tokens.End() - start);
        entries.push_back(std::move(entry));
    }
}

}  // namespace marupo
