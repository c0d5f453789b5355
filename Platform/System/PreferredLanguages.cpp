/*
 * Picks the messages locale from the environment values and builds the language list from it and
 * LANGUAGE. The locale acts as a gate: unless it names a language, LANGUAGE is not looked at.
 */
#include "Platform/System/PreferredLanguages.h"

#include <cstdlib>

namespace platform
{
namespace
{
bool IsSet(const char* value)
{
    return value != nullptr && value[0] != '\0';
}

std::string LanguageTag(const std::string& locale)
{
    // Without a "." or "@" the search gives npos and substr keeps the whole text.
    std::string tag = locale.substr(0, locale.find_first_of(".@"));
    for (char& c : tag)
        if (c == '_')
            c = '-';
    return tag;
}

bool NamesNoLanguage(const std::string& tag)
{
    return tag.empty() || tag == "C" || tag == "POSIX";
}

void AppendLanguageList(const std::string& list, std::vector<std::string>* languages)
{
    size_t start = 0;
    // After the last entry start is size() + 1, which ends the loop. "pt_PT::en" adds "pt-PT" and
    // "en"; the empty middle entry is dropped.
    while (start <= list.size())
    {
        size_t end = list.find(':', start);
        if (end == std::string::npos)
            end = list.size();
        const std::string tag = LanguageTag(list.substr(start, end - start));
        if (!NamesNoLanguage(tag))
            languages->push_back(tag);
        start = end + 1;
    }
}
} // namespace

std::vector<std::string> PreferredLanguagesFrom(const char* lcAll, const char* lcMessages,
                                                const char* lang, const char* language)
{
    // A variable set to an empty string counts as unset and falls through to the next.
    const char* locale = IsSet(lcAll) ? lcAll : IsSet(lcMessages) ? lcMessages : lang;
    std::vector<std::string> languages;
    if (!IsSet(locale) || NamesNoLanguage(LanguageTag(locale)))
        return languages;
    if (IsSet(language))
        AppendLanguageList(language, &languages);
    // Added even when LANGUAGE already listed it, so a tag can appear twice.
    languages.push_back(LanguageTag(locale));
    return languages;
}

std::vector<std::string> GetPreferredLanguages()
{
    return PreferredLanguagesFrom(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                                  std::getenv("LANG"), std::getenv("LANGUAGE"));
}
} // namespace platform
