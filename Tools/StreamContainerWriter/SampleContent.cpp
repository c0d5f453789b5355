/*
 * Builds repeatable filler by stepping a small number generator that picks either four noise bytes
 * or a word from a fixed list.
 */
#include "Tools/StreamContainerWriter/SampleContent.h"

#include <cstring>

namespace
{
const char* const kWords[] = {"m_Name",     "m_Enabled", "Transform", "position ", "0.5 ",
                              "GameObject", "m_Script",  "rotation",  "1024 ",     "level "};

uint32_t Next(uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    // Drops the low bits, which repeat after short periods in such a generator.
    return state >> 8;
}
} // namespace

std::vector<uint8_t> SampleContent(size_t size, uint32_t seed)
{
    std::vector<uint8_t> bytes;
    bytes.reserve(size);
    uint32_t state = seed * 2654435761u + 1;
    while (bytes.size() < size)
    {
        const uint32_t choice = Next(state);
        if (choice % 4 == 0)
        {
            for (int i = 0; i < 4; ++i)
                bytes.push_back(static_cast<uint8_t>(Next(state)));
            continue;
        }
        // Divides by 4 because the remainder already chose between noise and word: choice 10 gives
        // index 2, "Transform".
        const char* word = kWords[choice / 4 % (sizeof(kWords) / sizeof(kWords[0]))];
        bytes.insert(bytes.end(), word, word + strlen(word));
    }
    // The last piece may overshoot the size and is cut.
    bytes.resize(size);
    return bytes;
}
