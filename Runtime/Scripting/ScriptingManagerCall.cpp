/*
 * Builds and logs the error for a script call whose manager is absent, cutting the compiler's
 * signature down to the function name.
 */
#include "Runtime/Scripting/ScriptingManagerCall.h"

#include "Runtime/Utilities/LogAssert.h"

#include <cctype>
#include <string>
#include <string_view>

namespace
{
// The bare function name of a compiler's signature ("int Space::Name(int)" gives "Name").
std::string_view FunctionName(std::string_view signature)
{
    const size_t open = signature.find('(');
    if (open == std::string_view::npos)
        return signature;
    // Walks back from the parenthesis until a character that cannot be part of an identifier, such
    // as a space or colon. The cast matters because isalnum is undefined for negative char values.
    size_t begin = open;
    while (begin > 0 && (std::isalnum(static_cast<unsigned char>(signature[begin - 1])) != 0 ||
                         signature[begin - 1] == '_'))
        --begin;
    return signature.substr(begin, open - begin);
}
} // namespace

void ReportScriptCallWithoutManager(const char* managerName, const char* bindingSignature)
{
    const std::string message = std::string(FunctionName(bindingSignature)) +
                                ": a script called this without the " + managerName +
                                " in this process; it does nothing and answers a neutral value.";
    ErrorString(message);
}
