#include "platform/profile_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "platform/cp932.h"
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

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The file that a write changes: the target of a symbolic link, else the path itself.
std::string WriteTarget(const std::string& path) {
    struct stat link {};
    if (lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return path;
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved)) return resolved;
    return path;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

mode_t NewFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Writes contents to a new file beside target, flushes it and renames it over target.
bool ReplaceFile(const std::string& target, std::string_view contents) {
    struct stat old {};
    const bool exists = stat(target.c_str(), &old) == 0;
    const std::string folder = FolderOf(target);
    std::string temporary = target + ".XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return false;

    bool ok =
        WriteAll(fd, contents) && fchmod(fd, exists ? old.st_mode & 07777 : NewFileMode()) == 0;
    if (ok && exists && geteuid() == 0) ok = fchown(fd, old.st_uid, old.st_gid) == 0;
    ok = ok && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    ok = ok && rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        unlink(temporary.c_str());
        return false;
    }
    // Make the rename itself last; the data is safe on disk already.
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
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
    const std::string target = WriteTarget(path);
    // A file the user may not write stays as it is, although its folder would let a new
    // file be renamed over it.
    if (access(target.c_str(), F_OK) == 0 && access(target.c_str(), W_OK) != 0) return false;
    const std::optional<std::string> contents = ReadWhole(target);
    if (!contents) return false;
    return ReplaceFile(target,
                       WithProfileValue(*contents, section.Bytes(), key.Bytes(), value.Bytes()));
}

}  // namespace marupo
