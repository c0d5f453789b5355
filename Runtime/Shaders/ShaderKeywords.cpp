/*
 * Interns keyword names into indices that serve as bit positions in a ShaderKeywordSet. A new name
 * gets the current map size as its index, so indices run without gaps and stay fixed until
 * Initialize or Cleanup drops the map.
 */
#include "Runtime/Shaders/ShaderKeywords.h"

#include <map>
#include <string>

ShaderKeywordSet g_ShaderKeywords;

namespace keywords
{
namespace
{
typedef std::map<std::string, int> KeywordMap;

KeywordMap* gKeywords = nullptr;

// The order sets the indices: SPOT is 0, SHADOWS_OFF 5 and HDR_LIGHT_PREPASS_ON 18.
const char* const kBuiltinKeywords[] = {
    "SPOT",           "DIRECTIONAL",      "DIRECTIONAL_COOKIE",    "POINT",
    "POINT_COOKIE",   "SHADOWS_OFF",      "SHADOWS_DEPTH",         "SHADOWS_SCREEN",
    "SHADOWS_CUBE",   "SHADOWS_SOFT",     "SHADOWS_SPLIT_SPHERES", "SHADOWS_NATIVE",
    "LIGHTMAP_OFF",   "LIGHTMAP_ON",      "DIRLIGHTMAP_OFF",       "DIRLIGHTMAP_ON",
    "VERTEXLIGHT_ON", "SOFTPARTICLES_ON", "HDR_LIGHT_PREPASS_ON",
};
} // namespace

void Initialize()
{
    delete gKeywords;
    // Must be set before the loop, as Create calls Initialize while the pointer is null and would
    // recurse.
    gKeywords = new KeywordMap();
    for (const char* name : kBuiltinKeywords)
        Create(name);
}

int Create(const char* name)
{
    if (gKeywords == nullptr)
        Initialize();
    const std::string key(name != nullptr ? name : "");
    KeywordMap::const_iterator found = gKeywords->find(key);
    if (found != gKeywords->end())
        return found->second;
    const int index = static_cast<int>(gKeywords->size());
    if (index >= ShaderKeywordSet::kMaxKeywords)
        return ShaderKeywordSet::kMaxKeywords;
    gKeywords->emplace(key, index);
    return index;
}

void Cleanup()
{
    delete gKeywords;
    gKeywords = nullptr;
}
} // namespace keywords
