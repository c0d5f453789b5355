#include "Runtime/Shaders/ShaderKeywords.h"

namespace keywords
{
int Create(const char*)
{
    return ShaderKeywordSet::kMaxKeywords;
}

void Cleanup() {}
} // namespace keywords
