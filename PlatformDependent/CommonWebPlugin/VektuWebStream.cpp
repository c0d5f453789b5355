/*
 * Downloaded bytes pass through a queue of pooled buffers to one decompression thread per stream.
 * That thread parses the container header, creates the file stream that suits it (compressed or
 * plain, in memory or in the disk cache) and feeds it the payload. m_BufferMutex guards the queue;
 * atomics publish the header, the file stream and the counters. On the main thread UpdateProgress
 * turns the decoded byte count into complete levels and refreshes the file list. An error ends the
 * thread, and the first one is kept.
 */
#include "PlatformDependent/CommonWebPlugin/VektuWebStream.h"

#include "PlatformDependent/CommonWebPlugin/CacheDownloadBuffers.h"
#include "PlatformDependent/CommonWebPlugin/CachingManager.h"
#include "PlatformDependent/CommonWebPlugin/CompressedFileStreamDiskCache.h"
#include "PlatformDependent/CommonWebPlugin/CompressedFileStreamMemory.h"
#include "PlatformDependent/CommonWebPlugin/UncompressedFileStream.h"
#include "PlatformDependent/CommonWebPlugin/UncompressedFileStreamDiskCache.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <chrono>
#include <cstring>

List<ListNode<VektuWebStream>> gVektuWebStreams;
// Guards the list, the retain counts, the creation of file streams and the progress update.
// UpdateAllVektuWebStreams holds it while UpdateProgress takes it again, so it has to be
// recursive.
Mutex gVektuWebStreamsMutex;

namespace
{
const int kBufferSize = CacheDownloadBuffers::kBufferSize;

// The file list of a memory stream read again; false while its directory cannot be read yet.
bool LoadMemoryStreamFiles(FileStream& fileStream)
{
    // True is passed to LoadFiles so that a directory not yet readable leaves no error behind; the
    // next update tries again.
    switch (fileStream.GetType())
    {
    case FileStream::kCompressedMemory:
        return static_cast<CompressedFileStreamMemory&>(fileStream).LoadFiles(true);
    case FileStream::kUncompressedMemory:
        return static_cast<UncompressedFileStream&>(fileStream).LoadFiles(true);
    default:
        return false;
    }
}

bool IsMemoryStream(const FileStream& fileStream)
{
    return fileStream.GetType() == FileStream::kCompressedMemory ||
           fileStream.GetType() == FileStream::kUncompressedMemory;
}
} // namespace

VektuWebStream::VektuWebStream(const char* cacheURL, int cacheVersion)
    : m_CacheURL(cacheURL != nullptr ? cacheURL : "")
    , m_CacheVersion(cacheVersion)
    , m_ListNode(this)
{
    {
        Mutex::AutoLock lock(gVektuWebStreamsMutex);
        gVektuWebStreams.push_back(m_ListNode);
    }
    // The caching manager is made on first use; here rather than on the decompression thread.
    if (!m_CacheURL.empty())
        GetCachingManager();
    // Started last, as the thread uses this object at once.
    m_DecompressionThread.SetName("WebStream");
    m_DecompressionThread.Run(DecompressionThreadEntry, this);
}

VektuWebStream::~VektuWebStream()
{
    // Out of the list first, so that no update reaches a stream being destroyed; the thread is
    // joined without the list lock, which it may need to create its file stream.
    {
        Mutex::AutoLock lock(gVektuWebStreamsMutex);
        m_ListNode.RemoveFromList();
    }
    {
        // The flag is set under the queue's mutex, so the thread cannot miss the wake-up between
        // testing its condition and going to sleep.
        std::lock_guard<std::mutex> lock(m_BufferMutex);
        m_StopRequested.store(true, std::memory_order_release);
    }
    m_BufferQueued.notify_all();
    // The thread uses the file stream and the queue, so it must have ended before either is freed.
    m_DecompressionThread.WaitForExit(false);
    VEKTU_DELETE(m_FileStream.load(std::memory_order_acquire), kMemFile);
    // After an error or an early stop, buffers that were not decoded are still queued and go back
    // to the pool.
    for (const Buffer& buffer : m_Buffers)
        GetCacheDownloadBuffers().DeallocateBuffer(m_BuffersInUse, buffer.data);
    m_Buffers.clear();
}

void VektuWebStream::Retain()
{
    Mutex::AutoLock lock(gVektuWebStreamsMutex);
    ++m_RetainCount;
}

