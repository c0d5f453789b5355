/*
 * Keeps a byte stream in one block with separate read and write positions, the read one never
 * passing the write one. Stores append, and Grow replaces the block with a larger one of the
 * stream's own.
 */
#include "Runtime/Dynamics/MemoryStream.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstring>

namespace
{
const uint32_t kGrowth = 4096;
} // namespace

MemoryStream::MemoryStream(const uint8_t* data, uint32_t size)
    : owns(data == nullptr)
    , readPosition(0)
    , writePosition(data != nullptr ? size : 0)
    , capacity(size)
    , buffer(data != nullptr ? const_cast<uint8_t*>(data)
                             : static_cast<uint8_t*>(VEKTU_MALLOC(kMemFile, size)))
{
    // With no capacity, the first store goes to Grow instead of writing through null.
    if (buffer == nullptr)
        capacity = 0;
}

MemoryStream::~MemoryStream()
{
    if (owns)
        VEKTU_FREE(kMemFile, buffer);
}

bool MemoryStream::ReadBuffer(void* destination, uint32_t size)
{
    if (size > writePosition - readPosition)
        return false;
    memcpy(destination, buffer + readPosition, size);
    readPosition += size;
    return true;
}

bool MemoryStream::Grow(uint32_t size)
{
    // From capacity 100, a store of 10 bytes gives 4196 and one of 5000 gives 10100. The sum is
    // 64-bit so that it cannot wrap before the check.
    const uint64_t grown = static_cast<uint64_t>(capacity) +
                           (size <= kGrowth ? kGrowth : 2 * static_cast<uint64_t>(size));
    if (grown > UINT32_MAX)
    {
        ErrorString("A memory stream cannot grow beyond 4 GB; the bytes were not stored");
        return false;
    }
    uint8_t* moved = static_cast<uint8_t*>(VEKTU_MALLOC(kMemFile, static_cast<size_t>(grown)));
    if (moved == nullptr)
        return false;
    if (writePosition > 0)
        memcpy(moved, buffer, writePosition);
    if (owns)
        VEKTU_FREE(kMemFile, buffer);
    buffer = moved;
    capacity = static_cast<uint32_t>(grown);
    owns = true;
    return true;
}

void MemoryStream::StoreBuffer(const void* source, uint32_t size)
{
    // A stream over the caller's data starts with the write position at its capacity, so any store
    // goes through Grow first and never touches the caller's bytes.
    if (static_cast<uint64_t>(writePosition) + size >= capacity && !Grow(size))
        return;
    memcpy(buffer + writePosition, source, size);
    writePosition += size;
}
