/*
 * Reads a file through a POSIX descriptor. The constructor opens the file and records any error,
 * and each ReadUpTo then appends bytes until it reaches its limit or the end of the file.
 */
#include "system/file_reader.h"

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
    // Only a regular, non-empty file gives a size hint; pipes and devices give none.
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0)
        m_sizeHint = static_cast<std::size_t>(status.st_size);
}

FileReader::~FileReader() {
    if (m_handle >= 0) close(static_cast<int>(m_handle));
}

bool FileReader::ReadUpTo(std::string& bytes, std::size_t until) {
    if (m_error) return false;
    // A 64 KiB piece on the stack. Each read asks for no more than the room left below until.
    char piece[1 << 16];
    while (!m_atEnd && bytes.size() < until) {
        const ssize_t n =
            read(static_cast<int>(m_handle), piece, std::min(sizeof piece, until - bytes.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            m_error = {errno, std::generic_category()};
            return false;
        }
        bytes.append(piece, static_cast<std::size_t>(n));
        // A read of zero bytes marks the end of the file. Later calls then return true without
        // reading.
        m_atEnd = n == 0;
    }
    return true;
}

}  // namespace marupo
