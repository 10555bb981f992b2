#pragma once

#include <compare>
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

    friend auto operator<=>(const AnsiString&, const AnsiString&) = default;

  private:
    std::string m_bytes;
};

}  // namespace marupo
