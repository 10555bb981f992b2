// A web page has no program file: the page's program is named marupo, so that its settings
// are marupo.ini, as beside marupo.exe.
#include "system/executable_path.h"

namespace marupo {

std::string ExecutablePath() { return "marupo"; }

std::string ExecutablePathUtf8() { return ExecutablePath(); }

PathRules SystemPathRules() { return kPosixPaths; }

}  // namespace marupo
