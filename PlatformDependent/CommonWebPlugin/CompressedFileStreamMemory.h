#pragma once

#include "PlatformDependent/CommonWebPlugin/CompressedFileStream.h"
#include "PlatformDependent/CommonWebPlugin/FileStreamBlocks.h"

// An LZMA payload decoded into memory blocks, for asset bundles from a download or from bytes.
// Its file list holds the files whose bytes are all decoded; the main thread refreshes it with
// LoadFiles while the decompression thread decodes on.
class CompressedFileStreamMemory : public CompressedFileStream
{
public:
    CompressedFileStreamMemory() = default;

    bool AddFile(const std::string& name, int offset, int end) override;
    int GetType() const override { return kCompressedMemory; }
    // Reads the directory again from the first block; see FileStream::LoadFilesFromBlocks.
    bool LoadFiles(bool clearError)
    {
        return LoadFilesFromBlocks(m_Blocks, GetProcessedBytes(), clearError);
    }

protected:
    void ProcessDecompressedData(int length) override;

private:
    FileStreamBlocks m_Blocks;
};
