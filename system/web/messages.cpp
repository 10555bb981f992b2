// The page's messages, English for now: the page carries no catalog yet.
#include "system/messages.h"

namespace marupo {

void UseTheUsersLanguage() {}

const char* Tr(const char* message) { return message; }

}  // namespace marupo
