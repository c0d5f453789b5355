/*
 * Searches a space-separated list for a whole name, passing over matches inside longer names; a
 * null argument or an empty name gives false.
 */
#include "Platform/Shell/ExtensionString.h"

#include <cstring>

namespace shell
{
bool ExtensionStringNames(const char* extensions, const char* extension)
{
    if (extensions == nullptr || extension == nullptr || *extension == '\0')
        return false;
    const size_t length = std::strlen(extension);
    for (const char* found = std::strstr(extensions, extension); found != nullptr;
         found = std::strstr(found + length, extension))
    {
        // The first test keeps found[-1] from reading before the list.
        const bool startsWord = found == extensions || found[-1] == ' ';
        const bool endsWord = found[length] == ' ' || found[length] == '\0';
        if (startsWord && endsWord)
            return true;
    }
    return false;
}
} // namespace shell
