/*
 * Grows and shrinks a list of heap blocks that serves as a writer's memory. Locking and completing
 * both go through ResizeBlocks, the one place that allocates and frees, so the destructor only has
 * to resize to zero.
 */
#include "Runtime/Serialize/BlockMemoryCacheWriter.h"

#include "Runtime/Allocator/MemoryMacros.h"

namespace
{
const size_t kReservedBlocks = 256;
} // namespace

BlockMemoryCacheWriter::BlockMemoryCacheWriter(MemLabelId label)
    : m_FileLength(0)
    , m_LockCount(0)
    , m_Label(label)
{
    m_Blocks.reserve(kReservedBlocks);
}

BlockMemoryCacheWriter::~BlockMemoryCacheWriter()
{
    ResizeBlocks(0);
}

bool BlockMemoryCacheWriter::CompleteWriting(size_t size)
{
    m_FileLength = size;
    // A size of 600 keeps 3 blocks; 512 also keeps 3, the last without content, and 0 keeps 1.
    ResizeBlocks(size / kBlockSize + 1);
    return true;
}

void BlockMemoryCacheWriter::LockCacheBlock(int block, unsigned char** start, unsigned char** end)
{
    ++m_LockCount;
    const size_t index = static_cast<size_t>(block);
    // Growing may move the pointer list but not the blocks, so addresses handed out earlier stay
    // valid.
    if (m_Blocks.size() < index + 1)
        ResizeBlocks(index + 1);
    *start = m_Blocks[index];
    *end = *start + kBlockSize;
}

void BlockMemoryCacheWriter::ResizeBlocks(size_t count)
{
    while (m_Blocks.size() > count)
    {
        VEKTU_FREE(m_Label, m_Blocks.back());
        m_Blocks.pop_back();
    }
    while (m_Blocks.size() < count)
        m_Blocks.push_back(
            static_cast<unsigned char*>(VEKTU_MALLOC_ALIGNED(m_Label, kBlockSize, 16)));
}