void VektuWebStream::Release()
{
    bool destroy = false;
    {
        Mutex::AutoLock lock(gVektuWebStreamsMutex);
        // Decided under the lock but carried out after it is released: the destructor joins the
        // decompression thread, which may be waiting for this same lock in CreateCompressedStream.
        destroy = --m_RetainCount <= 0;
    }
    if (destroy)
        VEKTU_DELETE(this, kMemFile);
}

std::string VektuWebStream::GetError() const
{
    // The text is read only when the flag says it is complete, so no lock is taken.
    return HasError() ? m_Error : std::string();
}

bool VektuWebStream::IsInUpdateList() const
{
    Mutex::AutoLock lock(gVektuWebStreamsMutex);
    return m_ListNode.IsInList();
}

void VektuWebStream::SetError(const std::string& error)
{
    if (HasError())
        return;
    // The text must be in place before the flag is set, and is not changed afterwards.
    m_Error = error;
    m_HasError.store(true, std::memory_order_release);
    // A feeder waiting for a buffer now drops its input instead.
    GetCacheDownloadBuffers().WakeWaitingFeeders();
}

// --- feeding -------------------------------------------------------------------------------------

VektuWebStream::Buffer VektuWebStream::TakeBufferToFill()
{
    {
        // A partly filled last buffer is topped up before a new one is used. It is taken out of
        // the queue, so the decompression thread cannot decode it while bytes are being added.
        std::lock_guard<std::mutex> lock(m_BufferMutex);
        if (!m_Buffers.empty() && m_Buffers.back().used < kBufferSize)
        {
            const Buffer last = m_Buffers.back();
            m_Buffers.pop_back();
            return last;
        }
    }
    Buffer buffer;
    // Called without the queue's mutex, because it may wait for a free buffer, and the
    // decompression thread needs that mutex to get on and return one.
    buffer.data = GetCacheDownloadBuffers().AllocateBuffer(m_BuffersInUse, m_HasError);
    return buffer;
}

void VektuWebStream::FeedDownloadData(const unsigned char* data, int size, bool downloadComplete)
{
    while (size > 0)
    {
        Buffer buffer = TakeBufferToFill();
        // No buffer means the rest of the input is dropped. The end of the download is still
        // announced below, so a waiting thread is not left without it.
        if (buffer.data == nullptr)
            break;
        const int count = std::min(kBufferSize - buffer.used, size);
        memcpy(buffer.data + buffer.used, data, static_cast<size_t>(count));
        buffer.used += count;
        data += count;
        size -= count;
        {
            std::lock_guard<std::mutex> lock(m_BufferMutex);
            m_Buffers.push_back(buffer);
        }
        // A partly filled buffer wakes nobody, as it is not decoded until it is full or the
        // download is complete.
        if (buffer.used == kBufferSize)
            m_BufferQueued.notify_all();
    }
    // Announced after the last bytes are queued; RunDecompression relies on that order to know
    // that an empty queue is the end.
    if (downloadComplete)
    {
        {
            std::lock_guard<std::mutex> lock(m_BufferMutex);
            m_DownloadComplete.store(true, std::memory_order_release);
        }
        m_BufferQueued.notify_all();
    }
}

// --- the decompression thread --------------------------------------------------------------------

void* VektuWebStream::DecompressionThreadEntry(void* stream)
{
    static_cast<VektuWebStream*>(stream)->RunDecompression();
    return nullptr;
}

void VektuWebStream::WaitForDecodableBuffer(std::unique_lock<std::mutex>& lock)
{
    // The wait is bounded, and the caller's loop checks everything again whether it ended by a
    // signal or by time.
    const auto poll = std::chrono::duration<double>(CacheDownloadBuffers::kPollSeconds);
    m_BufferQueued.wait_for(lock, poll,
                            [this]
                            {
                                return m_StopRequested.load(std::memory_order_acquire) ||
                                       m_DownloadComplete.load(std::memory_order_acquire) ||
                                       (!m_Buffers.empty() &&
                                        m_Buffers.front().used == kBufferSize);
                            });
}

