#include "system/messages.h"

#include <libintl.h>
#include <locale.h>

#include <filesystem>

#include "system/executable_path.h"

namespace marupo {
namespace {

constexpr const char* kDomain = "marupo";

}  // namespace

void UseTheUsersLanguage() {
    // Only the messages' category: numbers and everything else stay as the C locale has
    // them, which the files the program writes rely on.
    if (!setlocale(LC_MESSAGES, "")) return;
    // UTF-8 whatever the character type's locale, which stays C. The binding is the
    // process's, so that the PDF module's messages, compiled into it, find the catalog too.
    bind_textdomain_codeset(kDomain, "UTF-8");
    std::error_code error;
    const std::filesystem::path folder =
        std::filesystem::path(ExecutablePathUtf8()).parent_path().parent_path();
    for (const char* place : {"share/locale", "locale"}) {
        const std::filesystem::path catalogs = folder / place;
        if (!std::filesystem::is_directory(catalogs, error)) continue;
        bindtextdomain(kDomain, catalogs.c_str());
        return;
    }
}

// In the C locale, as before UseTheUsersLanguage, the message itself.
const char* Tr(const char* message) { return dgettext(kDomain, message); }

}  // namespace marupo
