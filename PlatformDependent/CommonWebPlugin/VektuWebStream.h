#pragma once

#include "PlatformDependent/CommonWebPlugin/VektuWebStreamHeader.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LinkedList.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>

class FileStream;

// The reader of one stream container as it arrives: the feeder (the thread that receives the
// download, or the creator for bytes in memory) appends the bytes to download buffers, the
// stream's own decompression thread parses the header from the first buffer and hands the
// payload to a file stream (kept in memory, or written into the bundle disk cache when a cache
// URL is given), and the main thread publishes once per frame how many leading levels are
// complete and whether the container is loadable. While the download runs only full buffers are
// decoded. The first error ends decoding and is kept as the error text; the stream logs nothing
// but an out-of-range level. Streams are reference counted: made with VEKTU_NEW, the creator
// calls Retain, and the last Release ends the thread and deletes the stream.
class VektuWebStream
{
public:
    // A download buffer of CacheDownloadBuffers and the bytes used in it.
    struct Buffer
    {
        int used = 0;
        unsigned char* data = nullptr;
    };

    // A null or empty cache URL keeps the files in memory. Starts the decompression thread and
    // enters the stream in the update list; the reference count starts at 0.
    VektuWebStream(const char* cacheURL, int cacheVersion);
    VektuWebStream(const VektuWebStream&) = delete;
    VektuWebStream& operator=(const VektuWebStream&) = delete;

    void Retain();
    // Deletes the stream when the count drops to 0 or below.
    void Release();

    // Appends bytes in the order they come. Blocks while the stream holds the most download
    // buffers it may, unless the stream has failed: then the rest of the bytes is dropped.
    void FeedDownloadData(const unsigned char* data, int size, bool downloadComplete);

    // Main thread, once per frame: the progress of every stream in the update list.
    static void UpdateAllVektuWebStreams();
    // Publishes the leading levels whose decoded bytes are complete (for memory streams once
    // their files are listed, for disk-cache streams once decoding has finished). A stream whose
    // levels are all loaded leaves the update list.
    void UpdateProgress();
    // 1 for a loaded level, else the share of its stored bytes fed so far. A level outside the
    // header's levels logs an error and gives 0.
    float GetProgressForLevel(int level);
    // 0 until the header is parsed, then the progress of the last level before loadable.
    float GetProgressUntilLoadable();
    // Waits for the decompression thread to end (the download must be complete), then updates
    // the progress.
    void WaitForThreadDecompression();
    // The scheduling priority of the decompression thread, as the download asks for it.
    void SetDecompressionThreadPriority(ThreadPriority priority)
    {
        m_DecompressionThread.SetPriority(priority);
    }

    // Null until the header has been parsed.
    FileStream* GetFileStream() const { return m_FileStream.load(std::memory_order_acquire); }
    bool IsHeaderParsed() const { return m_HeaderParsed.load(std::memory_order_acquire); }
    // Complete once IsHeaderParsed.
    const VektuWebStreamHeader& GetHeader() const { return m_Header; }
    bool IsLoadable() const { return m_Loadable.load(std::memory_order_acquire); }
    bool IsDecompressionFinished() const
    {
        return m_DecompressionFinished.load(std::memory_order_acquire);
    }
    bool HasError() const { return m_HasError.load(std::memory_order_acquire); }
    // Empty while the stream has no error.
    std::string GetError() const;
    int GetLevelsLoaded() const { return m_LevelsLoaded.load(std::memory_order_acquire); }
    // Payload bytes handed to the file stream so far.
    int GetBytesFed() const { return m_BytesFed.load(std::memory_order_acquire); }
    int GetBuffersInUse() const { return m_BuffersInUse.load(std::memory_order_acquire); }
    bool IsInUpdateList() const;
    const std::string& GetCacheURL() const { return m_CacheURL; }
    int GetCacheVersion() const { return m_CacheVersion; }
    // The asset bundle extracted from this stream (0 until one is).
    int GetAssetBundleID() const { return m_AssetBundleID; }
    void SetAssetBundleID(int instanceID) { m_AssetBundleID = instanceID; }

private:
    // Only Release deletes a stream.
    ~VektuWebStream();
    template <class T>
    friend void delete_internal(T* object, MemLabelId label);

    static void* DecompressionThreadEntry(void* stream);
    void RunDecompression();
    // Waits, bounded by one poll, for a buffer the thread may decode or for the end.
    void WaitForDecodableBuffer(std::unique_lock<std::mutex>& lock);
    bool DecompressBuffer(const unsigned char* data, int size);
    bool ParseVektuHeaders(const unsigned char*& data, int& size);
    FileStream* CreateCompressedStream();
    // True when the file stream has all of its bytes; else "Bad file length.".
    bool CheckCompletedStreamForError();
    void FinishDecompression();
    // Keeps the first error; decoding ends with it.
    void SetError(const std::string& error);
    // The buffer to append to: the last one when it has room, else a new one; an empty buffer
    // when the stream has failed.
    Buffer TakeBufferToFill();

    std::atomic<int> m_BuffersInUse{0};
    std::string m_CacheURL;
    int m_CacheVersion;
    std::atomic<int> m_LevelsLoaded{0};
    // Guarded by gVektuWebStreamsMutex.
    int m_RetainCount = 0;
    std::atomic<int> m_BytesFed{0};
    int m_AssetBundleID = 0;
    std::atomic<bool> m_Loadable{false};
    std::atomic<bool> m_HeaderParsed{false};
    std::atomic<bool> m_StopRequested{false};
    std::atomic<bool> m_DownloadComplete{false};
    std::atomic<bool> m_DecompressionFinished{false};
    std::atomic<bool> m_HasError{false};
    // Written once by the decompression thread before has error is set.
    std::string m_Error;
    // Written by the decompression thread before header parsed is set.
    VektuWebStreamHeader m_Header;
    Thread m_DecompressionThread;
    ListNode<VektuWebStream> m_ListNode;
    std::atomic<FileStream*> m_FileStream{nullptr};
    // The queued buffers, oldest first; the feeder and the thread wake each other through the
    // condition.
    std::mutex m_BufferMutex;
    std::condition_variable m_BufferQueued;
    std::deque<Buffer> m_Buffers;
};

// Every live stream in the update list, and the recursive lock over the list, every stream's
// reference count and the creation of file streams.
extern List<ListNode<VektuWebStream>> gVektuWebStreams;
extern Mutex gVektuWebStreamsMutex;