void VektuWebStream::RunDecompression()
{
    while (!m_StopRequested.load(std::memory_order_acquire))
    {
        // Read before the queue is examined. The feeder sets it after queueing its last buffer, so
        // true together with an empty queue means that no more bytes will come.
        const bool downloadComplete = m_DownloadComplete.load(std::memory_order_acquire);
        std::unique_lock<std::mutex> lock(m_BufferMutex);
        if (m_Buffers.empty() && downloadComplete)
        {
            lock.unlock();
            // Finish runs only for a payload of exactly the right length, so a truncated bundle
            // does not reach the cache.
            if (CheckCompletedStreamForError())
                FinishDecompression();
            return;
        }
        // While the download runs only full buffers are decoded.
        if (m_Buffers.empty() || (!downloadComplete && m_Buffers.front().used < kBufferSize))
        {
            WaitForDecodableBuffer(lock);
            continue;
        }
        // Once taken out, the buffer belongs to this thread, and decoding runs unlocked so that
        // the feeder can go on queueing.
        const Buffer buffer = m_Buffers.front();
        m_Buffers.pop_front();
        lock.unlock();
        const bool decoded = DecompressBuffer(buffer.data, buffer.used);
        // Returned before the result is looked at, so a failed decode does not keep the buffer.
        GetCacheDownloadBuffers().DeallocateBuffer(m_BuffersInUse, buffer.data);
        if (!decoded)
            return;
    }
}

bool VektuWebStream::ParseVektuHeaders(const unsigned char*& data, int& size)
{
    // The header has to be complete in the first buffer, which is either full or all there is of
    // the download. Any other parse result is an error.
    if (ParseStreamHeader(m_Header, data, data + size) != kStreamHeaderParsed)
    {
        SetError("Invalid Vektu Web File (Can't parse header).");
        m_StopRequested.store(true, std::memory_order_release);
        return false;
    }
    // Both are references, so the caller goes on with the payload alone: a header of 60 bytes in a
    // buffer of 1000 leaves 940 to feed.
    data += m_Header.headerSize;
    size -= static_cast<int>(m_Header.headerSize);
    // Set after m_Header is filled, as other methods read its levels once they see this flag.
    m_HeaderParsed.store(true, std::memory_order_release);
    return true;
}

FileStream* VektuWebStream::CreateCompressedStream()
{
    Mutex::AutoLock lock(gVektuWebStreamsMutex);
    const bool cached = !m_CacheURL.empty();
    FileStream* created = nullptr;
    if (m_Header.compressed)
    {
        created = cached ? static_cast<FileStream*>(VEKTU_NEW(CompressedFileStreamDiskCache,
                                                              kMemFile)(m_CacheURL, m_CacheVersion))
                         : VEKTU_NEW(CompressedFileStreamMemory, kMemFile)();
    }
    else
    {
        UncompressedFileStream* plain = cached ? VEKTU_NEW(UncompressedFileStreamDiskCache,
                                                           kMemFile)(m_CacheURL, m_CacheVersion)
                                               : VEKTU_NEW(UncompressedFileStream, kMemFile)();
        // The payload is the container less its header: 5000 less 60 gives 4940. The 64-bit
        // difference goes negative, without wrapping, when the header is larger than the size
        // claimed. The size is set before the stream is published below, so no thread sees it
        // missing.
        plain->SetTotalSize(static_cast<int64_t>(m_Header.completeSize) - m_Header.headerSize);
        created = plain;
    }
    m_FileStream.store(created, std::memory_order_release);
    return created;
}

bool VektuWebStream::DecompressBuffer(const unsigned char* data, int size)
{
    // Runs for the first buffer only; a header that cannot be parsed ends the thread before a file
    // stream exists.
    if (!IsHeaderParsed() && !ParseVektuHeaders(data, size))
        return false;
    FileStream* fileStream = GetFileStream();
    if (fileStream == nullptr)
        fileStream = CreateCompressedStream();
    fileStream->Feed(data, size);
    // Also catches an error the file stream has had since its creation, such as a cache folder
    // that could not be opened.
    if (fileStream->HasError())
    {
        SetError(fileStream->GetError());
        return false;
    }
    // Counts payload bytes as they came, before decoding and without the header, which is what
    // GetProgressForLevel compares with storedEnd.
    m_BytesFed.fetch_add(size, std::memory_order_acq_rel);
    return true;
}

bool VektuWebStream::CheckCompletedStreamForError()
{
    const FileStream* fileStream = GetFileStream();
    // The counts must match exactly: with a size of 4940, both 4900 and a plain payload that
    // overflowed to 5000 fail. There is no file stream when the download brought no bytes at all.
    if (fileStream != nullptr && fileStream->GetProcessedBytes() == fileStream->GetTotalSize())
        return true;
    if (!HasError())
    {
        SetError("Bad file length.");
        m_DecompressionFinished.store(true, std::memory_order_release);
    }
    return false;
}

