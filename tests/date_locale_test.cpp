// The user's date format as the locale's name gives it, beside what Qt reads for the same
// name: the program looks it up in a table made from Qt's data.
#include <gtest/gtest.h>

#include <QLocale>
#include <cstdlib>
#include <optional>
#include <string>

#include "system/date_text.h"

namespace marupo {
namespace {

// Sets LC_ALL, LC_TIME and LANG for a test and puts them back after it.
class LocaleEnvironment {
  public:
    // An unset variable is saved as nullopt, so that the destructor can tell an absent variable
    // from an empty one.
    LocaleEnvironment() {
        for (int i = 0; i < 3; ++i) {
            const char* value = std::getenv(kNames[i]);
            m_saved[i] = value ? std::optional<std::string>(value) : std::nullopt;
        }
    }
    // Puts all three variables back as they were, unsetting those that were absent before, so
    // later tests see the environment unchanged.
    ~LocaleEnvironment() {
        for (int i = 0; i < 3; ++i) Set(kNames[i], m_saved[i] ? m_saved[i]->c_str() : nullptr);
    }
    // setenv with an overwrite flag of 1 replaces any existing value. A null value removes the
    // variable instead.
    void Set(const char* name, const char* value) {
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }

  private:
    static constexpr const char* kNames[3] = {"LC_ALL", "LC_TIME", "LANG"};
    std::optional<std::string> m_saved[3];
};

// Returns Qt's short date format for a locale name. When Qt resolves the name to the C locale it
// returns nullopt, which is the answer expected from the program for a name it does not know.
std::optional<std::string> QtShortDateFormat(const std::string& name) {
    const QLocale locale(QString::fromStdString(name));
    if (locale.language() == QLocale::C) return std::nullopt;
    return locale.dateFormat(QLocale::ShortFormat).toStdString();
}

// LC_TIME and LANG are cleared so that only LC_ALL decides. Every locale Qt knows, under the name
// Qt gives it, must yield Qt's own short format.
TEST(DateLocale, EveryLocaleGivesQtsShortDateFormat) {
    LocaleEnvironment environment;
    environment.Set("LC_TIME", nullptr);
    environment.Set("LANG", nullptr);
    for (const QLocale& locale : QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript,
                                                          QLocale::AnyTerritory)) {
        const std::string name = locale.name().toStdString();
        environment.Set("LC_ALL", name.c_str());
        EXPECT_EQ(LocaleShortDateFormat(), QtShortDateFormat(name)) << name;
    }
}

// LC_ALL wins over LC_TIME, which wins over LANG, and an empty value counts as unset. A codeset or
// modifier suffix is ignored. An unknown territory falls back to its language, while C, POSIX, no
// variable at all, or an unknown language give nullopt.
TEST(DateLocale, TheNameAsTheSystemSpellsIt) {
    struct Case {
        const char* all;
        const char* time;
        const char* lang;
        std::optional<std::string> separator;
    };
    LocaleEnvironment environment;
    for (const Case& c : {
             Case{"ja_JP.UTF-8", nullptr, nullptr, "/"},
             Case{"de_DE.UTF-8@euro", nullptr, nullptr, "."},
             Case{"fr_CA", nullptr, nullptr, "-"},
             Case{nullptr, "de_AT.UTF-8", "ja_JP.UTF-8", "."},  // the time category's own
             Case{nullptr, nullptr, "ja_JP.UTF-8", "/"},
             Case{"", "", "de_CH.UTF-8", "."},            // empty is unset
             Case{"de_XX.UTF-8", nullptr, nullptr, "."},  // the language's default
             Case{"C.UTF-8", nullptr, "ja_JP.UTF-8", std::nullopt},
             Case{"POSIX", nullptr, nullptr, std::nullopt},
             Case{nullptr, nullptr, nullptr, std::nullopt},
             Case{"xx_YY.UTF-8", nullptr, nullptr, std::nullopt},
         }) {
        SCOPED_TRACE(std::string(c.all ? c.all : "-") + " " + (c.time ? c.time : "-") + " " +
                     (c.lang ? c.lang : "-"));
        environment.Set("LC_ALL", c.all);
        environment.Set("LC_TIME", c.time);
        environment.Set("LANG", c.lang);
        EXPECT_EQ(LocaleDateSeparatorSetting(), c.separator);
        if (c.separator) {
            // Picks the same variable as that precedence: the first non-empty value of LC_ALL and
            // LC_TIME, otherwise LANG.
            const char* name = c.all && *c.all ? c.all : c.time && *c.time ? c.time : c.lang;
            // Cuts the name at its first '.', so "de_DE.UTF-8@euro" becomes "de_DE" and "fr_CA",
            // which has no dot, stays whole.
            const std::string qtName = std::string(name).substr(0, std::string(name).find('.'));
            EXPECT_EQ(LocaleShortDateFormat(), QtShortDateFormat(qtName));
        }
    }
}

}  // namespace
}  // namespace marupo
