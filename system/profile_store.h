#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace marupo {

// Where a profile file's bytes are kept on a system whose profile functions are the
// program's own (profile_bytes.cpp): a file on Linux, an item of the page's storage in a
// web page.

// The whole file: empty where it does not exist, no value where it exists but cannot be read.
std::optional<std::string> ReadStoredProfile(const std::string& path);
// Whether the file may be replaced: false for one that the user may not write.
bool MayReplaceStoredProfile(const std::string& path);
// Replaces the file whole, or not at all; false where it could not.
bool ReplaceStoredProfile(const std::string& path, std::string_view bytes);

}  // namespace marupo
