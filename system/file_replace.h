#pragma once

#include <algorithm>
#include <cerrno>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <system_error>
#include <vector>

namespace marupo {

// What a write does with a symbolic link that stands where it writes.
enum class AtLink {
    WriteThrough,  // the file the link points to gets the contents; the link stays a link
    Replace,       // the link itself gives way to the new file; nothing outside is touched
};

// Files replaced as part of a larger job, each whole at once, whose way to the disk is left
// to the end of the job: one sync for all of them where a sync of each would cost more than
// the writing. Until Sync has run, a file is whole or absent for every program, but a power
// cut may still lose it.
class PendingSyncs {
  public:
    // Puts every file replaced with this since the last Sync, and its name, on the disk.
    // Returns the reason where the system could not, or no error.
    std::error_code Sync();
    // For the backend that replaces a file: the file replaced, and its folder.
    void Add(std::string file, std::string folder) {
        m_files.push_back(std::move(file));
        if (std::find(m_folders.begin(), m_folders.end(), folder) == m_folders.end())
            m_folders.push_back(std::move(folder));
    }

  private:
    std::vector<std::string> m_files;
    std::vector<std::string> m_folders;
};

// Replaces a file's contents as a whole, checking every write, the flush and the close.
// A regular file (or a missing one) is written to a temporary beside it and renamed over
// it, so that it is at every moment either the old file or the new one; on any failure
// the old file stays and nothing is left behind. A device, FIFO, pipe or other open
// descriptor (/dev/stdout, /dev/fd/N, Windows' NUL) is written in place, never replaced
// by a file, and "-" is the standard output, whatever it is (a file that the shell opened
// is written from where it stands); anything else (a folder) is refused. With
// AtLink::Replace whatever stands at the path but a folder is replaced by the new file.
// Returns the reason of a failure, or no error.
// The temporary is named ".<file>.marupo-new", a name no user gives a file, and takes that
// name only between the flush and the rename where the system allows it: a write that is
// killed leaves at most that one file, which the next write replaces. No other file is
// ever removed. The path is the system's bytes on Linux and UTF-8 on Windows.
// The contents may come in pieces, written one after another. The file is on the disk when
// the call returns, or, where pending is given, when its Sync returns.
std::error_code ReplaceFileContents(const std::string& path,
                                    std::span<const std::string_view> pieces,
                                    AtLink atLink = AtLink::WriteThrough,
                                    PendingSyncs* pending = nullptr);
inline std::error_code ReplaceFileContents(const std::string& path, std::string_view contents,
                                           AtLink atLink = AtLink::WriteThrough,
                                           PendingSyncs* pending = nullptr) {
    return ReplaceFileContents(path, std::span(&contents, 1), atLink, pending);
}

// Whether a write failed for want of room: a full disk, a quota or a file-size limit.
inline bool IsLackOfSpace(std::error_code reason) {
    return reason == std::errc::no_space_on_device || reason == std::errc::file_too_large
#ifdef EDQUOT
           || reason == std::error_code(EDQUOT, std::generic_category())
#endif
        ;
}

// The temporary's name for a file's name, without its folder.
inline std::string TemporaryNameFor(const std::string& fileName) {
    return "." + fileName + ".marupo-new";
}

}  // namespace marupo
