#include "PlatformDependent/zIzedoRadiru/iPhoneWWW.h"

#include "Platform/System/URLLoader.h"
#include "PlatformDependent/CommonWebPlugin/FileStream.h"
#include "PlatformDependent/CommonWebPlugin/VektuWebStream.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Core/LoopbackHttp.h"
#include "Tests/Support/Runtime/ScopedAddressSpaceLimit.h"
#include "Tools/LoopbackHttpServer/StandardEndpoints.h"
#include "Tools/StreamContainerWriter/SampleContent.h"
#include "Tools/StreamContainerWriter/StreamContainerWriter.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace
{
using platform::URLLoader;

// Holds the creator's reference on a download for the life of the scope.
class Download
{
public:
    explicit Download(const std::string& url, const std::string* post = nullptr,
                      const WWWHeaders& headers = {}, int postLength = -2)
    {
        const int length =
            postLength != -2 ? postLength : (post != nullptr ? static_cast<int>(post->size()) : -1);
        www = WWW::Create(url.c_str(), post != nullptr ? post->data() : nullptr, length, headers,
                          true, false, 0);
        www->Retain();
    }
    ~Download()
    {
        if (www != nullptr)
            www->Release();
    }
    Download(const Download&) = delete;
    Download& operator=(const Download&) = delete;

    // Pumps as the player's frames do: the URL loader, then the web streams' update.
    bool RunUntil(const std::function<bool()>& condition)
    {
        return PumpURLLoaderUntil(
            [&]
            {
                VektuWebStream::UpdateAllVektuWebStreams();
                return condition();
            });
    }
    bool RunToEnd()
    {
        return RunUntil([this] { return www->IsDone(); });
    }
    std::string Data() const
    {
        return std::string(reinterpret_cast<const char*>(www->GetData()),
                           static_cast<size_t>(www->GetSize()));
    }
    ConnectionDelegate& Record() { return static_cast<iPhoneWWW*>(www)->GetConnectionDelegate(); }
    // Gives up the reference now.
    void Release()
    {
        www->Release();
        www = nullptr;
    }

    WWW* www;
};

class iPhoneWWWTest : public ::testing::Test
{
protected:
    void TearDown() override { EXPECT_EQ(URLLoader::GetConnectionCount(), 0u); }

    LoopbackHttp http;
};

TEST_F(iPhoneWWWTest, APostSendsContentLengthFirstThenTheHeadersInKeyOrder)
{
    const std::string body = "name=vektu&score=12";
    Download download(http.URL("/echo"), &body, {{"Zeta", "z"}, {"Alpha", "a"}, {"Mid", "m"}});
    ASSERT_TRUE(download.RunToEnd());
    const std::string echo = download.Data();
    EXPECT_EQ(echo.rfind("POST /echo HTTP/1.1\r\n", 0), 0u) << echo;
    const size_t length = echo.find("\r\nContent-Length: 19\r\n");
    const size_t alpha = echo.find("\r\nAlpha: a\r\n");
    const size_t mid = echo.find("\r\nMid: m\r\n");
    const size_t zeta = echo.find("\r\nZeta: z\r\n");
    ASSERT_NE(length, std::string::npos) << echo;
    EXPECT_LT(length, alpha);
    EXPECT_LT(alpha, mid);
    EXPECT_LT(mid, zeta);
    EXPECT_NE(zeta, std::string::npos);
    EXPECT_EQ(echo.substr(echo.find("\r\n\r\n") + 4), body);
}

TEST_F(iPhoneWWWTest, AHeaderNamedAgainInAnyCaseReplacesTheValueInPlace)
{
    const std::string body = "abc";
    Download download(http.URL("/echo"), &body, {{"X-A", "1"}, {"X-B", "b"}, {"x-a", "2"}});
    ASSERT_TRUE(download.RunToEnd());
    const std::string echo = download.Data();
    EXPECT_NE(echo.find("\r\nContent-Length: 3\r\nX-A: 2\r\nX-B: b\r\n"), std::string::npos)
        << echo;
    EXPECT_EQ(echo.find("x-a"), std::string::npos) << echo;
}

// A script's shorter length would let the rest of the body be read as another request on the
// kept-alive connection; the body's own length always goes out.
TEST_F(iPhoneWWWTest, AScriptsFramingHeadersAreRefusedWithAWarning)
{
    const std::string body =
        "ab" + std::string("GET /count?path=/echo HTTP/1.1\r\nHost: h\r\n\r\n");
    LogCapture log;
    Download download(http.URL("/echo"), &body,
                      {{"content-length", "2"},
                       {"Host", "elsewhere.example"},
                       {"Transfer-Encoding", "chunked"},
                       {"X-Kept", "1"}});
    ASSERT_TRUE(download.RunToEnd());
    const std::string echo = download.Data();
    EXPECT_NE(echo.find("\r\nContent-Length: " + std::to_string(body.size()) + "\r\nX-Kept: 1\r\n"),
              std::string::npos)
        << echo;
    EXPECT_EQ(echo.find("elsewhere.example"), std::string::npos) << echo;
    EXPECT_EQ(echo.find("chunked"), std::string::npos) << echo;
    EXPECT_EQ(echo.substr(echo.find("\r\n\r\n") + 4), body);
    EXPECT_EQ(http.server.GetRequestCount("/count"), 0);
    for (const char* name : {"content-length", "Host", "Transfer-Encoding"})
        EXPECT_TRUE(log.Contains(std::string("WWW: the request header \"") + name +
                                 "\" is the download's own"))
            << name;
}

TEST_F(iPhoneWWWTest, APostWithoutDataOrOfLengthZeroGoesOutAsAGetWithoutTheHeaders)
{
    const std::string body = "ignored";
    struct Case
    {
        const char* name;
        const std::string* post;
        int length;
    };
    const Case cases[] = {
        {"no data", nullptr, -1},
        {"no data with a length", nullptr, 7},
        {"length 0", &body, 0},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        Download download(http.URL("/echo"), row.post, {{"X-Custom", "1"}}, row.length);
        ASSERT_TRUE(download.RunToEnd());
        const std::string echo = download.Data();
        EXPECT_EQ(echo.rfind("GET /echo HTTP/1.1\r\n", 0), 0u) << echo;
        EXPECT_EQ(echo.find("X-Custom"), std::string::npos) << echo;
        EXPECT_EQ(echo.find("Content-Length"), std::string::npos) << echo;
    }
}

TEST_F(iPhoneWWWTest, HeadersWithLineBreaksEndTheDownloadWithAnErrorUnsent)
{
    const std::string body = "a=1";
    Download download(http.URL("/echo"), &body, {{"X-Split", "a\r\nX-Injected: 1"}});
    ASSERT_TRUE(download.RunToEnd());
    ASSERT_NE(download.www->GetError(), nullptr);
    EXPECT_NE(std::string(download.www->GetError()).find("X-Split"), std::string::npos);
    EXPECT_EQ(http.server.GetRequestCount("/echo"), 0);
}

TEST_F(iPhoneWWWTest, UserInfoLeavesTheURLAndAnswersTheChallenge)
{
    const std::string port = std::to_string(http.server.GetPort());
    struct Case
    {
        std::string url;
        std::string expectedUrl;
        std::string data;
    };
    const Case cases[] = {
        {"http://loopback:secret@127.0.0.1:" + port + "/auth", "http://127.0.0.1:" + port + "/auth",
         "authorized"},
        {"http://loopback:wrong@127.0.0.1:" + port + "/auth", "http://127.0.0.1:" + port + "/auth",
         "not authorized"},
        {"http://127.0.0.1:" + port + "/auth", "http://127.0.0.1:" + port + "/auth",
         "not authorized"},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.url);
        Download download(row.url);
        EXPECT_EQ(download.www->GetUrl(), row.expectedUrl);
        ASSERT_TRUE(download.RunToEnd());
        EXPECT_EQ(download.www->GetError(), nullptr);
        EXPECT_EQ(download.Data(), row.data);
    }
}

