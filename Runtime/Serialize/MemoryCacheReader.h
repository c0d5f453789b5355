#pragma once

#include "Runtime/Serialize/CacheReaderBase.h"
#include "Runtime/Utilities/dynamic_array.h"

// A block store over a byte array, in 256-byte blocks: the reading side of turning an object
// into a byte vector and back. The array is not owned and must not change while it is read.
class MemoryCacheReader : public CacheReaderBase
{
public:
    static constexpr size_t kBlockSize = 256;

    explicit MemoryCacheReader(const dynamic_array<unsigned char>& data);

    void DirectRead(void* data, size_t position, size_t size) override;
    void LockCacheBlock(int block, unsigned char** start, unsigned char** end) override;
    void UnlockCacheBlock(int) override { --m_LockCount; }
    size_t GetCacheSize() const override { return kBlockSize; }
    std::string GetPathName() const override { return "MemoryStream"; }
    size_t GetFileLength() const override { return m_Data.size(); }
    void* GetAddressOfMemory() override;

private:
    const dynamic_array<unsigned char>& m_Data;
    int m_LockCount;
};
