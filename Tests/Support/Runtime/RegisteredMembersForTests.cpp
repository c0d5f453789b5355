/*
 * Counts internal-call registrations per member by matching full names against a class prefix, so
 * a member entered twice shows up as 2.
 */
#include "Tests/Support/Runtime/RegisteredMembersForTests.h"

#include "Runtime/Scripting/InternalCallRegistry.h"

std::map<std::string, int> RegisteredMembers(const std::string& className)
{
    // The closing "::" keeps out classes whose names merely start alike: "Mesh" does not match
    // "VektuEngine.MeshFilter::".
    const std::string prefix = "VektuEngine." + className + "::";
    std::map<std::string, int> members;
    for (const InternalCallRegistry::Entry& entry : GetInternalCallRegistry().Entries())
        if (entry.name.compare(0, prefix.size(), prefix) == 0)
            ++members[entry.name.substr(prefix.size())];
    return members;
}

size_t RegistrationCount(const std::map<std::string, int>& members)
{
    size_t registrations = 0;
    for (const auto& member : members)
        registrations += static_cast<size_t>(member.second);
    return registrations;
}
