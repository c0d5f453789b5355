/*
 * Writes the decoded payload to the disk cache piece by piece and moves the files into the cache
 * at the end; the first piece also reserves the space and supplies the directory that must be
 * parsed before anything is written.
 */
#include "PlatformDependent/CommonWebPlugin/CompressedFileStreamDiskCache.h"

CompressedFileStreamDiskCache::CompressedFileStreamDiskCache(const std::string& url, int version)
    : m_Writer(url, version)
{
    if (!m_Writer.IsOpen())
        SetError(DiskCacheFileWriter::kWriteError);
}

bool CompressedFileStreamDiskCache::AddFile(const std::string& name, int offset, int end)
{
    return m_Writer.AddEntry(name, offset, end, &m_Files);
}

void CompressedFileStreamDiskCache::ProcessDecompressedData(int length)
{
    if (!m_DirectoryParsed)
    {
        if (!m_Writer.ReserveSpace(GetTotalSize()))
        {
            SetError(DiskCacheFileWriter::kNotEnoughSpaceError);
            return;
        }
        if (!ParseDirectoryHeaders(GetOutputBuffer(), length))
            return;
        m_DirectoryParsed = true;
    }
    std::string error;
    if (!m_Writer.Write(m_Files, GetProcessedBytes(), GetOutputBuffer(), length, &error))
        SetError(error);
}

void CompressedFileStreamDiskCache::Finish()
{
    if (HasError())
        return;
    std::string error;
    // The move comes before the base class frees its buffers; if it fails, the decoder is left for
    // the destructor to free.
    if (!m_Writer.MoveIntoCache(m_Files, &error))
    {
        SetError(error);
        return;
    }
    CompressedFileStream::Finish();
}
