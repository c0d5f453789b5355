#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"

template <bool kSwap>
bool StreamedBinaryRead<kSwap>::ReadCount(size_t elementStoredSize, int32_t* count)
{
    m_Cache.Read(*count);
    // Counts nearly always fit in the locked block, which needs neither the source's length nor
    // a division. A count below 2^31 times an element's size cannot wrap around.
    const size_t elements = static_cast<size_t>(*count);
    if (*count >= 0 && (elements * elementStoredSize <= m_Cache.GetBytesLeftInBlock() ||
                        elements <= m_Cache.GetBytesLeftInRange() / elementStoredSize))
        return true;
    m_Cache.ReportCorruptData("Array size out of bounds!");
    *count = 0;
    return false;
}

template <bool kSwap>
void StreamedBinaryRead<kSwap>::TransferTypeless(unsigned* byteSize, const char*, TransferMetaFlags)
{
    int32_t size;
    *byteSize = ReadCount(1, &size) ? static_cast<unsigned>(size) : 0;
}

template <bool kSwap>
void StreamedBinaryRead<kSwap>::TransferTypelessData(unsigned byteSize, void* data, int)
{
    // The writer aligns after an empty block too; skipping the alignment here would leave the
    // reader behind the writer.
    if (data != nullptr)
        m_Cache.Read(data, byteSize);
    else
        m_Cache.Skip(byteSize);
    m_Cache.Align4Read();
}

template <bool kSwap>
bool StreamedBinaryRead<kSwap>::ReadStreamingInfo(StreamingInfo* info)
{
    if (m_Cache.GetActiveResourceImage() == nullptr)
        return false;
    uint32_t size;
    uint32_t offset;
    m_Cache.Read(size);
    m_Cache.Read(offset);
    m_Cache.GetStreamingInfo(offset, size, info);
    return true;
}

template class StreamedBinaryRead<false>;
