/*
 * Serves reads from one locked block and moves the lock along with the position. InitRead must
 * come first, since it sets the source, the range and the first lock; End gives the lock back. The
 * inline reads handle what fits in the locked block, while ReadSlow splits the rest into an
 * unaligned head, whole blocks read directly and a tail. The slow paths go through CheckRange,
 * whose m_OutOfBounds flag sticks until the next InitRead.
 */
#include "Runtime/Serialize/CachedReader.h"

#include "Runtime/Serialize/CacheBlockCopy.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace
{
// Reported as an error; the extra bits mark it for the bug reporter and never stop the program.
const int kCorruptFileMode = kError | kFatal | kReportBug;
} // namespace

CachedReader::~CachedReader()
{
    UnlockBlock();
}

void CachedReader::InitRead(CacheReaderBase& source, size_t position, size_t size,
                            size_t paddingOrigin)
{
    // A lock left from an earlier object must go back to its own source before m_Source changes.
    UnlockBlock();
    m_Source = &source;
    m_BlockSize = source.GetCacheSize();
    m_MinPosition = position;
    m_PaddingOrigin = paddingOrigin;
    // Capped so that a huge size cannot wrap to an end below the start. It must be set before
    // LockBlock, which cuts the block at this end.
    m_MaxPosition = size > SIZE_MAX - position ? SIZE_MAX : position + size;
    m_OutOfBounds = false;
    m_ActiveImage = nullptr;
    CheckRange(position, size);

    // A position past the source, already reported by CheckRange, still gets a real block to stand
    // on.
    const size_t start = std::min(position, source.GetFileLength());
    LockBlock(BlockOfPosition(start));
    m_Position = m_BlockStart + (start - static_cast<size_t>(m_BlockIndex) * m_BlockSize);
}

void CachedReader::InitResourceImages(const ResourceImageGroup& images)
{
    m_Images = images;
}

void CachedReader::ReadSlow(void* data, size_t size)
{
    size_t position = GetPosition();
    CheckRange(position, size);
    if (m_OutOfBounds)
    {
        memset(data, 0, size);
        return;
    }
    unsigned char* out = static_cast<unsigned char*>(data);
    size_t left = size;
    // With 256-byte blocks, 600 bytes at 200 are read as 56 up to the edge here, then 512 straight
    // from the source, then 32 through the cache.
    if (position % m_BlockSize != 0)
    {
        const size_t piece = std::min(left, m_BlockSize - position % m_BlockSize);
        UpdateReadCache(out, piece);
        out += piece;
        left -= piece;
        position += piece;
    }
    const size_t end = std::min(m_Source->GetFileLength(), position + left);
    const size_t wholeBlocks = end > position ? (end - position) / m_BlockSize : 0;
    if (wholeBlocks > 0)
    {
        // Large reads bypass the cache; the position may now lie beyond the locked block, and
        // the next read relocks.
        const size_t bytes = wholeBlocks * m_BlockSize;
        m_Source->DirectRead(out, position, bytes);
        // GetPosition stays right after this, as it counts from the start of the block that is
        // still locked.
        m_Position += bytes;
        out += bytes;
        left -= bytes;
    }
    while (left > 0)
    {
        const size_t piece = std::min(left, m_BlockSize);
        UpdateReadCache(out, piece);
        out += piece;
        left -= piece;
    }
}

void CachedReader::UpdateReadCache(void* data, size_t size)
{
    const size_t position = GetPosition();
    CheckRange(position, size);
    if (m_OutOfBounds)
    {
        memset(data, 0, size);
        return;
    }
    // The position may have left the locked block through a direct read or an alignment, so the
    // block that holds it is locked first.
    SetPosition(position);
    const size_t blockPosition = static_cast<size_t>(m_BlockIndex) * m_BlockSize;
    CopyRangeFromBlock(data, position, size, m_BlockStart, blockPosition,
                       static_cast<size_t>(m_BlockEnd - m_BlockStart));
    // Ending exactly at the block's end counts as inside; the next block is locked only when
    // something needs it.
    if (m_Position + size <= m_BlockEnd)
    {
        m_Position += size;
        return;
    }
    // For a piece that crosses the edge, the first copy delivered the bytes before it and this one
    // adds the rest, each clipped to the block locked at the time.
    SetPosition(position + size);
    CopyRangeFromBlock(data, position, size, m_BlockStart,
                       static_cast<size_t>(m_BlockIndex) * m_BlockSize,
                       static_cast<size_t>(m_BlockEnd - m_BlockStart));
}

void CachedReader::Skip(size_t size)
{
    if (m_Position + size <= m_BlockEnd)
        m_Position += size;
    else
        SetPosition(GetPosition() + size);
}

