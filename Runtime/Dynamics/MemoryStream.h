#pragma once

#include "Platform/PhysicsKit/PhysicsKit.h"

#include <cstdint>

// The bytes that cooked meshes travel in between the cooking and the kit. Reads go forward from
// the start and never past what was written: a read of more bytes than are left copies nothing,
// leaves the read position and answers false. Stores append; when a store would reach the end of
// the buffer it grows by 4096 bytes (by twice the store when that is larger) under the file
// label. A stream whose size would pass 32 bits refuses the store with an error.
class MemoryStream : public physicskit::ByteStream
{
public:
    // With data: a stream over the caller's size bytes, which are read first and never written
    // (the first store moves them into a buffer of the stream's own). Without: an empty stream
    // with room for size bytes.
    MemoryStream(const uint8_t* data, uint32_t size);
    ~MemoryStream() override;
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    bool ReadBuffer(void* destination, uint32_t size) override;
    void StoreBuffer(const void* source, uint32_t size) override;

    bool OwnsBuffer() const { return owns; }
    uint32_t GetReadPosition() const { return readPosition; }
    uint32_t GetWritePosition() const { return writePosition; }
    uint32_t GetCapacity() const { return capacity; }
    const uint8_t* GetBuffer() const { return buffer; }

private:
    bool Grow(uint32_t size);

    bool owns;
    uint32_t readPosition;
    uint32_t writePosition;
    uint32_t capacity;
    uint8_t* buffer;
};
