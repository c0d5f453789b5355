#pragma once

#include <cstddef>
#include <string>

// A block store for writing: hands out fixed-size blocks by number for the cached writer to fill,
// and learns the final length when writing completes. Used by one thread at a time.
class CacheWriterBase
{
public:
    virtual ~CacheWriterBase() = default;

    // The final length is known; answers whether the store is finished.
    virtual bool CompleteWriting(size_t size) = 0;
    virtual bool WriteHeaderAndCloseFile(void* header, size_t position, size_t size);
    virtual void LockCacheBlock(int block, unsigned char** start, unsigned char** end) = 0;
    virtual void UnlockCacheBlock(int block) = 0;
    virtual size_t GetCacheSize() const = 0;
    virtual std::string GetPathName() const = 0;
    virtual size_t GetFileLength() const = 0;
    // Stores that cannot give their content in one piece report an error and answer null.
    virtual void* GetAddressOfMemory();
};