void CachedReader::SetPosition(size_t position)
{
    // Size 0 lets the position stand exactly at the end of the range, where a complete read
    // finishes.
    CheckRange(position, 0);
    if (m_OutOfBounds)
        return;
    const int block = BlockOfPosition(position);
    if (block != m_BlockIndex)
    {
        UnlockBlock();
        LockBlock(block);
    }
    m_Position = m_BlockStart + (position - static_cast<size_t>(block) * m_BlockSize);
}

size_t CachedReader::End()
{
    // Taken before unlocking, because GetPosition needs the block index that UnlockBlock resets to
    // -1.
    const size_t position = GetPosition();
    CheckRange(position, 0);
    UnlockBlock();
    return position;
}

size_t CachedReader::GetBytesLeftInRange() const
{
    // Alignment can carry the position past this end, in which case the answer is 0 and not a
    // wrapped difference.
    const size_t end = std::min(m_MaxPosition, m_Source->GetFileLength());
    const size_t position = GetPosition();
    return position < end ? end - position : 0;
}

void CachedReader::CheckRange(size_t position, size_t size)
{
    if (m_OutOfBounds)
        return;
    // Compared without forming position + size, which could wrap around.
    const size_t length = m_Source->GetFileLength();
    // The left test guards the subtraction on the right. With length 100, 20 bytes at 90 fail
    // because only 10 are left.
    if (position > length || size > length - position)
        ReportCorruption("Position out of bounds!");
    if (position > m_MaxPosition || size > m_MaxPosition - position)
        ReportCorruption("Position out of bounds!");
    if (position < m_MinPosition)
        ReportCorruption("Position out of bounds!");
}

void CachedReader::ReportCorruptData(const char* reason)
{
    if (!m_OutOfBounds)
        ReportCorruption(reason);
}

void CachedReader::ReportCorruption(const char* reason)
{
    const std::string message = "The file '" + m_Source->GetPathName() +
                                "' is corrupted! Remove it and launch vektu again!\n[" + reason +
                                "]";
    DebugStringToFile(message, 0, __FILE__, __LINE__, kCorruptFileMode);
    m_OutOfBounds = true;
}

int CachedReader::BlockOfPosition(size_t position) const
{
    const size_t length = m_Source->GetFileLength();
    // With 256-byte blocks and a length of 512, position 512 maps to block 1, so the reader can
    // rest at that block's end.
    if (position >= length)
        return length == 0 ? 0 : static_cast<int>((length - 1) / m_BlockSize);
    return static_cast<int>(position / m_BlockSize);
}

// Every block is cut at the object's end, so that the fast paths never serve the bytes of the
// next object: a read past the end goes the slow way, which reports it and yields zeros.
void CachedReader::LockBlock(int block)
{
    m_BlockIndex = block;
    m_Source->LockCacheBlock(block, &m_BlockStart, &m_BlockEnd);
    const size_t blockPosition = static_cast<size_t>(block) * m_BlockSize;
    // For an object ending at 300, the 256-byte block at 256 keeps 44 readable bytes; a block that
    // begins at or after the end keeps none.
    const size_t inObject = m_MaxPosition > blockPosition ? m_MaxPosition - blockPosition : 0;
    if (inObject < static_cast<size_t>(m_BlockEnd - m_BlockStart))
        m_BlockEnd = m_BlockStart + inObject;
}

void CachedReader::UnlockBlock()
{
    // An index of -1 means no lock is held, so the destructor does nothing more after End.
    if (m_BlockIndex >= 0)
        m_Source->UnlockCacheBlock(m_BlockIndex);
    m_BlockIndex = -1;
}

void CachedReader::SetActiveResourceImage(ActiveResourceImage image)
{
    m_ActiveImage =
        image >= 0 && image < kResourceImageCount ? m_Images.resourceImages[image] : nullptr;
}

void* CachedReader::FetchResourceImageData(size_t offset, size_t size)
{
    // A missing image is only logged and leaves m_OutOfBounds alone, so reading can go on; a range
    // outside the image, below, sets the flag.
    if (m_ActiveImage == nullptr || m_ActiveImage->GetData() == nullptr)
    {
        ErrorString("Resource image for '" + m_Source->GetPathName() + "' couldn't be loaded!");
        return nullptr;
    }
    if (offset > m_ActiveImage->GetSize() || size > m_ActiveImage->GetSize() - offset)
    {
        ReportCorruptData("Resource image data out of bounds!");
        return nullptr;
    }
    return m_ActiveImage->GetData() + offset;
}

void CachedReader::GetStreamingInfo(size_t offset, size_t size, StreamingInfo* info) const
{
    info->offset = static_cast<uint32_t>(offset);
    info->size = static_cast<uint32_t>(size);
    // Without an active image the path is empty, but offset and size are still filled in.
    info->path = m_ActiveImage != nullptr ? m_ActiveImage->GetStreamingPath() : std::string();
}
