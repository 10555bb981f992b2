// A profile file's bytes in a file of its own.
#include "system/profile_store.h"

#include <unistd.h>

#include "system/file_reader.h"
#include "system/file_replace.h"

namespace marupo {

std::optional<std::string> ReadStoredProfile(const std::string& path) {
    FileReader file(path);
    if (file.Error() == std::errc::no_such_file_or_directory ||
        file.Error() == std::errc::not_a_directory)
        return std::string();
    std::string contents;
    if (!file.ReadUpTo(contents, std::string::npos)) return std::nullopt;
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
