/*
 * Keeps a single table from tag name to number: interning a name searches the sorted map, while
 * going back from a number to its name walks the entries.
 */
#include "External/shadeform/Library/shadertags.h"

#include "Runtime/Utilities/Word.h"

#include <map>

namespace ShadeForm
{
namespace
{
struct CaseInsensitiveLess
{
    bool operator()(const std::string& a, const std::string& b) const { return StrICmp(a, b) < 0; }
};

typedef std::map<std::string, int, CaseInsensitiveLess> ShaderTagIDMap;

ShaderTagIDMap& GetShaderTagIDs()
{
    static ShaderTagIDMap s_ShaderTagIDs;
    return s_ShaderTagIDs;
}
} // namespace

int GetShaderTagID(const std::string& name)
{
    ShaderTagIDMap& tags = GetShaderTagIDs();
    // Taken before the insertion; emplace leaves a known entry alone. With "Queue" and "LIGHTMODE"
    // stored, a new name gets 2, and "queue" still returns 0.
    const int next = static_cast<int>(tags.size());
    return tags.emplace(name, next).first->second;
}

const std::string& GetShaderTagName(int id)
{
    static const std::string kUnknownTag = "<unknown tag>";
    for (const auto& entry : GetShaderTagIDs())
    {
        if (entry.second == id)
            return entry.first;
    }
    return kUnknownTag;
}

void CleanupShaderTags()
{
    GetShaderTagIDs().clear();
}
} // namespace ShadeForm
