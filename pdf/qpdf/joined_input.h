#pragma once

// Two pieces of bytes as one file for qpdf to read, a document and what an update appends
// to it, without joining them in memory.
#include <qpdf/InputSource.hh>
#include <string>
#include <string_view>

namespace marupo {

class JoinedInput : public InputSource {
  public:
    JoinedInput(std::string_view first, std::string_view second);

    qpdf_offset_t findAndSkipNextEOL() override;
    std::string const& getName() const override { return m_name; }
    qpdf_offset_t tell() override { return m_at; }
    void seek(qpdf_offset_t offset, int whence) override;
    void rewind() override { m_at = 0; }
    size_t read(char* into, size_t length) override;
    void unreadCh(char) override;

  private:
    qpdf_offset_t Size() const {
        return static_cast<qpdf_offset_t>(m_first.size() + m_second.size());
    }
    char At(qpdf_offset_t offset) const;

    std::string_view m_first;
    std::string_view m_second;
    qpdf_offset_t m_at = 0;
    std::string m_name = "the stamped file";
};

}  // namespace marupo
