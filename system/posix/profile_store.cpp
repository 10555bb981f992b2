// A profile file's bytes in a file of its own.
#include "system/profile_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "system/file_replace.h"

namespace marupo {

std::optional<std::string> ReadStoredProfile(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? std::optional<std::string>("") : std::nullopt;
    std::string contents;
    char buffer[8192];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            close(fd);
            return std::nullopt;
        }
        contents.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    return contents;
}

// A file the user may not write stays as it is, although its folder would let a new file be
// renamed over it.
bool MayReplaceStoredProfile(const std::string& path) {
    return access(path.c_str(), F_OK) != 0 || access(path.c_str(), W_OK) == 0;
}

bool ReplaceStoredProfile(const std::string& path, std::string_view bytes) {
    return !ReplaceFileContents(path, bytes);
}

}  // namespace marupo
