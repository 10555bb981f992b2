#pragma once

#include <string>
#include <utility>

namespace marupo {

// Bytes in the system's ANSI code page (code page 932, Shift-JIS). The stamp's texts and
// the settings file speak these bytes; what the user sees is Unicode. A separate type keeps
// the two from being mixed without a conversion (cp932.h).
class AnsiString {
  public:
    AnsiString() = default;
    explicit AnsiString(std::string bytes) : m_bytes(std::move(bytes)) {}

    const std::string& Bytes() const { return m_bytes; }
    // Length in bytes: a full-width character counts two.
    std::size_t Length() const { return m_bytes.size(); }
    bool IsEmpty() const { return m_bytes.empty(); }

    // Spelt out rather than defaulted, so that the header reads as C++17 too, as the PDF
    // library's sources are (pdf/CMakeLists.txt).
    friend bool operator==(const AnsiString& a, const AnsiString& b) {
        return a.m_bytes == b.m_bytes;
    }
    friend bool operator!=(const AnsiString& a, const AnsiString& b) {
        return a.m_bytes != b.m_bytes;
    }
    friend bool operator<(const AnsiString& a, const AnsiString& b) {
        return a.m_bytes < b.m_bytes;
    }

  private:
    std::string m_bytes;
};

}  // namespace marupo
