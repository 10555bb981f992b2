#include "platform/profile_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string_view>

#include "platform/cp932.h"
#include "platform/file_replace.h"
#include "platform/profile_text.h"

namespace marupo {
namespace {

constexpr std::size_t kValueBuffer = 2048;  // bytes, the terminating NUL included

// The whole file, an empty string where it does not exist, or no value where it exists
// but cannot be read.
std::optional<std::string> ReadWhole(const std::string& path) {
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

}  // namespace

AnsiString ReadProfileString(const std::string& path, const AnsiString& section,
                             const AnsiString& key) {
    const std::optional<std::string> contents = ReadWhole(path);
    if (!contents) return AnsiString();
    const AnsiString value(ProfileValue(*contents, section.Bytes(), key.Bytes()));
    return CutToBytes(value, kValueBuffer - 1);
}

bool WriteProfileString(const std::string& path, const AnsiString& section, const AnsiString& key,
                        const AnsiString& value) {
    if (!ValueFitsOnALine(value.Bytes())) return false;
    // A file the user may not write stays as it is, although its folder would let a new
    // file be renamed over it.
    if (access(path.c_str(), F_OK) == 0 && access(path.c_str(), W_OK) != 0) return false;
    const std::optional<std::string> contents = ReadWhole(path);
    if (!contents) return false;
    return !ReplaceFileContents(
        path, WithProfileValue(*contents, section.Bytes(), key.Bytes(), value.Bytes()));
}

}  // namespace marupo
