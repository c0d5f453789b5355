#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

class FileStreamBlocks;

// The payload of one stream container after its header: it is fed in order by the stream's
// decompression thread, decoded when compressed, and its directory names the files it holds,
// which are kept in memory or written into the bundle disk cache. The main thread reads the file
// list, the type and the byte counters. Every failure is reported through the error text, which
// any thread may read; once it is set, feeding does nothing.
class FileStream
{
public:
    // One directory entry: its bytes are [offset, end) of the decoded payload.
    struct Data
    {
        std::string name;
        int end = 0;
        // The memory stream's blocks holding the payload; null for disk-cache streams.
        unsigned char** blocks = nullptr;
        int offset = 0;
    };
    typedef std::vector<Data> Files;

    enum Type
    {
        kCompressedMemory = 0,
        kCompressedDiskCache = 1,
        kUncompressedMemory = 2,
        kUncompressedDiskCache = 3,
    };

    static const char* const kDirectoryError;

    FileStream() = default;
    virtual ~FileStream() = default;
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    // One directory entry, already checked to lie within the payload. False refuses the
    // directory.
    virtual bool AddFile(const std::string& name, int offset, int end) = 0;
    // Once, after the last bytes.
    virtual void Finish() = 0;
    // The next payload bytes.
    virtual void Feed(const unsigned char* data, int length) = 0;
    virtual int GetType() const = 0;
    // The size of the decoded payload.
    virtual int GetTotalSize() const = 0;
    // The decoded payload bytes so far; they are stored before this count grows.
    virtual int GetProcessedBytes() const = 0;

    // Empties the file list and reads the directory at the start of the bytes, handing each
    // entry to AddFile. A directory that does not fit the bytes, an entry that ends before it
    // begins or past the payload, and a refused entry set the directory error and give false.
    bool ParseDirectoryHeaders(const unsigned char* data, int length);

    const Files& GetFiles() const { return m_Files; }
    bool HasError() const { return m_HasError.load(std::memory_order_acquire); }
    std::string GetError() const;

protected:
    // The first error wins; later ones are dropped.
    void SetError(const std::string& error);
    // For the memory variants: the directory read again from the first block, over the bytes
    // stored so far (at most one block), listing every file whose bytes are all stored. With
    // clearError a directory that cannot be read yet leaves the error as it was, so that the
    // next frame retries; the error is never set for a moment and cleared again, as the
    // decompression thread reads it.
    bool LoadFilesFromBlocks(const FileStreamBlocks& blocks, int storedBytes, bool clearError);
    // For the memory variants: lists the file when all of its bytes are stored.
    bool AddCompleteFile(const std::string& name, int offset, int end, unsigned char** blocks,
                         int storedBytes);

    Files m_Files;

private:
    // The directory into the file list; the file list is left empty on failure.
    bool ReadDirectory(const unsigned char* data, int length);
    bool ReadEntry(const unsigned char*& cursor, const unsigned char* end);

    mutable std::mutex m_ErrorMutex;
    std::string m_Error;
    std::atomic<bool> m_HasError{false};
};
