#include "system/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>

namespace marupo {
namespace {

std::error_code LastError() { return {errno, std::generic_category()}; }

std::error_code WriteAll(int fd, std::span<const std::string_view> pieces) {
    for (std::string_view data : pieces) {
        while (!data.empty()) {
            const ssize_t n = write(fd, data.data(), data.size());
            if (n < 0) {
                if (errno == EINTR) continue;
                return LastError();
            }
            data.remove_prefix(static_cast<std::size_t>(n));
        }
    }
    return {};
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The file that a write changes: where path is a symbolic link, the file it points to,
// which need not exist yet; else the path itself.
std::string WriteTarget(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat link {};
        if (lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return path;
        char target[PATH_MAX];
        const ssize_t length = readlink(path.c_str(), target, sizeof target - 1);
        if (length < 0) return path;
        const std::string next(target, static_cast<std::size_t>(length));
        path = !next.empty() && next.front() == '/' ? next : FolderOf(path) + "/" + next;
    }
    return path;
}

// The descriptor that a name such as /dev/stdout or /proc/self/fd/3 stands for.
std::optional<int> DescriptorNamed(const std::string& path) {
    if (path == "/dev/stdout") return STDOUT_FILENO;
    if (path == "/dev/stderr") return STDERR_FILENO;
    for (const char* folder : {"/dev/fd/", "/proc/self/fd/"}) {
        const std::string prefix = folder;
        if (path.compare(0, prefix.size(), prefix) != 0 || path.size() == prefix.size()) continue;
        char* end = nullptr;
        const long fd = std::strtol(path.c_str() + prefix.size(), &end, 10);
        if (*end == '\0' && fd >= 0 && fd <= INT_MAX) return static_cast<int>(fd);
    }
    return std::nullopt;
}

mode_t NewFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// A device, FIFO, pipe or socket, written where it is. A descriptor of this process is
// written as it is open; a pipe's or socket's name under /proc cannot always be opened.
std::error_code WriteInPlace(const std::string& path, std::span<const std::string_view> contents) {
    if (const std::optional<int> fd = DescriptorNamed(path)) {
        struct stat open {};
        if (fstat(*fd, &open) == 0 && !S_ISREG(open.st_mode)) return WriteAll(*fd, contents);
    }
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return LastError();
    std::error_code error = WriteAll(fd, contents);
    if (close(fd) != 0 && !error) error = LastError();
    return error;
}

// The new contents in a file with no name in the target's folder, or, where the file
// system has no such files or /proc cannot name one later, in the temporary, opened afresh.
int OpenUnnamed(const std::string& folder, const std::string& temporary, bool& named) {
    named = false;
    if (access("/proc/self/fd", X_OK) == 0) {
        const int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
    }
    named = true;
    unlink(temporary.c_str());  // ours by its name: left by a write that was killed
    return open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
}

// Gives the written file the temporary's name: until this point a kill leaves nothing.
std::error_code NameUnnamed(int fd, const std::string& temporary) {
    unlink(temporary.c_str());  // ours by its name
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) != 0)
        return LastError();
    return {};
}

bool WrittenInPlace(mode_t mode) { return S_ISCHR(mode) || S_ISFIFO(mode) || S_ISSOCK(mode); }

}  // namespace

std::error_code ReplaceFileContents(const std::string& path,
                                    std::span<const std::string_view> contents, AtLink atLink,
                                    PendingSyncs* pending) {
    if (path == "-") return WriteAll(STDOUT_FILENO, contents);
    struct stat old {};
    if (atLink == AtLink::WriteThrough) {
        if (stat(path.c_str(), &old) == 0 && WrittenInPlace(old.st_mode))
            return WriteInPlace(path, contents);
    }
    const std::string target = atLink == AtLink::WriteThrough ? WriteTarget(path) : path;
    const bool exists = lstat(target.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode)) return std::make_error_code(std::errc::is_a_directory);
    if (exists && !S_ISREG(old.st_mode) && atLink == AtLink::WriteThrough)
        return std::make_error_code(std::errc::invalid_argument);
    const bool replacesFile = exists && S_ISREG(old.st_mode);

    const std::string folder = FolderOf(target);
    const std::string temporary = folder + "/" + TemporaryNameFor(NameOf(target));
    bool named = false;
    const int fd = OpenUnnamed(folder, temporary, named);
    if (fd < 0) return LastError();

    std::error_code error = WriteAll(fd, contents);
    if (!error && fchmod(fd, replacesFile ? old.st_mode & 07777 : NewFileMode()) != 0)
        error = LastError();
    if (!error && replacesFile && geteuid() == 0 && fchown(fd, old.st_uid, old.st_gid) != 0)
        error = LastError();
    if (!error && !pending && fsync(fd) != 0) error = LastError();
    if (!error && !named) {
        error = NameUnnamed(fd, temporary);
        named = !error;
    }
    if (close(fd) != 0 && !error) error = LastError();
    if (!error && rename(temporary.c_str(), target.c_str()) != 0) error = LastError();
    if (error) {
        if (named) unlink(temporary.c_str());
        return error;
    }
    if (pending) {
        pending->Add(target, folder);
        return {};
    }
    // Make the rename itself last; the data is safe on disk already.
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return {};
}

std::error_code PendingSyncs::Sync() {
    std::error_code error;
#ifdef __linux__
    // One sync of the file system that holds each folder: the files' data and their names.
    for (const std::string& folder : m_folders) {
        const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir < 0 || syncfs(dir) != 0) error = error ? error : LastError();
        if (dir >= 0) close(dir);
    }
#else
    for (const std::vector<std::string>* paths : {&m_files, &m_folders}) {
        for (const std::string& path : *paths) {
            const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0 || fsync(fd) != 0) error = error ? error : LastError();
            if (fd >= 0) close(fd);
        }
    }
#endif
    m_files.clear();
    m_folders.clear();
    return error;
}

}  // namespace marupo
