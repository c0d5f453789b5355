#include "PlatformDependent/zIzedoRadiru/iPhoneWWW.h"

#include "PlatformDependent/CommonWebPlugin/VektuWebStream.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <strings.h>

namespace
{
const double kBlockingWaitStep = 0.05;

// Sets a header as the phone's request does: a name given again, in any case, replaces the value
// in place.
void SetHeader(platform::URLRequest& request, const std::string& name, const std::string& value)
{
    for (std::pair<std::string, std::string>& header : request.headers)
        if (strcasecmp(header.first.c_str(), name.c_str()) == 0)
        {
            header.second = value;
            return;
        }
    request.headers.emplace_back(name, value);
}

// The headers that frame and address the request belong to the download: a script's length
// shorter than the body would let the rest of the body be read as a request of its own on a
// kept-alive connection.
bool IsFramingHeader(const std::string& name)
{
    for (const char* framing : {"Content-Length", "Transfer-Encoding", "Host"})
        if (strcasecmp(name.c_str(), framing) == 0)
            return true;
    return false;
}
} // namespace

WWW* WWW::Create(const char* url, const void* postData, int postLength, const WWWHeaders& headers,
                 bool, bool cached, int cacheVersion)
{
    return VEKTU_NEW(iPhoneWWW, kMemDefault)(url, postData, postLength, headers, cached,
                                             cacheVersion);
}

iPhoneWWW::iPhoneWWW(const char* url, const void* postData, int postLength,
                     const WWWHeaders& headers, bool cached, int cacheVersion)
    : WWW(cached, cacheVersion)
{
    DoInit(url != nullptr ? url : "", postData, postLength, headers);
}

void iPhoneWWW::DoInit(const char* url, const void* postData, int postLength,
                       const WWWHeaders& headers)
{
    m_Delegate = std::make_unique<ConnectionDelegate>(this);
    m_Url = m_Delegate->ParseUserAndPassword(url);

    platform::URLRequest request;
    request.url = m_Url;
    request.user = m_Delegate->user;
    request.password = m_Delegate->passwd;
    if (postData != nullptr && postLength > 0)
    {
        const unsigned char* body = static_cast<const unsigned char*>(postData);
        request.post = true;
        request.body.assign(body, body + postLength);
        SetHeader(request, "Content-Length", std::to_string(postLength));
        for (const std::pair<const std::string, std::string>& header : headers)
        {
            if (IsFramingHeader(header.first))
            {
                WarningString(Format("WWW: the request header \"%s\" is the download's own; the "
                                     "value given is ignored",
                                     header.first.c_str()));
                continue;
            }
            SetHeader(request, header.first, header.second);
        }
    }
    m_Delegate->connection = platform::URLLoader::Start(request, m_Delegate.get());
}

iPhoneWWW::~iPhoneWWW()
{
    platform::URLLoader::Cancel(m_Delegate->connection);
}

double iPhoneWWW::GetETA()
{
    return m_Delegate->finished ? 0.0 : m_Delegate->eta;
}

void iPhoneWWW::Cancel()
{
    if (m_Delegate->finished)
        return;
    m_Delegate->aborted = true;
    platform::URLLoader::Cancel(m_Delegate->connection);
    // Nothing arrives after the cancel: the download is done here, so that a coroutine waiting
    // on it resumes.
    if (m_Delegate->error == nullptr)
        m_Delegate->SetError(kCancelledError);
}

bool iPhoneWWW::IsDone()
{
    if (m_Delegate->error != nullptr)
        return true;
    VektuWebStream* stream = GetVektuWebStream();
    if (stream == nullptr)
        return m_Delegate->finished;
    if (stream->IsLoadable() || stream->HasError())
        return true;
    if (!m_Delegate->finished || !stream->IsDecompressionFinished())
        return false;
    // Decoding is over: once what it decoded is published, a container that is not loadable now
    // never will be, and the download is done rather than waited for without end.
    stream->UpdateProgress();
    return true;
}

float iPhoneWWW::GetProgress()
{
    if (m_Delegate->estimated_size == 0)
        return 0.0F;
    return static_cast<float>(m_Delegate->size) / static_cast<float>(m_Delegate->estimated_size);
}

// The request moves only when the loader is pumped, and the stream's thread ends only after the
// last byte: both are waited for here. A cancelled request never ends, and the stream of one that
// failed never gets its last byte, so neither is waited for.
void iPhoneWWW::BlockUntilDone()
{
    while (!m_Delegate->finished && !m_Delegate->aborted)
    {
        platform::URLLoader::WaitForActivity(kBlockingWaitStep);
        platform::URLLoader::Pump();
    }
    VektuWebStream* stream = GetVektuWebStream();
    if (stream != nullptr && m_Delegate->finished && m_Delegate->error == nullptr)
        stream->WaitForThreadDecompression();
}

int iPhoneWWW::GetEstimatedDownloadSize()
{
    if (m_Delegate->estimated_size != 0)
        return static_cast<int>(m_Delegate->estimated_size);
    return WWW::GetEstimatedDownloadSize();
}
