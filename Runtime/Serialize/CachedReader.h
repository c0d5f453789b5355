#pragma once

#include "Runtime/Serialize/CacheReaderBase.h"
#include "Runtime/Serialize/ResourceImage.h"

#include <cstddef>
#include <cstring>

// The byte stream under the binary read transfer. It keeps one block of its source locked and
// copies scalars straight out of it; reads that cross a block edge relock, and large reads go to
// the source in whole blocks. It guards the byte range of the object being read: the first access
// outside it (or outside the source) is reported once, and from then on every read that leaves
// the locked block yields zeros without moving the position, so a damaged object is completed
// with zeros and never read past its bounds. The caller finds out by comparing End() with the
// expected end. It can also hand out the arrays of the serialized file's resource images.
class CachedReader
{
public:
    CachedReader() = default;
    ~CachedReader();
    CachedReader(const CachedReader&) = delete;
    CachedReader& operator=(const CachedReader&) = delete;

    // Reads the object at [position, position + size) of the source, which is not owned. Padding
    // counts from paddingOrigin, where the serialized file the object belongs to starts in the
    // source (a file inside a container may start anywhere).
    void InitRead(CacheReaderBase& source, size_t position, size_t size, size_t paddingOrigin = 0);
    void InitResourceImages(const ResourceImageGroup& images);

    void Read(void* data, size_t size)
    {
        if (size == 0)
            return;
        if (m_Position + size <= m_BlockEnd)
        {
            memcpy(data, m_Position, size);
            m_Position += size;
        }
        else
        {
            ReadSlow(data, size);
        }
    }
    template <class T>
    void Read(T& data)
    {
        Read(&data, sizeof(T));
    }
    void Skip(size_t size);
    void SetPosition(size_t position);
    // The absolute position in the source.
    size_t GetPosition() const
    {
        return static_cast<size_t>(m_Position - m_BlockStart) +
               static_cast<size_t>(m_BlockIndex) * m_BlockSize;
    }
    // Rounds the position up to a multiple of 4 from the padding origin. The position may pass
    // the locked block's end; the next read then goes the slow way, which checks it.
    void Align4Read() { m_Position += (4 - ((GetPosition() - m_PaddingOrigin) & 3)) & 3; }
    // Unlocks the source and answers the absolute end position.
    size_t End();

    // Bytes between the position and the end of the object's range.
    size_t GetBytesLeftInRange() const;
    // Bytes between the position and the end of the locked block; never more than
    // GetBytesLeftInRange, since the block is cut at the object's and the source's end.
    size_t GetBytesLeftInBlock() const
    {
        return m_Position < m_BlockEnd ? static_cast<size_t>(m_BlockEnd - m_Position) : 0;
    }
    // Reports data that cannot be honoured (a count beyond the range, an array outside its image)
    // unless something was reported already; later reads that leave the locked block yield
    // zeros.
    void ReportCorruptData(const char* reason);

    // The resource image the next array comes from, or null.
    ResourceImage* GetActiveResourceImage() const { return m_ActiveImage; }
    void SetActiveResourceImage(ActiveResourceImage image);
    void ClearActiveResourceImage() { m_ActiveImage = nullptr; }
    // The address of size bytes at offset in the active image; null (reported) when no image is
    // loaded or the bytes do not lie inside it.
    void* FetchResourceImageData(size_t offset, size_t size);
    void GetStreamingInfo(size_t offset, size_t size, StreamingInfo* info) const;

    CacheReaderBase* GetSource() const { return m_Source; }

private:
    void ReadSlow(void* data, size_t size);
    // Reads at most one block's worth at the position, relocking as needed.
    void UpdateReadCache(void* data, size_t size);
    void CheckRange(size_t position, size_t size);
    void ReportCorruption(const char* reason);
    // The block that holds the position; the end of the source maps to its last block, so no
    // block past the content is ever locked.
    int BlockOfPosition(size_t position) const;
    void LockBlock(int block);
    void UnlockBlock();

    unsigned char* m_Position = nullptr;
    unsigned char* m_BlockStart = nullptr;
    unsigned char* m_BlockEnd = nullptr;
    CacheReaderBase* m_Source = nullptr;
    int m_BlockIndex = -1;
    size_t m_BlockSize = 0;
    size_t m_MinPosition = 0;
    size_t m_PaddingOrigin = 0;
    size_t m_MaxPosition = 0;
    bool m_OutOfBounds = false;
    ResourceImage* m_ActiveImage = nullptr;
    ResourceImageGroup m_Images;
};
