#pragma once

#include <cstddef>
#include <string>

// A block store for reading: hands out fixed-size blocks of its content by number and takes them
// back. The cached reader keeps one block locked and copies out of it; a store may hand out a
// faster path for large copies (DirectRead). A store is used by one thread at a time.
class CacheReaderBase
{
public:
    virtual ~CacheReaderBase() = default;

    // Copies size bytes from the absolute position. Callers stay inside the content.
    virtual void DirectRead(void* data, size_t position, size_t size) = 0;
    // Makes the block available: its first byte and the end of its valid bytes. Callers ask only
    // for blocks that begin inside the content (block 0 of an empty content included).
    virtual void LockCacheBlock(int block, unsigned char** start, unsigned char** end) = 0;
    virtual void UnlockCacheBlock(int block) = 0;
    virtual size_t GetCacheSize() const = 0;
    // A name for messages.
    virtual std::string GetPathName() const = 0;
    virtual size_t GetFileLength() const = 0;
    // The whole content when it lies in one piece; stores that cannot say report an error and
    // answer null.
    virtual void* GetAddressOfMemory();
};

// The block-wise copy behind DirectRead for stores without a faster path: every block the range
// touches is locked, the part of the range inside it copied, and unlocked.
void ReadFileCache(CacheReaderBase& source, void* data, size_t position, size_t size);
