// The messages through GNU gettext's runtime built for Windows (scripts/windows-libintl),
// in the language of the user's interface, with the catalogs in locale\ beside the program.
#include "system/messages.h"

#include "system/win32/wide_text.h"
#include "system/win32/windows_api.h"
// after windows.h
#include <libintl.h>
#include <locale.h>

#include <string>

#include "system/executable_path.h"

namespace marupo {
namespace {

constexpr const char* kDomain = "marupo";
bool g_bound = false;

}  // namespace

void UseTheUsersLanguage() {
    // The user's interface language, as Windows says it; libintl's own guess would take the
    // environment first.
    const bool japanese = PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE;
    if (!japanese) return;
    libintl_setlocale(LC_MESSAGES, "ja_JP");
    std::wstring folder = WideOf(ExecutablePathUtf8());
    folder.erase(folder.find_last_of(L"\\/") + 1);
    // The folder in UTF-16, whatever characters it holds.
    wbindtextdomain(kDomain, (folder + L"locale").c_str());
    bind_textdomain_codeset(kDomain, "UTF-8");
    g_bound = true;
}

const char* Tr(const char* message) { return g_bound ? dgettext(kDomain, message) : message; }

}  // namespace marupo
