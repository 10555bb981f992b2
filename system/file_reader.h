#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <system_error>

namespace marupo {

// A file that is only read, from its start to its end: a regular file, a device, a FIFO or
// a pipe, whose read errors are reported, not taken for its end. The path is the system's
// bytes on Linux and UTF-8 on Windows, as for file_replace.h.
class FileReader {
  public:
    explicit FileReader(const std::string& path);
    ~FileReader();
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    // Why the file could not be opened or read; no error while all is well.
    std::error_code Error() const { return m_error; }
    // The size of a regular file, else 0: a hint, since a file may change while it is read.
    std::size_t SizeHint() const { return m_sizeHint; }
    // Appends what follows to bytes until it holds `until` bytes or the file ends; false
    // where a read failed (Error() says why). A string reserved for the whole file holds it
    // once.
    bool ReadUpTo(std::string& bytes, std::size_t until);

  private:
    std::intptr_t m_handle = -1;  // the system's descriptor or handle
    std::error_code m_error;
    std::size_t m_sizeHint = 0;
    bool m_atEnd = false;
};

}  // namespace marupo
