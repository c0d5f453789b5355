#pragma once

#include "Runtime/Serialize/CacheWriterBase.h"

#include <cstddef>
#include <cstring>

// The byte stream under the binary write transfer. It keeps one block of its target locked and
// copies scalars straight into it; a write that reaches the block's end goes through a slow path
// that locks the next block.
class CachedWriter
{
public:
    CachedWriter() = default;
    ~CachedWriter();
    CachedWriter(const CachedWriter&) = delete;
    CachedWriter& operator=(const CachedWriter&) = delete;

    // Writes from position 0 of the target, which is not owned.
    void InitWrite(CacheWriterBase& target);

    void Write(const void* data, size_t size)
    {
        if (size == 0)
            return;
        // Strictly below: a write that fills the block exactly locks the next one.
        if (m_Position + size < m_BlockEnd)
        {
            memcpy(m_Position, data, size);
            m_Position += size;
        }
        else
        {
            WriteSlow(data, size);
        }
    }
    template <class T>
    void Write(const T& data)
    {
        Write(&data, sizeof(T));
    }
    void SetPosition(size_t position);
    size_t GetPosition() const
    {
        return static_cast<size_t>(m_Position - m_BlockStart) +
               static_cast<size_t>(m_BlockIndex) * m_Target->GetCacheSize();
    }
    // Writes zero bytes up to the next multiple of 4.
    void Align4Write();
    // Unlocks the target and tells it the final length; answers the target's verdict.
    bool CompleteWriting();

    CacheWriterBase* GetTarget() const { return m_Target; }

private:
    void WriteSlow(const void* data, size_t size);
    // Writes at most one block's worth at the position, locking the next block.
    void UpdateWriteCache(const void* data, size_t size);
    void UnlockBlock();

    unsigned char* m_Position = nullptr;
    unsigned char* m_BlockStart = nullptr;
    unsigned char* m_BlockEnd = nullptr;
    int m_BlockIndex = -1;
    CacheWriterBase* m_Target = nullptr;
};