TEST_F(iPhoneWWWTest, AnAtSignInTheQueryIsNoUserInfo)
{
    const std::string url = http.URL("/echo?mail=a@b.c&to=x@y.z");
    Download download(url);
    EXPECT_EQ(download.www->GetUrl(), url);
    ASSERT_TRUE(download.RunToEnd());
    EXPECT_EQ(download.Data().rfind("GET /echo?mail=a@b.c&to=x@y.z HTTP/1.1\r\n", 0), 0u);
    EXPECT_EQ(http.server.GetRequests().back().FindHeader("Authorization"), nullptr);
}

TEST_F(iPhoneWWWTest, WithoutALengthProgressStaysZeroToTheEnd)
{
    http.AddFixture("text.txt", std::string(3000, 't'));
    // One long pause after the first chunk: the pumps see the partial data even on a loaded
    // machine, where a few short pauses can all pass between two pumps.
    Download download(http.URL("/drip/text.txt?chunk=500&until=500&pause=250&nolength=1"));
    bool sawData = false;
    ASSERT_TRUE(PumpURLLoaderUntil(
        [&]
        {
            EXPECT_EQ(download.www->GetProgress(), 0.0F);
            sawData = sawData || (download.www->GetSize() > 0 && !download.www->IsDone());
            return download.www->IsDone();
        }));
    EXPECT_TRUE(sawData);
    EXPECT_EQ(download.www->GetProgress(), 0.0F);
    EXPECT_EQ(download.www->GetSize(), 3000);
    EXPECT_EQ(download.www->GetETA(), 0.0);
}

