#pragma once

#include <string>
#include <vector>

namespace platform
{
// The user's languages, most preferred first, as language tags ("pt-PT", "zh-TW", "en"), from the
// environment the way gettext reads it: the messages locale is the first set of LC_ALL,
// LC_MESSAGES and LANG; when it names a language, the entries of LANGUAGE come first, then that
// locale. The C and POSIX locales name none, and then the list is empty (LANGUAGE included).
// Codeset and modifier ("pt_PT.UTF-8@euro") are dropped and "_" becomes "-".
std::vector<std::string> GetPreferredLanguages();
// The same from given values (null for an unset variable); for tests.
std::vector<std::string> PreferredLanguagesFrom(const char* lcAll, const char* lcMessages,
                                                const char* lang, const char* language);
} // namespace platform
