#pragma once

#include "Runtime/Allocator/MemLabelId.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"

#include <map>
#include <string>

class AudioClip;
class Object;
class VektuWebStream;

// Extra request headers by name, sent in name order.
typedef std::map<std::string, std::string> WWWHeaders;

// The engine's download object: one request for a URL, with an optional POST body and headers,
// whose received bytes, progress, time left, error text and response headers can be read while
// it runs and after it ends. It is shared by reference count (the script object, a waiting
// coroutine, a streamed audio clip or a cached download each hold one); the creator retains it
// first, and the last Release deletes it, always on the main thread: a release on another thread
// (the script runtime's finalizer) is queued for the main thread's next frame. Bytes that begin
// with a stream container are fed to a web stream as they arrive, so that a bundle decodes while
// it downloads. Failures are kept as the error text, never logged.
class WWW
{
public:
    typedef void CallWhenDoneCallback(Object* object, void* userData);
    typedef void CleanupCallback(void* userData);

    enum Type
    {
        kTypePlatform = 1,
        kTypeCached = 2,
    };

    // The error of a download cancelled before its end.
    static constexpr const char* kCancelledError = "cancelled";

    // A new platform download with no reference yet. A POST length of -1 (or no data, or a length
    // of 0) makes a GET. The policy flag is passed as true by every caller and not used here.
    static WWW* Create(const char* url, const void* postData, int postLength,
                       const WWWHeaders& headers, bool policyChecked, bool cached,
                       int cacheVersion);

    WWW(const WWW&) = delete;
    WWW& operator=(const WWW&) = delete;

    virtual void Retain();
    // Deletes the download when the count drops to 0 or below; off the main thread the release
    // waits for ProcessQueuedReleases.
    virtual void Release();

    virtual const unsigned char* GetData() = 0;
    virtual const unsigned char* GetPartialData() = 0;
    virtual int GetSize() = 0;
    virtual int GetPartialSize() = 0;
    // Seconds left; never NaN.
    virtual double GetETA() = 0;
    // Bracket every read of partial data that may race with the download's growing buffer.
    virtual void LockPartialData() = 0;
    virtual void UnlockPartialData() = 0;
    virtual void Cancel() = 0;
    virtual bool IsDone() = 0;
    virtual float GetProgress() = 0;
    virtual float GetUploadProgress() = 0;
    // Null while there is no error.
    virtual const char* GetError() = 0;
    virtual void SetError(const std::string&) {}
    virtual const char* GetUrl() = 0;
    virtual std::string GetResponseHeaders() { return m_ResponseHeaders; }
    // Whether the data may be read now.
    virtual bool HasDownloadedOrMayBlock() = 0;
    virtual void BlockUntilDone() = 0;
    // 1: access allowed.
    virtual int GetSecurityPolicy() { return 1; }
    virtual int GetType() = 0;
    virtual VektuWebStream* GetVektuWebStream() { return m_VektuWebStream; }
    // Also the priority of the web stream's decompression thread.
    virtual void SetThreadPriority(ThreadPriority priority);
    ThreadPriority GetThreadPriority() const { return m_ThreadPriority; }
    // The container's complete size once its header is known, else 0.
    virtual int GetEstimatedDownloadSize();

    // Called by the platform download after every received chunk and once at the end: decides
    // whether the bytes are a stream container (plain as soon as the first bytes cannot begin
    // one) and feeds the web stream the bytes it has not had yet.
    void FeedVektuWebStream(bool downloadComplete);

    // Runs the callback with the object and the user data once the download is done, in an
    // after-update pass of a later frame (never at once), exactly once; holds a reference until
    // then. Cancelling the delayed call, or the object's destruction, runs the clean-up instead.
    void CallWhenDone(CallWhenDoneCallback* callback, Object* object, void* userData,
                      CleanupCallback* cleanup);

    // Seconds left at the mean rate since the start: 0 when nothing is left (or the total is
    // unknown), infinite while bytes are expected and none has arrived.
    static float CalculateEta(int downloaded, int expected, double startTime);

    // Gives up the references that other threads released; main thread, once per frame.
    static void ProcessQueuedReleases();

    bool IsCached() const { return m_Cached; }
    int GetCacheVersion() const { return m_CacheVersion; }
    void SetCacheVersion(int version) { m_CacheVersion = version; }
    // The streamed audio clip that reads from this download; set by the audio code, not owned.
    AudioClip* GetAudioClip() const { return m_AudioClip; }
    void SetAudioClip(AudioClip* clip) { m_AudioClip = clip; }

protected:
    WWW(bool cached, int cacheVersion);
    // Only Release deletes a download.
    virtual ~WWW();

private:
    template <class T>
    friend void delete_internal(T* object, MemLabelId label);

    void ClassifyStreamHeader();
    void CreateVektuWebStream();

    VektuWebStream* m_VektuWebStream = nullptr;
    bool m_HeaderClassified = false;
    int m_BytesFed = 0;
    // How many bytes the last unfinished header check read.
    int m_BytesClassified = 0;
    AudioClip* m_AudioClip = nullptr;
    bool m_Cached;
    int m_CacheVersion;
    ThreadPriority m_ThreadPriority = kNormalPriority;
    std::string m_ResponseHeaders;
    Mutex::RefCounter m_RefCount;
};