void VektuWebStream::FinishDecompression()
{
    FileStream* fileStream = GetFileStream();
    // For a cached bundle this moves the folder into the cache and may still fail, so the error is
    // checked again.
    fileStream->Finish();
    if (fileStream->HasError())
        SetError(fileStream->GetError());
    // Set last, after any error from Finish. UpdateProgress waits for it before it reports the
    // levels of a cached bundle.
    m_DecompressionFinished.store(true, std::memory_order_release);
}

// --- progress on the main thread -----------------------------------------------------------------

void VektuWebStream::UpdateAllVektuWebStreams()
{
    Mutex::AutoLock lock(gVektuWebStreamsMutex);
    for (auto it = gVektuWebStreams.begin(); it != gVektuWebStreams.end();)
    {
        VektuWebStream& stream = *it->GetData();
        // Advanced first, because UpdateProgress may take this stream out of the list.
        ++it;
        stream.UpdateProgress();
    }
}

void VektuWebStream::UpdateProgress()
{
    Mutex::AutoLock lock(gVektuWebStreamsMutex);
    FileStream* fileStream = GetFileStream();
    if (HasError() || fileStream == nullptr)
        return;
    // Read before the file list is refreshed, so the refreshed list covers at least the bytes that
    // the levels are judged by.
    const int64_t processed = fileStream->GetProcessedBytes();
    const std::vector<VektuWebStreamHeader::LevelInfo>& levels = m_Header.levels;
    size_t complete = static_cast<size_t>(GetLevelsLoaded());
    // Counting goes on from the levels already reported and stops at the first incomplete one.
    // With ends at 1000, 5000 and 9000 and 6000 bytes processed, two levels are complete.
    while (complete < levels.size() && levels[complete].decodedEnd <= processed)
        ++complete;
    if (complete == static_cast<size_t>(GetLevelsLoaded()))
        return;
    // A level is reported only when its files can be used: a memory stream must have listed them,
    // a cached bundle must be finished. Otherwise m_LevelsLoaded stays as it was and the next
    // update tries again.
    if (IsMemoryStream(*fileStream) ? !LoadMemoryStreamFiles(*fileStream)
                                    : !IsDecompressionFinished())
        return;
    m_LevelsLoaded.store(static_cast<int>(complete), std::memory_order_release);
    m_Loadable.store(complete >= m_Header.levelsBeforeLoadable, std::memory_order_release);
    // With all levels reported there is nothing left to update.
    if (complete == levels.size())
        m_ListNode.RemoveFromList();
}

float VektuWebStream::GetProgressForLevel(int level)
{
    // Counts as no levels until the header is parsed, so m_Header is not read while the other
    // thread fills it, and any index is then out of range.
    const size_t levelCount = IsHeaderParsed() ? m_Header.levels.size() : 0;
    if (level < 0 || static_cast<size_t>(level) >= levelCount)
    {
        ErrorString("GetProgressForLevel level index is out of range");
        return 0.0F;
    }
    if (level < GetLevelsLoaded())
        return 1.0F;
    // A level that needs no stored bytes has them all.
    const uint32_t storedEnd = m_Header.levels[static_cast<size_t>(level)].storedEnd;
    if (storedEnd == 0)
        return 1.0F;
    // With storedEnd 8000 and 2000 bytes fed this gives 0.25. Bytes of later levels push the
    // quotient above 1, hence the clamp.
    const float progress = static_cast<float>(GetBytesFed()) / static_cast<float>(storedEnd);
    return std::clamp(progress, 0.0F, 1.0F);
}

float VektuWebStream::GetProgressUntilLoadable()
{
    if (!IsHeaderParsed())
        return 0.0F;
    // The header holds a count, so the last level needed has that index less one: 3 levels give
    // level 2.
    return GetProgressForLevel(static_cast<int>(m_Header.levelsBeforeLoadable) - 1);
}

void VektuWebStream::WaitForThreadDecompression()
{
    // The thread ends after the whole download, an error or a stop request. A caller that feeds
    // the stream itself must therefore have announced the end of the download first, or this waits
    // on.
    m_DecompressionThread.WaitForExit(false);
    // Brings levels and file list up to date at once, without waiting for the next update of all
    // streams.
    UpdateProgress();
}
