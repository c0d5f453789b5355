/*
 * Plain bytes are copied into blocks while two counts are kept: bytes stored, which decides what
 * may be read, and bytes processed, which is compared with the payload size. They are equal until
 * an overflow raises the processed count alone. SetTotalSize must come before the first Feed.
 */
#include "PlatformDependent/CommonWebPlugin/UncompressedFileStream.h"

#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>

void UncompressedFileStream::SetTotalSize(int64_t totalSize)
{
    const int64_t clamped = std::clamp<int64_t>(totalSize, INT32_MIN, INT32_MAX);
    m_TotalSize.store(static_cast<int>(clamped), std::memory_order_release);
}

bool UncompressedFileStream::AddFile(const std::string& name, int offset, int end)
{
    return AddCompleteFile(name, offset, end, m_Blocks.GetBlocks(), GetStoredBytes());
}

bool UncompressedFileStream::CountOverflow(int length)
{
    const int processed = GetProcessedBytes();
    const int64_t reached = static_cast<int64_t>(processed) + length;
    if (reached <= GetTotalSize())
        return false;
    // With size 100 and 90 bytes processed, feeding 20 makes this 110 while 90 stay stored. The
    // whole chunk is dropped, including the 10 bytes that would fit.
    m_ProcessedBytes.store(static_cast<int>(std::min<int64_t>(reached, INT32_MAX)),
                           std::memory_order_release);
    ErrorString(OverflowMessage(reached, GetTotalSize()));
    return true;
}

void UncompressedFileStream::Feed(const unsigned char* data, int length)
{
    if (HasError() || length <= 0 || CountOverflow(length))
        return;
    std::string error;
    if (!m_Blocks.Store(GetTotalSize(), GetStoredBytes(), data, length, &error))
    {
        SetError(error);
        return;
    }
    // Counted after the copy, so a reader that sees the new count finds the bytes.
    CountStoredBytes(length);
}

void UncompressedFileStream::CountStoredBytes(int length)
{
    m_StoredBytes.fetch_add(length, std::memory_order_release);
    m_ProcessedBytes.fetch_add(length, std::memory_order_release);
}
