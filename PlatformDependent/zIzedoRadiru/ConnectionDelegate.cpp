#include "PlatformDependent/zIzedoRadiru/ConnectionDelegate.h"

#include "Platform/System/MemoryPrefault.h"
#include "Platform/System/URLUserInfo.h"
#include "PlatformDependent/zIzedoRadiru/SystemInfo.h"
#include "PlatformDependent/zIzedoRadiru/iPhoneWWW.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace
{
const uint32_t kInitialCapacity = 2;
// Sizes are read as int.
const size_t kMaxDownloadSize = static_cast<size_t>(std::numeric_limits<int>::max());
const char kOutOfMemory[] = "WWW: out of memory";
// The error of a download whose own error text could not be copied; never freed.
char gUncopiedError[] = "WWW: out of memory";
} // namespace

ConnectionDelegate::ConnectionDelegate(iPhoneWWW* download)
    : eta(std::numeric_limits<double>::infinity())
    , alloc_size(kInitialCapacity)
    , startTime(GetTimeSinceStartup())
    , www(download)
{
    data = static_cast<unsigned char*>(calloc(alloc_size, 1));
}

ConnectionDelegate::~ConnectionDelegate()
{
    free(data);
    FreeError();
}

std::string ConnectionDelegate::ParseUserAndPassword(const std::string& url)
{
    const platform::URLUserInfo split = platform::SplitURLUserInfo(url);
    user = split.user;
    passwd = split.password;
    return split.url;
}

void ConnectionDelegate::DidReceiveResponse(uint64_t expectedLength)
{
    // A length beyond 32 bits counts as unknown rather than as its low bits.
    if (expectedLength > 0 && expectedLength <= std::numeric_limits<uint32_t>::max())
        estimated_size = static_cast<uint32_t>(expectedLength);
    uploadFinished = true;
}

bool ConnectionDelegate::Grow(size_t length)
{
    const size_t needed = static_cast<size_t>(size) + length;
    if (needed <= alloc_size)
        return true;
    if (needed > kMaxDownloadSize)
        return false;
    const int estimated = www->GetEstimatedDownloadSize();
    size_t capacity;
    if (estimated > 0 && static_cast<size_t>(estimated) >= needed)
        capacity = std::min(static_cast<size_t>(estimated), needed + kMaxGrowthAhead);
    else
        capacity = length + static_cast<size_t>(1.5 * static_cast<double>(alloc_size));
    capacity = std::clamp(capacity, needed, kMaxDownloadSize);
    unsigned char* grown = static_cast<unsigned char*>(realloc(data, capacity));
    if (grown == nullptr)
        return false;
    data = grown;
    alloc_size = static_cast<uint32_t>(capacity);
    // The room is about to be written chunk by chunk: back it with memory in one go.
    platform::PrefaultMemory(data + size, capacity - size);
    return true;
}

void ConnectionDelegate::DidReceiveData(const void* bytes, size_t length)
{
    www->LockPartialData();
    if (!Grow(length))
    {
        www->UnlockPartialData();
        ErrorString(kOutOfMemory);
        // The download ends here, with what it had received, rather than never.
        SetError(kOutOfMemory);
        finished = true;
        platform::URLLoader::Cancel(connection);
        return;
    }
    memcpy(data + size, bytes, length);
    size += static_cast<uint32_t>(length);
    www->UnlockPartialData();
    eta = WWW::CalculateEta(static_cast<int>(size), static_cast<int>(estimated_size), startTime);
    www->FeedVektuWebStream(false);
}

void ConnectionDelegate::DidFinishLoading()
{
    finished = true;
    www->FeedVektuWebStream(true);
}

void ConnectionDelegate::DidFailWithError(const std::string& description)
{
    SetError(description);
    finished = true;
}

void ConnectionDelegate::SetError(const std::string& description)
{
    FreeError();
    error = strdup(description.c_str());
    // Without memory for its text the download still ends in an error, never as a success.
    if (error == nullptr)
        error = gUncopiedError;
}

void ConnectionDelegate::FreeError()
{
    if (error != gUncopiedError)
        free(error);
    error = nullptr;
}
