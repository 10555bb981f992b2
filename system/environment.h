#pragma once

#include <optional>
#include <string>

namespace marupo {

// The value of an environment variable, in UTF-8 on Windows and as the system's bytes on
// Linux; no value where it is not set.
std::optional<std::string> EnvironmentValue(const char* name);

}  // namespace marupo
