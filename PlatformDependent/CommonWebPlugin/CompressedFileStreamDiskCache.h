#pragma once

#include "PlatformDependent/CommonWebPlugin/CompressedFileStream.h"
#include "PlatformDependent/CommonWebPlugin/DiskCacheFileWriter.h"

// An LZMA payload decoded straight into the files of a new bundle folder of the disk cache
// (DiskCacheFileWriter), for downloads that are cached. The directory is read from the first
// decoded chunk, after the space for the whole payload is reserved; Finish moves the folder into
// the cache. Nothing is kept in memory but one decoded chunk.
class CompressedFileStreamDiskCache : public CompressedFileStream
{
public:
    CompressedFileStreamDiskCache(const std::string& url, int version);

    bool AddFile(const std::string& name, int offset, int end) override;
    void Finish() override;
    int GetType() const override { return kCompressedDiskCache; }
    const DiskCacheFileWriter& GetWriter() const { return m_Writer; }

protected:
    void ProcessDecompressedData(int length) override;

private:
    DiskCacheFileWriter m_Writer;
    bool m_DirectoryParsed = false;
};
