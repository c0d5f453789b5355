#pragma once

#include "PlatformDependent/zIzedoRadiru/ConnectionDelegate.h"
#include "Runtime/Export/WWW.h"

#include <memory>
#include <string>

// The platform's download: one request through the system's URL loading (Platform/System's URL
// loader), received by a ConnectionDelegate on the main thread. A user name and password in the
// URL's authority are taken out of the URL and answer its host's challenges. "Content-Length"
// and the extra headers go out only with a POST body; the HTTP status is not examined; the
// response headers text stays empty. With a web stream the download is done once the stream is
// loadable (or has failed). Destroying the download ends its request at once.
class iPhoneWWW : public WWW
{
public:
    iPhoneWWW(const char* url, const void* postData, int postLength, const WWWHeaders& headers,
              bool cached, int cacheVersion);

    const unsigned char* GetData() override { return m_Delegate->data; }
    const unsigned char* GetPartialData() override { return m_Delegate->data; }
    int GetSize() override { return static_cast<int>(m_Delegate->size); }
    int GetPartialSize() override { return static_cast<int>(m_Delegate->size); }
    double GetETA() override;
    void LockPartialData() override { m_PartialDataLock.Lock(); }
    void UnlockPartialData() override { m_PartialDataLock.Unlock(); }
    // Ends a running request at once; after the end it changes nothing.
    void Cancel() override;
    bool IsDone() override;
    float GetProgress() override;
    float GetUploadProgress() override { return m_Delegate->uploadFinished ? 1.0F : 0.0F; }
    const char* GetError() override { return m_Delegate->error; }
    const char* GetUrl() override { return m_Url.c_str(); }
    bool HasDownloadedOrMayBlock() override { return m_Delegate->finished; }
    // Pumps the URL loader until the request has ended, then waits for the web stream's
    // decoding.
    void BlockUntilDone() override;
    int GetType() override { return kTypePlatform; }
    // The announced length when there is one, else the container's complete size.
    int GetEstimatedDownloadSize() override;

    // The record of what has arrived, which receives the request's events.
    ConnectionDelegate& GetConnectionDelegate() { return *m_Delegate; }

protected:
    ~iPhoneWWW() override;

private:
    void DoInit(const char* url, const void* postData, int postLength, const WWWHeaders& headers);

    std::unique_ptr<ConnectionDelegate> m_Delegate;
    std::string m_Url;
    Mutex m_PartialDataLock;
};
