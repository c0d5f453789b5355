/*
 * Decoded chunks are copied into memory blocks at the running processed count, and a directory
 * entry is listed once that count reaches its end.
 */
#include "PlatformDependent/CommonWebPlugin/CompressedFileStreamMemory.h"

bool CompressedFileStreamMemory::AddFile(const std::string& name, int offset, int end)
{
    return AddCompleteFile(name, offset, end, m_Blocks.GetBlocks(), GetProcessedBytes());
}

void CompressedFileStreamMemory::ProcessDecompressedData(int length)
{
    std::string error;
    if (!m_Blocks.Store(GetTotalSize(), GetProcessedBytes(), GetOutputBuffer(), length, &error))
        SetError(error);
}
