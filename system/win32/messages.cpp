// The Windows build's messages are English for now: its catalogs need GNU gettext's
// runtime built for Windows.
#include "system/messages.h"

namespace marupo {

void UseTheUsersLanguage() {}

const char* Tr(const char* message) { return message; }

}  // namespace marupo
