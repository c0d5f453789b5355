#include "Platform/System/URLLoader.h"
#include "PlatformDependent/CommonWebPlugin/VektuWebStream.h"
#include "Runtime/Export/WWW.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tools/LoopbackHttpServer/LoopbackHttpServer.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

// One input is one raw HTTP reply: status line, headers and body, chunked or not. A loopback
// listener in this process answers every request with exactly those bytes and closes the
// connection; a download runs against it through the real URL loader, pumped as the player's
// frames pump it, until it is done or a short bound has passed, and its bytes and state are read
// as a script would read them. Every host and port connects to the listener, so redirects in a
// reply come back to it and never leave the machine. Nothing may crash, hang or allocate beyond
// what the reply could justify.

namespace
{
const double kBoundSeconds = 2.0;

class ReplyServer
{
public:
    ReplyServer()
        : m_Server(Options())
    {
        m_Server.Handle("/",
                        [this](const HttpRequest&, HttpReply& reply)
                        {
                            reply.SendBytes(Current());
                            reply.CloseConnection();
                        });
        platform::URLLoader::SetConnectEveryHostToForTesting("127.0.0.1:" +
                                                             std::to_string(m_Server.GetPort()));
    }

    void SetReply(const uint8_t* data, size_t size)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Reply.assign(reinterpret_cast<const char*>(data), size);
    }

private:
    static LoopbackHttpServerOptions Options()
    {
        LoopbackHttpServerOptions options;
        options.standardEndpoints = false;
        return options;
    }
    std::string Current()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Reply;
    }

    LoopbackHttpServer m_Server;
    std::mutex m_Mutex;
    std::string m_Reply;
};

// Reads what a script reads of a download, so that every byte of the buffer is touched.
unsigned ReadLikeAScript(WWW& www)
{
    unsigned sum = static_cast<unsigned>(www.GetProgress() * 1000.0F) + (www.IsDone() ? 1 : 0);
    sum += static_cast<unsigned>(www.GetUploadProgress()) + (www.GetError() != nullptr ? 1 : 0);
    www.LockPartialData();
    const unsigned char* bytes = www.GetPartialData();
    for (int i = 0; i < www.GetPartialSize(); ++i)
        sum += bytes[i];
    www.UnlockPartialData();
    return sum;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The download layer's messages are expected; keep them off the fuzzer's output.
    static FILE* quiet = fopen("/dev/null", "w");
    gConsoleFile = quiet;
    static ReplyServer* server = new ReplyServer();
    server->SetReply(data, size);

    WWW* www = WWW::Create("http://fuzz.invalid/reply", nullptr, -1, WWWHeaders(), true, false, 0);
    www->Retain();
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(kBoundSeconds);
    volatile unsigned sink = 0;
    for (;;)
    {
        platform::URLLoader::Pump();
        VektuWebStream::UpdateAllVektuWebStreams();
        sink = sink + ReadLikeAScript(*www);
        if (www->IsDone() || std::chrono::steady_clock::now() > deadline)
            break;
        platform::URLLoader::WaitForActivity(0.01);
    }
    www->BlockUntilDone();
    sink = sink + ReadLikeAScript(*www);
    www->Release();
    WWW::ProcessQueuedReleases();
    return 0;
}
