#pragma once

#include "PlatformDependent/CommonWebPlugin/FileStream.h"
#include "PlatformDependent/CommonWebPlugin/FileStreamBlocks.h"

#include <atomic>
#include <cstdint>

// A payload stored plain, kept in memory blocks. Its size comes from the container header
// (complete size less header size), so a container that lies about it overflows: bytes past
// the size are counted but not stored, and the error is logged, so that the stream's end check
// fails. Its file list holds the files whose bytes are all stored, which the processed count
// overstates after an overflow.
class UncompressedFileStream : public FileStream
{
public:
    UncompressedFileStream() = default;

    // Sizes beyond 31 bits are held at the largest; negative ones (a header that is larger than
    // the container it claims) are kept, and every byte fed overflows.
    void SetTotalSize(int64_t totalSize);

    bool AddFile(const std::string& name, int offset, int end) override;
    void Feed(const unsigned char* data, int length) override;
    void Finish() override {}
    int GetType() const override { return kUncompressedMemory; }
    int GetTotalSize() const override { return m_TotalSize.load(std::memory_order_acquire); }
    int GetProcessedBytes() const override
    {
        return m_ProcessedBytes.load(std::memory_order_acquire);
    }
    // Reads the directory again from the first block; see FileStream::LoadFilesFromBlocks.
    bool LoadFiles(bool clearError)
    {
        return LoadFilesFromBlocks(m_Blocks, GetStoredBytes(), clearError);
    }

protected:
    // Counts bytes fed past the size, with the logged error; true when they overflow.
    bool CountOverflow(int length);
    // Counts bytes that are stored (in blocks or in the cache's files).
    void CountStoredBytes(int length);

private:
    int GetStoredBytes() const { return m_StoredBytes.load(std::memory_order_acquire); }

    FileStreamBlocks m_Blocks;
    std::atomic<int> m_TotalSize{0};
    std::atomic<int> m_ProcessedBytes{0};
    std::atomic<int> m_StoredBytes{0};
};
