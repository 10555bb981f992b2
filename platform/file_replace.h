#pragma once

#include <string>
#include <string_view>
#include <system_error>

namespace marupo {

// Replaces a file's contents as a whole, checking every write, the flush and the close.
// A regular file (or a missing one) is written to a temporary beside it and renamed over
// it, so that it is at every moment either the old file or the new one; on any failure
// the old file stays and nothing is left behind. A symbolic link is written through to its
// target and stays a link. A device or FIFO is written in place, never replaced by a file;
// anything else (a folder) is refused. Returns the reason of a failure, or no error.
// The new contents take a name ("<file>.tmp") only between the flush and the rename, so a
// write that is killed leaves at most that one file, which the next write replaces.
// The path is the system's bytes on Linux and UTF-8 on Windows.
std::error_code ReplaceFileContents(const std::string& path, std::string_view contents);

}  // namespace marupo
