#pragma once

#include <system_error>

namespace marupo {

// The system's last error, whose message is the system's own text in UTF-8, on one line.
std::error_code LastWin32Error();

}  // namespace marupo
