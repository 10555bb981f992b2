/*
 * Reads an environment variable, telling an unset variable apart from one set to an empty value.
 */
#include "system/environment.h"

#include <cstdlib>

namespace marupo {

std::optional<std::string> EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
}

}  // namespace marupo
