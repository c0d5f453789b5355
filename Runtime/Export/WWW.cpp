#include "Runtime/Export/WWW.h"

#include "PlatformDependent/CommonWebPlugin/VektuWebStream.h"
#include "PlatformDependent/CommonWebPlugin/VektuWebStreamHeader.h"
#include "PlatformDependent/zIzedoRadiru/SystemInfo.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Threads/MainThreadReleaseQueue.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace
{
// A header the web stream can read lies within its first download buffer: up to there every
// chunk is checked; beyond it (a signature followed by texts that never end) only once the bytes
// have doubled, so a hostile reply costs linear time, not a scan of everything at every chunk.
const int kWholeHeaderCheckLimit = 0x20000;

MainThreadReleaseQueue<WWW> gQueuedReleases;

// Whether the bytes received so far may still be the start of a stream container. Deciding
// "plain" from the first bytes spares a rescan of every byte on every chunk of a long text.
bool MayBeginStreamContainer(const unsigned char* bytes, int size)
{
    for (const char* signature : {kCompressedStreamSignature, kUncompressedStreamSignature})
    {
        const size_t compared = std::min(static_cast<size_t>(size), strlen(signature) + 1);
        if (memcmp(bytes, signature, compared) == 0)
            return true;
    }
    return false;
}
} // namespace

WWW::WWW(bool cached, int cacheVersion)
    : m_Cached(cached)
    , m_CacheVersion(cacheVersion)
{
}

WWW::~WWW()
{
    // The stream may live on while an asset bundle reads from it.
    if (m_VektuWebStream != nullptr)
        m_VektuWebStream->Release();
}

void WWW::Retain()
{
    m_RefCount.Retain();
}

void WWW::Release()
{
    if (gQueuedReleases.QueueUnlessOnMainThread(this))
        return;
    if (m_RefCount.Release())
        VEKTU_DELETE(this, kMemDefault);
}

void WWW::ProcessQueuedReleases()
{
    gQueuedReleases.ReleaseQueued();
}

void WWW::SetThreadPriority(ThreadPriority priority)
{
    m_ThreadPriority = priority;
    if (m_VektuWebStream != nullptr)
        m_VektuWebStream->SetDecompressionThreadPriority(priority);
}

int WWW::GetEstimatedDownloadSize()
{
    if (m_VektuWebStream == nullptr || !m_VektuWebStream->IsHeaderParsed())
        return 0;
    return static_cast<int>(m_VektuWebStream->GetHeader().completeSize);
}

void WWW::FeedVektuWebStream(bool downloadComplete)
{
    if (!m_HeaderClassified)
        ClassifyStreamHeader();
    if (m_VektuWebStream == nullptr)
        return;
    LockPartialData();
    const int size = GetPartialSize();
    m_VektuWebStream->FeedDownloadData(GetPartialData() + m_BytesFed, size - m_BytesFed,
                                       downloadComplete);
    m_BytesFed = size;
    UnlockPartialData();
}

void WWW::ClassifyStreamHeader()
{
    LockPartialData();
    const unsigned char* bytes = GetPartialData();
    const int size = GetPartialSize();
    if (!MayBeginStreamContainer(bytes, size))
        m_HeaderClassified = true;
    else if (size <= kWholeHeaderCheckLimit || size >= 2 * m_BytesClassified)
    {
        VektuWebStreamHeader header;
        const int result = ParseStreamHeader(header, bytes, bytes + size);
        m_BytesClassified = size;
        if (result == kStreamHeaderParsed)
            CreateVektuWebStream();
        m_HeaderClassified = result != kStreamHeaderIncomplete;
    }
    UnlockPartialData();
}

void WWW::CreateVektuWebStream()
{
    m_VektuWebStream = VEKTU_NEW(VektuWebStream, kMemFile)(m_Cached ? GetUrl() : nullptr,
                                                           m_Cached ? m_CacheVersion : 0);
    m_VektuWebStream->SetDecompressionThreadPriority(m_ThreadPriority);
    m_VektuWebStream->Retain();
}

float WWW::CalculateEta(int downloaded, int expected, double startTime)
{
    const int remaining = std::max(expected - downloaded, 0);
    if (remaining == 0)
        return 0.0F;
    const double elapsed = std::max(GetTimeSinceStartup() - startTime, 0.1);
    const float rate = static_cast<float>(downloaded / elapsed);
    if (rate <= 0.0F)
        return std::numeric_limits<float>::infinity();
    return static_cast<float>(remaining) / rate;
}
