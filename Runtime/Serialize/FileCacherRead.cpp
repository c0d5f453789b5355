/*
 * Serves a file as fixed-size blocks that are read on first lock and kept for reuse.
 * LockCacheBlock finds or loads a block and counts the lock; UnlockCacheBlock drops the count and,
 * when the cache is over its limit, has a block freed. DirectRead goes to the file without
 * touching the blocks.
 */
#include "Runtime/Serialize/FileCacherRead.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/File/FileSystem.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cstring>

FileCacherRead::FileCacherRead(const std::string& path, size_t blockSize, size_t maxBlocks)
    : m_BlockSize(blockSize)
    , m_MaxBlocks(maxBlocks)
    , m_FileSize(0)
    , m_UseCounter(0)
    , m_Path(PathToAbsolutePath(path))
{
    m_FileSize = ::GetFileLength(m_Path);
    if (!m_File.Open(m_Path, File::kReadPermission, File::kSilentReturnOnOpenFail))
    {
        ErrorString("Could not open file " + m_Path + " for read");
        return;
    }
    // The shared lock shows every process that the file is in use, so that a cleaner of the
    // bundle disk cache leaves it alone until it is closed. It never waits: a file that an
    // exclusive holder keeps is read all the same.
    m_File.Lock(File::kShared, false);
}

FileCacherRead::~FileCacherRead()
{
    for (CacheBlocks::value_type& entry : m_Blocks)
        VEKTU_FREE(kMemFile, entry.second.data);
    m_File.Close();
}

size_t FileCacherRead::ValidBytes(int block) const
{
    // With 100-byte blocks and a 250-byte file, block 2 has 50 valid bytes and block 3 has none.
    const size_t position = static_cast<size_t>(block) * m_BlockSize;
    return position < m_FileSize ? std::min(m_BlockSize, m_FileSize - position) : 0;
}

void FileCacherRead::ReadFromFile(void* data, size_t position, size_t size)
{
    const size_t count = m_File.Read(static_cast<int64_t>(position), data, size);
    if (count < size)
        memset(static_cast<unsigned char*>(data) + count, 0, size - count);
}

FileCacherRead::CacheBlock& FileCacherRead::LoadBlock(int block)
{
    // Room is made before the new block goes in. If all blocks are locked nothing is freed, and
    // the cache grows past its limit until an unlock.
    if (m_Blocks.size() >= m_MaxBlocks)
        FreeOneBlock();
    CacheBlock loaded;
    loaded.data = static_cast<unsigned char*>(VEKTU_MALLOC_ALIGNED(kMemFile, m_BlockSize, 16));
    loaded.index = block;
    loaded.lockCount = 0;
    loaded.lastUse = 0;
    // Just the valid bytes are filled; the rest of the buffer stays unset, and LockCacheBlock
    // leaves it out of the range it returns.
    const size_t valid = ValidBytes(block);
    if (valid > 0)
        ReadFromFile(loaded.data, static_cast<size_t>(block) * m_BlockSize, valid);
    // The reference stays good while other blocks come and go, because map nodes do not move.
    return m_Blocks.emplace(block, loaded).first->second;
}

void FileCacherRead::LockCacheBlock(int block, unsigned char** start, unsigned char** end)
{
    CacheBlocks::iterator found = m_Blocks.find(block);
    CacheBlock& cached = found != m_Blocks.end() ? found->second : LoadBlock(block);
    cached.lastUse = ++m_UseCounter;
    ++cached.lockCount;
    *start = cached.data;
    *end = cached.data + ValidBytes(block);
}

void FileCacherRead::UnlockCacheBlock(int block)
{
    CacheBlocks::iterator found = m_Blocks.find(block);
    if (found == m_Blocks.end())
        return;
    --found->second.lockCount;
    // Within the limit an unlocked block stays in memory, so locking it again needs no read.
    if (found->second.lockCount == 0 && m_Blocks.size() > m_MaxBlocks)
        FreeOneBlock();
}

void FileCacherRead::FreeOneBlock()
{
    CacheBlocks::iterator oldest = m_Blocks.end();
    for (CacheBlocks::iterator i = m_Blocks.begin(); i != m_Blocks.end(); ++i)
    {
        // The use counter grows with every lock, so the smallest value marks the block locked
        // longest ago.
        if (i->second.lockCount == 0 &&
            (oldest == m_Blocks.end() || i->second.lastUse < oldest->second.lastUse))
            oldest = i;
    }
    if (oldest == m_Blocks.end())
        return;
    VEKTU_FREE(kMemFile, oldest->second.data);
    m_Blocks.erase(oldest);
}

void FileCacherRead::DirectRead(void* data, size_t position, size_t size)
{
    // Compared without subtracting past zero: a position beyond the end must not wrap around.
    if (position > m_FileSize || size > m_FileSize - position)
        DebugStringToFile("m_FileSize - position < size", 0, __FILE__, __LINE__,
                          kError | kFatal | kReportBug);
    ReadFromFile(data, position, size);
}
