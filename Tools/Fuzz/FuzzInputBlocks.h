#pragma once

#include "Runtime/Serialize/MemoryCacherReadBlocks.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// A fuzz input held as the player holds a file in memory blocks (here small ones, so that reads
// cross block edges), for the cached reader.
class FuzzInputBlocks
{
public:
    FuzzInputBlocks(const uint8_t* data, size_t size, size_t blockSize)
    {
        for (size_t at = 0; at < size || at == 0; at += blockSize)
        {
            m_Blocks.emplace_back(blockSize, 0);
            const size_t count = at < size ? std::min(blockSize, size - at) : 0;
            std::copy(data + at, data + at + count, m_Blocks.back().begin());
            m_Pointers.push_back(m_Blocks.back().data());
        }
        m_Source = std::make_unique<MemoryCacherReadBlocks>(m_Pointers.data(), size, blockSize);
    }

    MemoryCacherReadBlocks& GetSource() { return *m_Source; }

private:
    std::vector<std::vector<unsigned char>> m_Blocks;
    std::vector<unsigned char*> m_Pointers;
    std::unique_ptr<MemoryCacherReadBlocks> m_Source;
};
