/*
 * A plain payload is cut into pieces and passed to the disk-cache writer, with the directory read
 * from the first piece. The base class keeps the counts, and the processed count is the write
 * position. An error at any step stops the feeding and keeps Finish from moving the folder.
 */
#include "PlatformDependent/CommonWebPlugin/UncompressedFileStreamDiskCache.h"

#include <algorithm>

UncompressedFileStreamDiskCache::UncompressedFileStreamDiskCache(const std::string& url,
                                                                 int version)
    : m_Writer(url, version)
{
    // Without a temporary folder the stream starts in error, so Feed does nothing.
    if (!m_Writer.IsOpen())
        SetError(DiskCacheFileWriter::kWriteError);
}

bool UncompressedFileStreamDiskCache::AddFile(const std::string& name, int offset, int end)
{
    return m_Writer.AddEntry(name, offset, end, &m_Files);
}

void UncompressedFileStreamDiskCache::Feed(const unsigned char* data, int length)
{
    // An overflow sets no error on the stream, so the counts are compared as well to stop the
    // loop. An input of 600000 bytes is handled as 262144, 262144 and 75712.
    while (length > 0 && !HasError() && GetProcessedBytes() <= GetTotalSize())
    {
        const int piece = std::min(length, kPieceSize);
        ProcessData(data, piece);
        data += piece;
        length -= piece;
    }
}

void UncompressedFileStreamDiskCache::ProcessData(const unsigned char* data, int length)
{
    if (!m_DirectoryParsed)
    {
        // The directory has to lie wholly within this piece; it is not tried again with more
        // bytes.
        if (!ParseDirectoryHeaders(data, length))
            return;
        m_DirectoryParsed = true;
        if (!m_Writer.ReserveSpace(GetTotalSize()))
        {
            SetError(DiskCacheFileWriter::kNotEnoughSpaceError);
            return;
        }
    }
    // Must precede the write, as an overflowing piece is dropped whole.
    if (CountOverflow(length))
        return;
    std::string error;
    if (!m_Writer.Write(m_Files, GetProcessedBytes(), data, length, &error))
    {
        SetError(error);
        return;
    }
    CountStoredBytes(length);
}

void UncompressedFileStreamDiskCache::Finish()
{
    if (HasError())
        return;
    std::string error;
    if (!m_Writer.MoveIntoCache(m_Files, &error))
        SetError(error);
}
