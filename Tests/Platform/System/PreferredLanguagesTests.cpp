/*
 * Checks how the locale variables turn into an ordered list of language tags, first with values
 * passed in directly and then through the process environment. LC_ALL beats LC_MESSAGES, which
 * beats LANG, and LANGUAGE adds its entries in front unless the chosen locale is C.
 */
#include "Platform/System/PreferredLanguages.h"
#include "Tests/Support/Core/ScopedEnvironment.h"

#include <gtest/gtest.h>

namespace
{
using platform::PreferredLanguagesFrom;
typedef std::vector<std::string> Languages;

// A null pointer stands for a variable that is not set.
struct LocaleCase
{
    const char* name;
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    const char* language;
    Languages expected;
};

// In the last case "zh_TW:fr::C" loses its empty entry and its C, and the language from LANG
// follows as the final choice.
const LocaleCase kLocaleCases[] = {
    {"nothing set", nullptr, nullptr, nullptr, nullptr, {}},
    {"LANG alone", nullptr, nullptr, "pt_PT.UTF-8", nullptr, {"pt-PT"}},
    {"modifier dropped", nullptr, nullptr, "de_DE.ISO-8859-15@euro", nullptr, {"de-DE"}},
    {"LC_MESSAGES over LANG", nullptr, "fr_FR.UTF-8", "de_DE.UTF-8", nullptr, {"fr-FR"}},
    {"LC_ALL over everything", "ja_JP.UTF-8", "fr_FR.UTF-8", "de_DE.UTF-8", nullptr, {"ja-JP"}},
    {"empty values count as unset", "", "", "sv_SE.UTF-8", nullptr, {"sv-SE"}},
    {"C locale names no language", nullptr, nullptr, "C.UTF-8", nullptr, {}},
    {"POSIX names no language", nullptr, nullptr, "POSIX", nullptr, {}},
    {"C wins over LANG", "C", nullptr, "de_DE.UTF-8", nullptr, {}},
    {"LANGUAGE is ignored under C", nullptr, nullptr, "C", "de:fr", {}},
    {"LANGUAGE comes first",
     nullptr,
     nullptr,
     "en_US.UTF-8",
     "zh_TW:fr::C",
     {"zh-TW", "fr", "en-US"}},
};

TEST(PreferredLanguages, FollowTheMessagesLocaleOfTheEnvironment)
{
    for (const LocaleCase& c : kLocaleCases)
        EXPECT_EQ(PreferredLanguagesFrom(c.lcAll, c.lcMessages, c.lang, c.language), c.expected)
            << c.name;
}

TEST(PreferredLanguages, AreReadFromTheProcessEnvironment)
{
    // All four variables are given here, so the settings of the machine running the test cannot
    // change the result.
    ScopedEnvironment all("LC_ALL", nullptr);
    ScopedEnvironment messages("LC_MESSAGES", "it_IT.UTF-8");
    ScopedEnvironment lang("LANG", "C.UTF-8");
    ScopedEnvironment language("LANGUAGE", nullptr);
    EXPECT_EQ(platform::GetPreferredLanguages(), Languages{"it-IT"});
}
} // namespace