TEST_F(iPhoneWWWTest, ProgressEtaAndUploadProgressFollowTheDownload)
{
    http.AddFixture("blob.bin", std::string(2000, 'b'));
    Download download(http.URL("/drip/blob.bin?chunk=400&pause=20"));
    EXPECT_EQ(download.www->GetUploadProgress(), 0.0F);
    EXPECT_TRUE(std::isinf(download.www->GetETA()));
    ASSERT_TRUE(PumpURLLoaderUntil([&] { return download.www->GetSize() > 0; }));
    if (!download.www->IsDone())
    {
        EXPECT_EQ(download.www->GetUploadProgress(), 1.0F);
        EXPECT_GT(download.www->GetProgress(), 0.0F);
        EXPECT_LT(download.www->GetProgress(), 1.0F);
        const double eta = download.www->GetETA();
        EXPECT_GT(eta, 0.0);
        EXPECT_TRUE(std::isfinite(eta));
    }
    ASSERT_TRUE(download.RunToEnd());
    EXPECT_EQ(download.www->GetProgress(), 1.0F);
    EXPECT_EQ(download.www->GetETA(), 0.0);
    EXPECT_EQ(download.www->GetUploadProgress(), 1.0F);
    EXPECT_EQ(download.www->GetResponseHeaders(), "");
    EXPECT_TRUE(download.www->HasDownloadedOrMayBlock());
}

TEST_F(iPhoneWWWTest, TheBufferGrowsToTheAnnouncedLengthInOneStepOrByHalfItsSizePlusTheChunk)
{
    const uint32_t kAhead = ConnectionDelegate::kMaxGrowthAhead;
    struct Case
    {
        const char* name;
        uint64_t announced;
        std::vector<uint32_t> chunks;
        std::vector<uint32_t> capacities;
    };
    const Case cases[] = {
        {"announced", 10000, {1000, 4000, 5000}, {10000, 10000, 10000}},
        {"unknown", 0, {1000, 1000, 100, 2000}, {1003, 2504, 2504, 5756}},
        {"announced too short", 500, {400, 400}, {500, 1150}},
        {"announced far beyond the body", 2000000000, {1000, 1000}, {1000 + kAhead, 1000 + kAhead}},
        {"announced beyond an int", 4000000000ULL, {1000}, {1003}},
        {"announced beyond 32 bits", 1ULL << 40, {1000}, {1003}},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        // The download's own request is never pumped; the test plays the loader.
        Download download("http://127.0.0.1:1/never");
        ConnectionDelegate& record = download.Record();
        EXPECT_EQ(record.alloc_size, 2u);
        if (row.announced != 0)
            record.DidReceiveResponse(row.announced);
        std::string sent;
        for (size_t i = 0; i < row.chunks.size(); ++i)
        {
            const std::string chunk(row.chunks[i], static_cast<char>('a' + i));
            record.DidReceiveData(chunk.data(), chunk.size());
            sent += chunk;
            EXPECT_EQ(record.alloc_size, row.capacities[i]) << "after chunk " << i;
        }
        EXPECT_EQ(download.Data(), sent);
    }
}

