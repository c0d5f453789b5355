#pragma once

#include <cstdint>

// A set of shader keywords: bit i for keyword index i. An index of 64 or more names no keyword
// and is left out of every set.
class ShaderKeywordSet
{
public:
    static const int kMaxKeywords = 64;

    void Enable(int index)
    {
        if (IsKeywordIndex(index))
            m_Mask |= uint64_t(1) << index;
    }
    bool IsEnabled(int index) const
    {
        return IsKeywordIndex(index) && (m_Mask & (uint64_t(1) << index)) != 0;
    }
    uint64_t GetMask() const { return m_Mask; }

private:
    static bool IsKeywordIndex(int index) { return index >= 0 && index < kMaxKeywords; }

    uint64_t m_Mask = 0;
};

// Seam of the keyword registry, which interns keyword names into indices of a keyword set. It
// lands with the shader asset; until then no keyword is registered: Create answers 64, the index
// that names no keyword, and Cleanup has nothing to free.
namespace keywords
{
int Create(const char* name);
void Cleanup();
} // namespace keywords
