/*
 * Serves the encoded bytes of a sound at any position, whether they lie in memory, in a slice of a
 * file or arrive through callbacks. The file and callback sources are made by a static Open, which
 * closes what it opened when the source cannot be built; otherwise the destructor closes it.
 * ReadAt clips the request with BytesWithin and answers kResultEndOfFile when it gives fewer bytes
 * than asked. The callback source first runs ReceiveUpTo, which appends to m_Received, and answers
 * kResultNotReady while bytes are still to come.
 */
#include "Platform/AudioKit/ByteSource.h"

#include <algorithm>
#include <cstring>

namespace audiokit
{
namespace detail
{
namespace
{
// The most a single callback read asks for.
const uint32_t kReceivePiece = 16384;
const uint32_t kUnknownAnnouncedSize = 0xFFFFFFFFu;
// Bytes of one sound beyond this are not taken: a file that never ends ends here.
const uint64_t kMaximumReceived = uint64_t(1) << 30;

// The part of [position, position + size) that lies before the end.
uint32_t BytesWithin(uint64_t position, uint32_t size, uint64_t end)
{
    // Tested first because end - position is unsigned and would wrap. Of 1,000 bytes, a request
    // for 100 at 950 gets 50, and one at 1,000 gets 0.
    if (position >= end)
        return 0;
    return static_cast<uint32_t>(std::min<uint64_t>(size, end - position));
}
} // namespace

Result ByteSource::Ensure(uint64_t, uint32_t)
{
    return kResultOK;
}

MemoryByteSource::MemoryByteSource(const uint8_t* bytes, uint64_t size, bool owned)
    : m_Bytes(bytes)
    , m_Size(size)
    , m_Owned(owned)
{
}

MemoryByteSource::~MemoryByteSource()
{
    if (m_Owned)
        KitFree(const_cast<uint8_t*>(m_Bytes));
}

Result MemoryByteSource::ReadAt(uint64_t position, void* buffer, uint32_t size, uint32_t* read)
{
    *read = BytesWithin(position, size, m_Size);
    if (*read != 0)
        std::memcpy(buffer, m_Bytes + position, *read);
    return *read == size ? kResultOK : kResultEndOfFile;
}

FileSliceByteSource::FileSliceByteSource(FILE* file, uint64_t offset, uint64_t length)
    : m_File(file)
    , m_Offset(offset)
    , m_Length(length)
{
}

FileSliceByteSource::~FileSliceByteSource()
{
    std::fclose(m_File);
}

Result FileSliceByteSource::Open(const char* name, uint32_t offset, uint32_t length,
                                 FileSliceByteSource** source)
{
    *source = nullptr;
    FILE* file = std::fopen(name, "rb");
    if (file == nullptr)
        return kResultFileNotFound;
    // The size is found by seeking to the end, so a file that cannot seek is reported as not
    // found.
    if (fseeko(file, 0, SEEK_END) != 0)
    {
        std::fclose(file);
        return kResultFileNotFound;
    }
    const off_t fileSize = ftello(file);
    // An offset equal to the file's size passes and gives an empty slice.
    if (fileSize < 0 || static_cast<uint64_t>(fileSize) < offset)
    {
        std::fclose(file);
        return kResultFormat;
    }
    const uint64_t rest = static_cast<uint64_t>(fileSize) - offset;
    // A length past the end is cut: offset 200 in a file of 1,000 bytes leaves 800, for a length
    // of 0 and of 5,000 alike.
    const uint64_t sliceLength = length == 0 ? rest : std::min<uint64_t>(length, rest);
    *source = new FileSliceByteSource(file, offset, sliceLength);
    if (*source == nullptr)
    {
        std::fclose(file);
        return kResultOutOfMemory;
    }
    return kResultOK;
}

Result FileSliceByteSource::ReadAt(uint64_t position, void* buffer, uint32_t size, uint32_t* read)
{
    const uint32_t wanted = BytesWithin(position, size, m_Length);
    *read = 0;
    // A failed seek leaves *read at 0 and so ends as kResultEndOfFile.
    if (wanted != 0 && fseeko(m_File, static_cast<off_t>(m_Offset + position), SEEK_SET) == 0)
        *read = static_cast<uint32_t>(std::fread(buffer, 1, wanted, m_File));
    return *read == size ? kResultOK : kResultEndOfFile;
}

CallbackByteSource::CallbackByteSource(const FileCallbacks& callbacks, void* handle, void* userData,
                                       uint64_t announced)
    : m_Callbacks(callbacks)
    , m_Handle(handle)
    , m_UserData(userData)
    , m_Announced(announced)
{
}

CallbackByteSource::~CallbackByteSource()
{
    if (m_Callbacks.close != nullptr)
        m_Callbacks.close(m_Handle, m_UserData);
}

Result CallbackByteSource::Open(const FileCallbacks& callbacks, const char* name,
                                CallbackByteSource** made)
{
    *made = nullptr;
    if (callbacks.open == nullptr || callbacks.read == nullptr)
        return kResultInvalidParameter;
    unsigned int fileSize = 0;
    void* handle = nullptr;
    void* userData = nullptr;
    if (Result opened = callbacks.open(name, 0, &fileSize, &handle, &userData))
        return opened;
    const uint64_t announced =
        fileSize == 0 || fileSize == kUnknownAnnouncedSize ? kUnknownByteSize : fileSize;
    *made = new CallbackByteSource(callbacks, handle, userData, announced);
    if (*made == nullptr)
    {
        // No source exists whose destructor could close the handle, so it is closed here.
        if (callbacks.close != nullptr)
            callbacks.close(handle, userData);
        return kResultOutOfMemory;
    }
    return kResultOK;
}

uint64_t CallbackByteSource::Size() const
{
    // Once the bytes have ended, the count received replaces the announced size, which may have
    // been unknown or larger.
    return m_Ended ? m_Received.size() : m_Announced;
}

bool CallbackByteSource::ReceiveUpTo(uint64_t end)
{
    int fruitless = 0;
    while (!m_Ended && m_Received.size() < end)
    {
        // Asks for 16,384 to 262,144 bytes at a time, or less when the announced size is nearer.
        // With nothing received and no known size, a read up to byte 100 asks for 16,384 and
        // ReceiveAll for 262,144.
        uint64_t piece = std::max<uint64_t>(kReceivePiece, end - m_Received.size());
        if (m_Announced != kUnknownByteSize)
            piece = std::min(piece, m_Announced - m_Received.size());
        piece = std::min<uint64_t>(piece, kReceivePiece * 16);
        // Tested before asking, so the bytes held never pass the limit.
        if (m_Received.size() + piece > kMaximumReceived)
        {
            m_Ended = true;
            break;
        }
        const size_t before = m_Received.size();
        // Room is made for the whole piece and cut back afterwards to what came, so the size again
        // counts received bytes only.
        m_Received.resize(before + static_cast<size_t>(piece));
        unsigned int got = 0;
        const Result result = m_Callbacks.read(m_Handle, m_Received.data() + before,
                                               static_cast<unsigned int>(piece), &got, m_UserData);
        // Any other answer counts as no bytes, and a callback that reports more than the piece is
        // held to the piece.
        got = result == kResultOK || result == kResultEndOfFile
                  ? std::min<unsigned int>(got, static_cast<unsigned int>(piece))
                  : 0;
        m_Received.resize(before + got);
        m_Held.store(m_Received.capacity(), std::memory_order_relaxed);
        const bool complete = m_Announced != kUnknownByteSize && m_Received.size() >= m_Announced;
        // An empty kResultEndOfFile is the end only when the size is unknown; before a known size
        // is reached it means waiting. Errors other than kResultNotReady end the bytes in both
        // cases.
        if (complete ||
            (result == kResultEndOfFile && got == 0 && m_Announced == kUnknownByteSize) ||
            (result != kResultOK && result != kResultEndOfFile && result != kResultNotReady))
            m_Ended = true;
        // One fruitless answer after bytes is asked again at once: only two in a row mean the
        // bytes are still to come.
        fruitless = got == 0 ? fruitless + 1 : 0;
        if (!m_Ended && fruitless == 2)
            return false;
    }
    return true;
}

Result CallbackByteSource::Ensure(uint64_t position, uint32_t size)
{
    return ReceiveUpTo(position + size) ? kResultOK : kResultNotReady;
}

Result CallbackByteSource::ReceiveAll()
{
    // kUnknownByteSize is the largest uint64_t, so no count of bytes reaches it and the loop runs
    // until m_Ended or a wait.
    return ReceiveUpTo(kUnknownByteSize) ? kResultOK : kResultNotReady;
}

Result CallbackByteSource::ReadAt(uint64_t position, void* buffer, uint32_t size, uint32_t* read)
{
    *read = 0;
    // A range that is only partly there gives nothing yet, so the caller can repeat the same read
    // later.
    if (!ReceiveUpTo(position + size))
        return kResultNotReady;
    *read = BytesWithin(position, size, m_Received.size());
    if (*read != 0)
        std::memcpy(buffer, m_Received.data() + position, *read);
    return *read == size ? kResultOK : kResultEndOfFile;
}
} // namespace detail
} // namespace audiokit