TEST_F(iPhoneWWWTest, AnErrorPageArrivesAsDataWithoutAnError)
{
    Download download(http.URL("/missing"));
    ASSERT_TRUE(download.RunToEnd());
    EXPECT_EQ(download.www->GetError(), nullptr);
    EXPECT_EQ(download.Data(), "no such page: /missing");
}

TEST_F(iPhoneWWWTest, FailuresEndDoneWithAnErrorText)
{
    LoopbackHttpServerOptions tls;
    tls.tls = true;
    LoopbackHttp selfSigned(tls);
    const std::string cases[] = {
        "http://127.0.0.1:" + std::to_string(ClosedLoopbackPort()) + "/refused",
        selfSigned.URL("/echo"),
    };
    for (const std::string& url : cases)
    {
        SCOPED_TRACE(url);
        Download download(url);
        ASSERT_TRUE(download.RunToEnd());
        ASSERT_NE(download.www->GetError(), nullptr);
        EXPECT_GT(strlen(download.www->GetError()), 10u);
        EXPECT_TRUE(download.www->HasDownloadedOrMayBlock());
    }
}

// Nothing arrives after the cancel, so the download is done at once, with its error: whatever
// waits on it is not left waiting for ever.
TEST_F(iPhoneWWWTest, CancelStopsARunningDownloadWithoutAnotherEventAndEndsItCancelled)
{
    http.AddFixture("slow.bin", std::string(5000, 's'));
    Download download(http.URL("/drip/slow.bin?chunk=100&pause=5"));
    ASSERT_TRUE(PumpURLLoaderUntil([&] { return download.www->GetSize() > 0; }));
    download.www->Cancel();
    const int size = download.www->GetSize();
    EXPECT_EQ(URLLoader::GetConnectionCount(), 0u);
    EXPECT_TRUE(download.www->IsDone());
    ASSERT_NE(download.www->GetError(), nullptr);
    EXPECT_STREQ(download.www->GetError(), "cancelled");
    PumpURLLoaderUntil([] { return false; }, 0.05);
    EXPECT_EQ(download.www->GetSize(), size);
    download.www->Cancel();
    EXPECT_STREQ(download.www->GetError(), "cancelled");
}

TEST_F(iPhoneWWWTest, AnErrorTextThatCannotBeCopiedStillEndsTheDownloadInAnError)
{
    Download download(http.URL("/stall"));
    URLLoader::Pump();
    ConnectionDelegate& record = download.Record();
    // Made before the cap: only the delegate's own copy of it has no room.
    const std::string longText(size_t(64) << 20, 'e');
    {
        ScopedAddressSpaceLimit limit(size_t(16) << 20);
        record.DidFailWithError(longText);
    }
    EXPECT_TRUE(download.www->IsDone());
    ASSERT_NE(download.www->GetError(), nullptr);
    EXPECT_STREQ(download.www->GetError(), "WWW: out of memory");
    record.DidFailWithError("a later failure");
    EXPECT_STREQ(download.www->GetError(), "a later failure");
    URLLoader::Cancel(record.connection);
}

TEST_F(iPhoneWWWTest, CancelAfterTheLastByteChangesNothing)
{
    Download download(http.URL("/bytes?size=3000"));
    ASSERT_TRUE(download.RunToEnd());
    download.www->Cancel();
    EXPECT_TRUE(download.www->IsDone());
    EXPECT_EQ(download.www->GetSize(), 3000);
    EXPECT_EQ(download.www->GetError(), nullptr);
    EXPECT_EQ(download.www->GetProgress(), 1.0F);
}

TEST_F(iPhoneWWWTest, TheLastReleaseEndsARunningRequestAtOnce)
{
    Download download(http.URL("/stall"));
    URLLoader::Pump();
    EXPECT_EQ(URLLoader::GetConnectionCount(), 1u);
    download.Release();
    EXPECT_EQ(URLLoader::GetConnectionCount(), 0u);
}

TEST_F(iPhoneWWWTest, AReleaseOffTheMainThreadWaitsForTheMainThread)
{
    Download download(http.URL("/stall"));
    download.www->Retain();
    std::thread finalizer([&] { download.www->Release(); });
    finalizer.join();
    std::thread lastReference([&] { download.www->Release(); });
    lastReference.join();
    download.www = nullptr;
    EXPECT_EQ(URLLoader::GetConnectionCount(), 1u) << "deleted off the main thread";
    WWW::ProcessQueuedReleases();
    EXPECT_EQ(URLLoader::GetConnectionCount(), 0u);
}

