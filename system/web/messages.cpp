// The messages of a web page in the browser's language, through GNU gettext's runtime built
// for wasm (scripts/web-libintl), with the catalogs that the module carries in its files
// under /share/locale. Only Japanese has a catalog: any other language keeps the messages
// as they are.
#include "system/messages.h"

#include <emscripten.h>
#include <libintl.h>
#include <locale.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace marupo {
namespace {

constexpr const char* kDomain = "marupo";
bool g_bound = false;

EM_JS(char*, BrowserLanguage, (), {
    return allocateUTF8((navigator.languages && navigator.languages[0]) || navigator.language ||
                        "");
});

}  // namespace

void UseTheUsersLanguage() {
    const std::unique_ptr<char, decltype(&std::free)> language(BrowserLanguage(), &std::free);
    if (std::string(language.get()).rfind("ja", 0) != 0) return;
    // The runtime takes the language from LANGUAGE once the messages' locale is not C.
    setenv("LANGUAGE", "ja", 1);
    setlocale(LC_MESSAGES, "ja_JP.UTF-8");
    bind_textdomain_codeset(kDomain, "UTF-8");
    bindtextdomain(kDomain, "/share/locale");
    g_bound = true;
}

const char* Tr(const char* message) { return g_bound ? dgettext(kDomain, message) : message; }

}  // namespace marupo
