#pragma once

#include "PlatformDependent/CommonWebPlugin/DiskCacheFileWriter.h"
#include "PlatformDependent/CommonWebPlugin/UncompressedFileStream.h"

// A plain payload written straight into the files of a new bundle folder of the disk cache
// (DiskCacheFileWriter), for downloads that are cached. The input is handled in pieces of at
// most kPieceSize bytes; the directory is read from the first piece, before the space for the
// whole payload is reserved; Finish moves the folder into the cache.
class UncompressedFileStreamDiskCache : public UncompressedFileStream
{
public:
    static constexpr int kPieceSize = 0x40000;

    UncompressedFileStreamDiskCache(const std::string& url, int version);

    bool AddFile(const std::string& name, int offset, int end) override;
    void Feed(const unsigned char* data, int length) override;
    void Finish() override;
    int GetType() const override { return kUncompressedDiskCache; }
    const DiskCacheFileWriter& GetWriter() const { return m_Writer; }

private:
    void ProcessData(const unsigned char* data, int length);

    DiskCacheFileWriter m_Writer;
    bool m_DirectoryParsed = false;
};
