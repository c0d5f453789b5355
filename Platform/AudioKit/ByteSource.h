#pragma once

#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/KitMemory.h"

#include <atomic>
#include <cstdint>
#include <cstdio>

namespace audiokit
{
namespace detail
{
// An unknown size: the bytes end where their reads say so.
const uint64_t kUnknownByteSize = UINT64_MAX;

// The encoded bytes of a sound, read at any position. A read answers kResultOK with every byte
// asked, kResultEndOfFile with fewer at the true end, or kResultNotReady with none when the bytes
// have not arrived yet: no reader ever sees a short read before the end.
class ByteSource : public KitObject
{
public:
    virtual ~ByteSource() = default;
    virtual Result ReadAt(uint64_t position, void* buffer, uint32_t size, uint32_t* read) = 0;
    // The size once known, else kUnknownByteSize.
    virtual uint64_t Size() const = 0;
    // Whether the bytes from position up to position + size (or the end) are there now.
    virtual Result Ensure(uint64_t position, uint32_t size);
    // Bytes of the kit's the source holds.
    virtual size_t MemoryUsed() const { return 0; }
};

// Bytes in memory: referred to, or owned (freed with the source).
class MemoryByteSource : public ByteSource
{
public:
    MemoryByteSource(const uint8_t* bytes, uint64_t size, bool owned);
    ~MemoryByteSource() override;
    Result ReadAt(uint64_t position, void* buffer, uint32_t size, uint32_t* read) override;
    uint64_t Size() const override { return m_Size; }
    size_t MemoryUsed() const override { return m_Owned ? static_cast<size_t>(m_Size) : 0; }
    const uint8_t* Bytes() const { return m_Bytes; }

private:
    const uint8_t* m_Bytes;
    uint64_t m_Size;
    bool m_Owned;
};

// A slice of a file: from an offset, a length of bytes (0: to the file's end).
class FileSliceByteSource : public ByteSource
{
public:
    ~FileSliceByteSource() override;
    // kResultFileNotFound when the file cannot be opened, kResultFormat when the slice lies
    // beyond the file's end.
    static Result Open(const char* name, uint32_t offset, uint32_t length,
                       FileSliceByteSource** source);
    Result ReadAt(uint64_t position, void* buffer, uint32_t size, uint32_t* read) override;
    uint64_t Size() const override { return m_Length; }

private:
    FileSliceByteSource(FILE* file, uint64_t offset, uint64_t length);

    FILE* m_File;
    uint64_t m_Offset;
    uint64_t m_Length;
};

struct FileCallbacks
{
    FileOpenCallback open;
    FileCloseCallback close;
    FileReadCallback read;
    FileSeekCallback seek;
};

// The engine's file callbacks, read from the start on (never seeking), every byte received kept
// so that decoders may go back. Short reads (kResultEndOfFile) and kResultNotReady before the
// announced size mean "try later"; an announced size of 0 or 4,294,967,295 is unknown, and a
// read that gives no byte at the end of the file (kResultEndOfFile) then ends the bytes. Nothing
// is allocated for what the size announces.
class CallbackByteSource : public ByteSource
{
public:
    ~CallbackByteSource() override;
    // The open callback's answer when it fails (kResultNotReady: nothing has arrived yet).
    static Result Open(const FileCallbacks& callbacks, const char* name, CallbackByteSource** made);
    Result ReadAt(uint64_t position, void* buffer, uint32_t size, uint32_t* read) override;
    uint64_t Size() const override;
    Result Ensure(uint64_t position, uint32_t size) override;
    size_t MemoryUsed() const override { return m_Held.load(std::memory_order_relaxed); }
    // Reads on until the end: kResultNotReady when bytes are still to come.
    Result ReceiveAll();

private:
    CallbackByteSource(const FileCallbacks& callbacks, void* handle, void* userData,
                       uint64_t announced);
    // Asks the callbacks for more bytes until the received ones reach end; false when they are
    // not there yet.
    bool ReceiveUpTo(uint64_t end);

    FileCallbacks m_Callbacks;
    void* m_Handle;
    void* m_UserData;
    uint64_t m_Announced;
    KitVector<uint8_t> m_Received;
    // The received bytes' block, for other threads to ask about while the stream thread reads.
    std::atomic<size_t> m_Held{0};
    bool m_Ended = false;
};
} // namespace detail
} // namespace audiokit
