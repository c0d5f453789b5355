#pragma once

#include "Platform/System/URLLoader.h"

#include <cstdint>
#include <string>

class iPhoneWWW;

// Receives one download's events from the URL loader on the main thread: keeps everything
// received in one growing byte buffer (on the C heap), the announced length, the time left and
// the error text, and passes every chunk on to the download's web stream. The buffer grows in one
// step to the announced (or the container's) size, at most kMaxGrowthAhead beyond the bytes
// received, else by half its size plus the chunk; it moves only under the download's partial-data
// lock, so readers on other threads never see it while it moves.
class ConnectionDelegate : public platform::URLLoaderDelegate
{
public:
    // How far ahead of the received bytes one growth step may allocate, so that an announced
    // length far beyond the body costs memory only as the bytes arrive.
    static const uint32_t kMaxGrowthAhead = 16 * 1024 * 1024;

    explicit ConnectionDelegate(iPhoneWWW* download);
    ~ConnectionDelegate();
    ConnectionDelegate(const ConnectionDelegate&) = delete;
    ConnectionDelegate& operator=(const ConnectionDelegate&) = delete;

    // Keeps the user name and password of the URL's authority, which answer its host's
    // challenges, and returns the URL without them.
    std::string ParseUserAndPassword(const std::string& url);

    void DidReceiveResponse(uint64_t expectedLength) override;
    void DidReceiveData(const void* bytes, size_t length) override;
    void DidFinishLoading() override;
    void DidFailWithError(const std::string& description) override;
    // Keeps a copy of the text as the error; when the copy cannot be made, "WWW: out of memory".
    void SetError(const std::string& description);

    bool finished = false;
    bool uploadFinished = false;
    bool aborted = false;
    unsigned char* data = nullptr;
    // Null until the request fails.
    char* error = nullptr;
    std::string user;
    std::string passwd;
    double eta;
    // The announced length; 0 when unknown.
    uint32_t estimated_size = 0;
    uint32_t alloc_size = 0;
    uint32_t size = 0;
    double startTime;
    iPhoneWWW* www;
    platform::URLConnectionID connection = 0;

private:
    bool Grow(size_t length);
    void FreeError();
};
