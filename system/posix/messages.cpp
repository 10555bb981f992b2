#include "system/messages.h"

#include <libintl.h>
#include <locale.h>

#include <filesystem>

#include "system/executable_path.h"

namespace marupo {
namespace {

constexpr const char* kDomain = "marupo";
bool g_bound = false;

}  // namespace

void UseTheUsersLanguage() {
    // Only the messages' category: numbers and everything else stay as the C locale has
    // them, which the files the program writes rely on.
    if (!setlocale(LC_MESSAGES, "")) return;
    std::error_code error;
    const std::filesystem::path folder =
        std::filesystem::path(ExecutablePathUtf8()).parent_path().parent_path();
    for (const char* place : {"share/locale", "locale"}) {
        const std::filesystem::path catalogs = folder / place;
        if (!std::filesystem::is_directory(catalogs / "ja" / "LC_MESSAGES", error)) continue;
        bindtextdomain(kDomain, catalogs.c_str());
        // UTF-8 whatever the character type's locale, which stays C.
        bind_textdomain_codeset(kDomain, "UTF-8");
        g_bound = true;
        return;
    }
}

const char* Tr(const char* message) { return g_bound ? dgettext(kDomain, message) : message; }

}  // namespace marupo