TEST_F(iPhoneWWWTest, AReaderThreadSeesWholeBytesWhileTheBufferGrows)
{
    const int kSize = 3 * 1024 * 1024;
    const std::string expected = GeneratedBytes(kSize, false);
    Download download(http.URL("/bytes?size=" + std::to_string(kSize) + "&nolength=1"));
    std::atomic<bool> done{false};
    std::atomic<int> mismatches{0};
    std::atomic<int> reads{0};
    std::thread reader(
        [&]
        {
            while (!done.load())
            {
                download.www->LockPartialData();
                const unsigned char* bytes = download.www->GetPartialData();
                const int size = download.www->GetPartialSize();
                if (memcmp(bytes, expected.data(), static_cast<size_t>(size)) != 0)
                    ++mismatches;
                download.www->UnlockPartialData();
                ++reads;
            }
        });
    const bool ended = download.RunToEnd();
    done.store(true);
    reader.join();
    ASSERT_TRUE(ended);
    EXPECT_EQ(download.Data(), expected);
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_GT(reads.load(), 0);
}
// A container of two levels, the first loadable: a small file, then a large one.
StreamContainerWriter::Container TwoLevelContainer(bool compressed, size_t largeSize)
{
    StreamContainerWriter writer(compressed);
    writer.AddFile("first", SampleContent(3000, 1));
    writer.EndLevel();
    writer.AddFile("second", SampleContent(largeSize, 2));
    writer.EndLevel();
    writer.SetLevelsBeforeLoadable(1);
    return writer.Write();
}

