// Text conversion through iconv, whose CP932 table matches the Windows code page.
#include <iconv.h>

#include <cerrno>
#include <memory>
#include <stdexcept>

#include "system/text_converter.h"

namespace marupo {
namespace {

// One iconv descriptor, converting from one encoding to another.
class Converter {
  public:
    // iconv_open returns (iconv_t)-1 for a pair of names it cannot convert, and then this throws.
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {
        if (m_cd == reinterpret_cast<iconv_t>(-1)) {
            throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
        }
    }
    ~Converter() { iconv_close(m_cd); }
    // Copying is deleted, so that only one object closes the descriptor.
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts as much of input as possible, appending to output.
    ConversionResult Convert(std::string_view input, std::string& output) {
        // Resets the shift state, so that a call never carries on from input where an earlier call
        // stopped.
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char* in = const_cast<char*>(input.data());
        std::size_t inLeft = input.size();
        // Output goes through 256 bytes at a time. When they fill, iconv converts what fits and
        // stops with E2BIG, and the loop appends that part and goes on.
        char buffer[256];
        while (inLeft > 0) {
            char* out = buffer;
            std::size_t outLeft = sizeof buffer;
            const std::size_t rc = iconv(m_cd, &in, &inLeft, &out, &outLeft);
            output.append(buffer, static_cast<std::size_t>(out - buffer));
            if (rc != static_cast<std::size_t>(-1)) continue;
            if (errno == E2BIG) continue;
            // EINVAL means the input ends inside a character (Incomplete); any other error is
            // Invalid. consumed is the number of bytes converted before the stop, for example 5 of
            // 7.
            const std::size_t consumed = input.size() - inLeft;
            return {errno == EINVAL ? ConversionResult::Stop::Incomplete
                                    : ConversionResult::Stop::Invalid,
                    consumed};
        }
        return {ConversionResult::Stop::Done, input.size()};
    }

  private:
    iconv_t m_cd;
};

constexpr const char* IconvName(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Cp932:
            return "CP932";
        case TextEncoding::Utf8:
            return "UTF-8";
        case TextEncoding::Utf16le:
            return "UTF-16LE";
    }
    // Reached only for a value that is none of the three cases.
    return "UTF-8";
}

}  // namespace

ConversionResult ConvertText(TextEncoding to, TextEncoding from, std::string_view input,
                             std::string& output) {
    // One descriptor per pair of encodings and thread, opened on first use.
    constexpr int kEncodings = 3;
    // Each thread has its own descriptors, because a descriptor keeps state between calls. The
    // enum's values serve as indices below kEncodings.
    thread_local std::unique_ptr<Converter> converters[kEncodings][kEncodings];
    auto& converter = converters[static_cast<int>(to)][static_cast<int>(from)];
    // Where the open throws, the slot stays empty, so the next call tries again.
    if (!converter) converter = std::make_unique<Converter>(IconvName(to), IconvName(from));
    return converter->Convert(input, output);
}

}  // namespace marupo
