#pragma once

#include <string>

namespace marupo {

// The full path of the running program, as the system reports it.
std::string ExecutablePath();

}  // namespace marupo
