#pragma once

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Export/WWW.h"
#include "Runtime/Threads/Mutex.h"

#include <string>
#include <vector>

// A download whose received bytes, progress and completion the test sets; it counts the locks of
// its partial data so that a test sees every read bracketed.
class FakeDownload : public WWW
{
public:
    // Retained once; the test releases it.
    static FakeDownload* Make(const std::string& url)
    {
        FakeDownload* download = VEKTU_NEW(FakeDownload, kMemDefault)(url);
        download->Retain();
        return download;
    }

    const unsigned char* GetData() override { return received.data(); }
    const unsigned char* GetPartialData() override { return received.data(); }
    int GetSize() override { return static_cast<int>(received.size()); }
    int GetPartialSize() override { return static_cast<int>(received.size()); }
    double GetETA() override { return 0.0; }
    void LockPartialData() override
    {
        m_Mutex.Lock();
        // Both counters change while the mutex is held: here after locking, below before
        // unlocking.
        ++locks;
    }
    void UnlockPartialData() override
    {
        ++unlocks;
        m_Mutex.Unlock();
    }
    void Cancel() override {}
    bool IsDone() override { return done; }
    float GetProgress() override { return progress; }
    float GetUploadProgress() override { return 1.0F; }
    const char* GetError() override { return nullptr; }
    const char* GetUrl() override { return m_Url.c_str(); }
    bool HasDownloadedOrMayBlock() override { return done; }
    void BlockUntilDone() override {}
    int GetType() override { return kTypePlatform; }

    std::vector<unsigned char> received;
    float progress = 0.0F;
    bool done = false;
    int locks = 0;
    int unlocks = 0;

private:
    // Private like the destructor, so that objects come from Make and go through delete_internal,
    // matching the allocation there.
    explicit FakeDownload(const std::string& url)
        : WWW(false, 0)
        , m_Url(url)
    {
    }
    template <class T>
    friend void delete_internal(T* object, MemLabelId label);
    ~FakeDownload() override = default;

    std::string m_Url;
    Mutex m_Mutex;
};
