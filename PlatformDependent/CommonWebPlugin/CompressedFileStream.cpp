/*
 * Decodes an LZMA payload as it arrives and passes each decoded piece to the derived class. The
 * first Feed must bring the whole header; the rest of its bytes and those of later calls go
 * through one decode loop, which keeps its place in the processed count and the decoder state. The
 * dictionary is owned and enlarged here, while the SDK allocates its probability tables through
 * the allocator given to it. After an error or Finish, further data is ignored.
 */
#include "PlatformDependent/CommonWebPlugin/CompressedFileStream.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace
{
const char* const kDecompressionFailure = "Invalid Vektu Web File (Decompression Failure).";

void* SzAlloc(void*, size_t size)
{
    return VEKTU_MALLOC_ALIGNED(kMemFile, size, 16);
}

void SzFree(void*, void* address)
{
    VEKTU_FREE(kMemFile, address);
}

ISzAlloc gLzmaAllocator = {SzAlloc, SzFree};

uint32_t ReadLittleEndian32(const unsigned char* bytes)
{
    // The cast before each shift keeps the top byte out of the sign bit of an int. The bytes 00 00
    // 10 00 give 0x100000.
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

std::string HeaderError(int result, const unsigned char* properties)
{
    return Format("Invalid Vektu Web File (Couldn't Decode LZMA Header, Error %d, props: "
                  "%02x%02x%02x%02x%02x)",
                  result, properties[0], properties[1], properties[2], properties[3],
                  properties[4]);
}
} // namespace

CompressedFileStream::CompressedFileStream()
{
    LzmaDec_Construct(&m_Decoder);
}

CompressedFileStream::~CompressedFileStream()
{
    FreeDecoder();
}

void CompressedFileStream::Feed(const unsigned char* data, int length)
{
    // Nothing is decoded after an error or after Finish.
    if (HasError() || (m_Initialized && m_OutputBuffer == nullptr))
        return;
    if (!m_Initialized)
    {
        if (!Init(data, length))
            return;
        data += kLzmaHeaderSize;
        length -= kLzmaHeaderSize;
    }
    Decompress(data, length);
}

void CompressedFileStream::Finish()
{
    FreeDecoder();
}

bool CompressedFileStream::Init(const unsigned char* data, int length)
{
    if (length < kLzmaHeaderSize)
    {
        SetError(Format("Invalid Vektu Web File (LZMA header to short, got %d, needed %d).", length,
                        kLzmaHeaderSize));
        return false;
    }
    // The probabilities are bounded by the properties; the dictionary is ours to grow.
    const SRes result = LzmaDec_AllocateProbs(&m_Decoder, data, LZMA_PROPS_SIZE, &gLzmaAllocator);
    if (result != SZ_OK)
    {
        SetError(HeaderError(result, data));
        return false;
    }
    // Set before the checks below can fail, so that FreeDecoder releases the probabilities in that
    // case too.
    m_HasDecoder = true;
    // A decoded size beyond the 31 bits the counters hold cannot be decoded.
    const uint32_t totalSize = ReadLittleEndian32(data + LZMA_PROPS_SIZE);
    if (totalSize > INT32_MAX)
    {
        SetError(HeaderError(SZ_ERROR_UNSUPPORTED, data));
        return false;
    }
    m_OutputBuffer = static_cast<unsigned char*>(
        VEKTU_MALLOC_ALIGNED(kMemFile, kOutputBufferSize, kDefaultMemoryAlignment));
    if (m_OutputBuffer == nullptr)
    {
        // Feeding on would take coded bytes for a new LZMA header.
        SetError(kDecompressionFailure);
        return false;
    }
    // No match can reach back before the start of the decoded data, so a dictionary of the decoded
    // size is enough: 0x800000 asked for with 0x100000 decoded bytes gives 0x100000. The floor of
    // 1 covers an empty payload.
    m_DictionaryLimit = std::max<size_t>(1, std::min<size_t>(m_Decoder.prop.dicSize, totalSize));
    m_TotalSize.store(static_cast<int>(totalSize), std::memory_order_release);
    LzmaDec_Init(&m_Decoder);
    m_Initialized = true;
    return true;
}

void CompressedFileStream::Decompress(const unsigned char* data, int length)
{
    while (length > 0 && !HasError())
    {
        const int processed = GetProcessedBytes();
        const int remaining = GetTotalSize() - processed;
        // Bytes after the end of the decoded payload are not decoded.
        if (remaining == 0)
            return;
        SizeT room = kOutputBufferSize;
        ELzmaFinishMode finishMode = LZMA_FINISH_ANY;
        // The last step makes the decoder end exactly at the decoded size. With 0x50000 bytes in
        // all, a full first step of 0x40000 leaves 0x10000 for a step with LZMA_FINISH_END.
        if (remaining <= kOutputBufferSize)
        {
            room = static_cast<SizeT>(remaining);
            finishMode = LZMA_FINISH_END;
        }
        if (!GrowDictionary(room))
        {
            SetError(kDecompressionFailure);
            return;
        }
        // Both values go in as limits and come back as the amounts really read and written.
        SizeT consumed = static_cast<SizeT>(length);
        SizeT produced = room;
        ELzmaStatus status;
        if (LzmaDec_DecodeToBuf(&m_Decoder, m_OutputBuffer, &produced, data, &consumed, finishMode,
                                &status) != SZ_OK)
        {
            SetError(kDecompressionFailure);
            return;
        }
        data += consumed;
        length -= static_cast<int>(consumed);
        if (produced > 0)
        {
            // The processed count is still the offset of this piece here, and after an error it
            // stays at the end of the last piece accepted.
            ProcessDecompressedData(static_cast<int>(produced));
            if (HasError())
                return;
            m_ProcessedBytes.store(processed + static_cast<int>(produced),
                                   std::memory_order_release);
        }
        if (consumed == 0 && produced == 0)
            return;
    }
}

bool CompressedFileStream::GrowDictionary(size_t room)
{
    const size_t needed =
        std::min(m_DictionaryLimit, static_cast<size_t>(GetProcessedBytes()) + room);
    if (m_Decoder.dicBufSize >= needed)
        return true;
    // Doubling limits how often the data is copied. With a limit of 0x100000 and full steps of
    // 0x40000 the sizes are 0x40000, 0x80000 and 0x100000.
    const size_t size = std::min(m_DictionaryLimit, std::max(needed, m_Decoder.dicBufSize * 2));
    Byte* grown = static_cast<Byte*>(SzAlloc(nullptr, size));
    if (grown == nullptr)
        return false;
    // On the first call there is no old dictionary and dicPos is 0, so nothing is copied from a
    // null pointer.
    if (m_Decoder.dicPos > 0)
        memcpy(grown, m_Decoder.dic, m_Decoder.dicPos);
    SzFree(nullptr, m_Decoder.dic);
    m_Decoder.dic = grown;
    m_Decoder.dicBufSize = size;
    return true;
}

void CompressedFileStream::FreeDecoder()
{
    if (m_HasDecoder)
        LzmaDec_FreeProbs(&m_Decoder, &gLzmaAllocator);
    m_HasDecoder = false;
    SzFree(nullptr, m_Decoder.dic);
    m_Decoder.dic = nullptr;
    m_Decoder.dicBufSize = 0;
    VEKTU_FREE(kMemFile, m_OutputBuffer);
    // Feed takes a null output buffer after initialization to mean finished. The resets also let
    // the destructor run this again after Finish.
    m_OutputBuffer = nullptr;
}
