#pragma once

// The program's messages in the user's language. The messages in the code are English and
// marked Tr("..."), which xgettext collects into po/marupo.pot; po/ja.po holds them in
// Japanese. A message with parts filled in at run time names them {1}, {2}, ... so that a
// translation may put them in its own order.
#include <initializer_list>
#include <string>
#include <string_view>

namespace marupo {

// Looks for the catalogs and takes the user's language: on Linux the one that LC_ALL,
// LC_MESSAGES or LANG names, through GNU gettext, with the compiled catalogs in
// share/locale beside the program's folder (as installed) or in locale/ (as built).
// Messages stay English where the language has no catalog, or where this was not called.
void UseTheUsersLanguage();

// The message in the user's language, in UTF-8; the message itself where it has none.
const char* Tr(const char* message);

// Marks a message for the catalogs where it is a constant, to be translated by Tr where it
// is used.
constexpr const char* TrLater(const char* message) { return message; }

// The pattern with each {N} replaced by the Nth argument.
std::string Filled(std::string_view pattern, std::initializer_list<std::string_view> arguments);

}  // namespace marupo
