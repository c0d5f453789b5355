#include "Runtime/Export/WWW.h"

#include "PlatformDependent/zIzedoRadiru/SystemInfo.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Threads/MainThreadReleaseQueue.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace
{
// The signatures of the two stream container kinds, with their terminating NUL.
const char kCompressedSignature[] = "VektuWeb";
const char kUncompressedSignature[] = "VektuRaw";

MainThreadReleaseQueue<WWW> gQueuedReleases;

// Whether the bytes received so far may still be the start of a stream container. Deciding
// "plain" from the first bytes spares a rescan of every byte on every chunk of a long text.
bool MayBeginStreamContainer(const unsigned char* bytes, int size)
{
    for (const char* signature : {kCompressedSignature, kUncompressedSignature})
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

WWW::~WWW() = default;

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
}

int WWW::GetEstimatedDownloadSize()
{
    return 0;
}

void WWW::FeedVektuWebStream(bool)
{
    if (m_HeaderClassified)
        return;
    LockPartialData();
    m_HeaderClassified = !MayBeginStreamContainer(GetPartialData(), GetPartialSize());
    UnlockPartialData();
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
