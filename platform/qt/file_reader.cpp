/*
 * Reads a file through a POSIX descriptor. The constructor opens it, records any open error, and
 * notes the size of a non-empty regular file as a hint. ReadUpTo then appends to bytes until it
 * holds until bytes, reaches end of file or fails.
 */
#include "platform/file_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace marupo {

FileReader::FileReader(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        m_error = {errno, std::generic_category()};
        return;
    }
    m_handle = fd;
    struct stat status {};
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0)
        m_sizeHint = static_cast<std::size_t>(status.st_size);
}

FileReader::~FileReader() {
    if (m_handle >= 0) close(static_cast<int>(m_handle));
}

bool FileReader::ReadUpTo(std::string& bytes, std::size_t until) {
    if (m_error) return false;
    while (!m_atEnd && bytes.size() < until) {
        const std::size_t had = bytes.size();
        // At most 1 MiB per read, so a 3 MiB gap takes at least three reads, growing the buffer
        // each time.
        const std::size_t chunk = std::min<std::size_t>(until - had, 1 << 20);
        bytes.resize(had + chunk);
        const ssize_t n = read(static_cast<int>(m_handle), bytes.data() + had, chunk);
        // Shrinks back to what arrived, so a short or failed read leaves no padding in bytes.
        bytes.resize(had + static_cast<std::size_t>(n > 0 ? n : 0));
        // A read cut short by a signal is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            m_error = {errno, std::generic_category()};
            return false;
        }
        // A zero read is end of file; later calls then return true without reading.
        m_atEnd = n == 0;
    }
    return true;
}

}  // namespace marupo
