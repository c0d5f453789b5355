/*
 * Streams bytes into a block-based target, keeping one block locked at a time. InitWrite has to
 * come first, because the other calls go through the target. Writes that reach the block's end
 * arrive in WriteSlow, and CompleteWriting releases the block and passes on the total length.
 */
#include "Runtime/Serialize/CachedWriter.h"

#include "Runtime/Serialize/CacheBlockCopy.h"

#include <algorithm>

CachedWriter::~CachedWriter()
{
    UnlockBlock();
}

void CachedWriter::InitWrite(CacheWriterBase& target)
{
    UnlockBlock();
    m_Target = &target;
    m_BlockIndex = 0;
    m_Target->LockCacheBlock(0, &m_BlockStart, &m_BlockEnd);
    m_Position = m_BlockStart;
}

void CachedWriter::SetPosition(size_t position)
{
    const size_t blockSize = m_Target->GetCacheSize();
    const int block = static_cast<int>(position / blockSize);
    if (block != m_BlockIndex)
    {
        UnlockBlock();
        m_BlockIndex = block;
        m_Target->LockCacheBlock(block, &m_BlockStart, &m_BlockEnd);
    }
    m_Position = m_BlockStart + (position - static_cast<size_t>(block) * blockSize);
}

void CachedWriter::WriteSlow(const void* data, size_t size)
{
    const size_t blockSize = m_Target->GetCacheSize();
    const unsigned char* in = static_cast<const unsigned char*>(data);
    while (size > 0)
    {
        // A piece no larger than a block touches at most two blocks, which is what
        // UpdateWriteCache can handle.
        const size_t piece = std::min(size, blockSize);
        UpdateWriteCache(in, piece);
        in += piece;
        size -= piece;
    }
}

void CachedWriter::UpdateWriteCache(const void* data, size_t size)
{
    const size_t blockSize = m_Target->GetCacheSize();
    const size_t position = GetPosition();
    // The piece is copied twice, clipped to a different block each time. With 256-byte blocks, 10
    // bytes at position 250 put 6 into block 0; SetPosition(260) locks block 1, and the second
    // copy puts the other 4 there.
    CopyRangeToBlock(data, position, size, m_BlockStart,
                     static_cast<size_t>(m_BlockIndex) * blockSize,
                     static_cast<size_t>(m_BlockEnd - m_BlockStart));
    SetPosition(position + size);
    CopyRangeToBlock(data, position, size, m_BlockStart,
                     static_cast<size_t>(m_BlockIndex) * blockSize,
                     static_cast<size_t>(m_BlockEnd - m_BlockStart));
}

void CachedWriter::Align4Write()
{
    const unsigned char zero = 0;
    while ((m_Position - m_BlockStart) % 4 != 0)
        Write(zero);
}

bool CachedWriter::CompleteWriting()
{
    // Taken before unlocking, which resets the block index that GetPosition uses.
    const size_t size = GetPosition();
    UnlockBlock();
    return m_Target->CompleteWriting(size);
}

void CachedWriter::UnlockBlock()
{
    if (m_BlockIndex >= 0)
        m_Target->UnlockCacheBlock(m_BlockIndex);
    m_BlockIndex = -1;
}
