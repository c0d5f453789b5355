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
    void Disable(int index)
    {
        if (IsKeywordIndex(index))
            m_Mask &= ~(uint64_t(1) << index);
    }
    bool IsEnabled(int index) const
    {
        return IsKeywordIndex(index) && (m_Mask & (uint64_t(1) << index)) != 0;
    }
    uint64_t GetMask() const { return m_Mask; }
    void SetMask(uint64_t mask) { m_Mask = mask; }
    bool operator==(const ShaderKeywordSet& other) const { return m_Mask == other.m_Mask; }

private:
    static bool IsKeywordIndex(int index) { return index >= 0 && index < kMaxKeywords; }

    uint64_t m_Mask = 0;
};

// The keyword registry: keyword names (exact, case-sensitive) interned into indices of a keyword
// set, the built-in keywords first at indices 0-18. Main thread only.
namespace keywords
{
// Makes the registry anew with only the built-in keywords.
void Initialize();
// The index of the name, registering it while fewer than 64 names exist; 64, which names no
// keyword bit, for a new name once the registry is full. Initializes the registry on first use.
int Create(const char* name);
// Destroys the registry; the next Create starts again from the built-ins.
void Cleanup();
} // namespace keywords

// The global keyword set: the keywords every pass is applied with. Main thread only.
extern ShaderKeywordSet g_ShaderKeywords;