std::string AsText(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

TEST_F(iPhoneWWWTest, AContainerGetsItsStreamAtTheChunkThatCompletesItsHeader)
{
    for (bool compressed : {false, true})
    {
        SCOPED_TRACE(compressed ? "compressed" : "plain payload");
        const StreamContainerWriter::Container container = TwoLevelContainer(compressed, 20000);
        http.AddFixture("bundle", AsText(container.bytes));
        Download download(http.URL("/drip/bundle?chunk=13&pause=10&until=" +
                                   std::to_string(container.headerSize + 13)));
        bool sawPartialHeader = false;
        ASSERT_TRUE(download.RunUntil(
            [&]
            {
                const int size = download.www->GetPartialSize();
                const bool hasStream = download.www->GetVektuWebStream() != nullptr;
                EXPECT_EQ(hasStream, size >= static_cast<int>(container.headerSize)) << size;
                sawPartialHeader =
                    sawPartialHeader || (size > 0 && size < static_cast<int>(container.headerSize));
                return download.www->IsDone();
            }));
        EXPECT_TRUE(sawPartialHeader);
        download.www->BlockUntilDone();
        VektuWebStream* stream = download.www->GetVektuWebStream();
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(stream->GetError(), "");
        ASSERT_NE(stream->GetFileStream(), nullptr);
        EXPECT_EQ(stream->GetFileStream()->GetProcessedBytes(),
                  static_cast<int>(container.decodedPayload.size()))
            << "every byte, those before the stream too, reached it";
        EXPECT_EQ(download.Data(), AsText(container.bytes));
        EXPECT_EQ(download.www->GetEstimatedDownloadSize(),
                  static_cast<int>(container.bytes.size()));
    }
}

TEST_F(iPhoneWWWTest, AContainerDownloadIsDoneOnceItsStreamIsLoadable)
{
    const StreamContainerWriter::Container container = TwoLevelContainer(false, 600000);
    http.AddFixture("bundle", AsText(container.bytes));
    Download download(http.URL("/drip/bundle?chunk=16384&pause=10"));
    ASSERT_TRUE(download.RunToEnd());
    VektuWebStream* stream = download.www->GetVektuWebStream();
    ASSERT_NE(stream, nullptr);
    EXPECT_TRUE(stream->IsLoadable());
    EXPECT_FALSE(download.www->HasDownloadedOrMayBlock()) << "done before the last byte";
    EXPECT_LT(download.www->GetSize(), static_cast<int>(container.bytes.size()));
    download.www->BlockUntilDone();
    EXPECT_TRUE(download.www->HasDownloadedOrMayBlock());
    EXPECT_EQ(download.www->GetSize(), static_cast<int>(container.bytes.size()));
    EXPECT_TRUE(stream->IsDecompressionFinished());
}

TEST_F(iPhoneWWWTest, ABrokenContainerEndsDoneWithTheStreamsError)
{
    StreamContainerWriter writer(true);
    writer.AddFile("only", SampleContent(5000, 3));
    writer.EndLevel();
    writer.GetDamage().breakCodedData = true;
    http.AddFixture("broken", AsText(writer.Write().bytes));
    Download download(http.URL("/files/broken"));
    ASSERT_TRUE(download.RunToEnd());
    download.www->BlockUntilDone();
    VektuWebStream* stream = download.www->GetVektuWebStream();
    ASSERT_NE(stream, nullptr);
    EXPECT_TRUE(stream->HasError());
    EXPECT_NE(stream->GetError(), "");
    EXPECT_EQ(download.www->GetError(), nullptr) << "the stream's error stays the stream's";
}

TEST_F(iPhoneWWWTest, AContainerThatCanNeverBeLoadableIsDoneOnceDecoded)
{
    StreamContainerWriter writer(false);
    writer.AddFile("unlevelled", SampleContent(2000, 4));
    http.AddFixture("levelless", AsText(writer.Write().bytes));
    Download download(http.URL("/files/levelless"));
    ASSERT_TRUE(download.RunToEnd());
    VektuWebStream* stream = download.www->GetVektuWebStream();
    ASSERT_NE(stream, nullptr);
    EXPECT_TRUE(stream->IsDecompressionFinished());
    EXPECT_FALSE(stream->IsLoadable());
    EXPECT_FALSE(stream->HasError());
    EXPECT_TRUE(download.www->HasDownloadedOrMayBlock());
}

TEST_F(iPhoneWWWTest, PlainDataNeverGetsAStream)
{
    const std::string cases[] = {
        "",
        "plain text without a NUL byte",
        "Vektu but then not a signature",
        "VektuRaw but not terminated",
        std::string("VektuRaw\0\0\0", 11),
    };
    for (const std::string& body : cases)
    {
        SCOPED_TRACE(body);
        http.AddFixture("plain", body);
        Download download(http.URL("/drip/plain?chunk=3&pause=0"));
        ASSERT_TRUE(download.RunToEnd());
        EXPECT_EQ(download.www->GetVektuWebStream(), nullptr);
        EXPECT_EQ(download.Data(), body);
        EXPECT_EQ(download.www->GetEstimatedDownloadSize(), static_cast<int>(body.size()));
    }
}
TEST_F(iPhoneWWWTest, BlockUntilDoneReturnsForACancelledOrFailedContainerDownload)
{
    const StreamContainerWriter::Container container = TwoLevelContainer(false, 400000);
    http.AddFixture("bundle", AsText(container.bytes));
    const std::string cut = AsText(container.bytes).substr(0, 200000);
    http.server.Handle("/cut",
                       [cut](const HttpRequest&, HttpReply& reply)
                       {
                           reply.SendHead(200, {{"Content-Length", "400000"}});
                           reply.SendBytes(cut);
                           reply.CloseConnection();
                       });
    for (bool cancelled : {true, false})
    {
        SCOPED_TRACE(cancelled ? "cancelled" : "failed");
        Download download(cancelled ? http.URL("/drip/bundle?chunk=16384&pause=20")
                                    : http.URL("/cut"));
        ASSERT_TRUE(
            download.RunUntil([&] { return download.www->GetVektuWebStream() != nullptr; }));
        if (cancelled)
            download.www->Cancel();
        else
            ASSERT_TRUE(download.RunUntil([&] { return download.www->GetError() != nullptr; }));
        download.www->BlockUntilDone();
        EXPECT_NE(download.www->GetVektuWebStream(), nullptr);
    }
}

TEST_F(iPhoneWWWTest, BlockUntilDonePumpsTheRequestToItsEnd)
{
    Download download(http.URL("/bytes?size=200000"));
    download.www->BlockUntilDone();
    EXPECT_TRUE(download.www->IsDone());
    EXPECT_EQ(download.www->GetSize(), 200000);
}
} // namespace
