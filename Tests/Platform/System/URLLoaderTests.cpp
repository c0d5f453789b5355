#include "Platform/System/URLLoader.h"
#include "Platform/System/URLUserInfo.h"
#include "Tests/Support/Core/LoopbackHttp.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
using platform::URLConnectionID;
using platform::URLLoader;
using platform::URLRequest;

// Records every event of one request as a line ("response 12", "data", "finish", "fail").
class RecordingDelegate : public platform::URLLoaderDelegate
{
public:
    void DidReceiveResponse(uint64_t expectedLength) override
    {
        events.push_back("response " + std::to_string(expectedLength));
        if (onResponse)
            onResponse();
    }
    void DidReceiveData(const void* bytes, size_t length) override
    {
        if (events.empty() || events.back() != "data")
            events.push_back("data");
        data.append(static_cast<const char*>(bytes), length);
        ++chunks;
        if (onData)
            onData();
    }
    void DidFinishLoading() override
    {
        events.push_back("finish");
        ended = true;
        if (onEnd)
            onEnd();
    }
    void DidFailWithError(const std::string& description) override
    {
        events.push_back("fail");
        error = description;
        ended = true;
        if (onEnd)
            onEnd();
    }

    std::vector<std::string> events;
    std::string data;
    std::string error;
    int chunks = 0;
    bool ended = false;
    std::function<void()> onResponse;
    std::function<void()> onData;
    std::function<void()> onEnd;
};

URLRequest Get(const std::string& url)
{
    URLRequest request;
    request.url = url;
    return request;
}

URLRequest Post(const std::string& url, const std::string& body,
                std::vector<std::pair<std::string, std::string>> headers = {})
{
    URLRequest request = Get(url);
    request.post = true;
    request.body.assign(body.begin(), body.end());
    request.headers = std::move(headers);
    return request;
}

class URLLoaderTest : public ::testing::Test
{
protected:
    // Runs the request to its end; fails the test when it does not end in time.
    void Run(const URLRequest& request, RecordingDelegate& delegate)
    {
        URLLoader::Start(request, &delegate);
        ASSERT_TRUE(PumpURLLoaderUntil([&] { return delegate.ended; }));
    }

    // The echoed head of a request, with its body after the blank line.
    std::string Echo(const URLRequest& request)
    {
        RecordingDelegate delegate;
        Run(request, delegate);
        EXPECT_EQ(delegate.error, "");
        return delegate.data;
    }

    void TearDown() override { EXPECT_EQ(URLLoader::GetConnectionCount(), 0u); }

    LoopbackHttp http;
};

TEST_F(URLLoaderTest, DeliversTheResponseTheDataAndTheFinishInOrder)
{
    const std::string contents(100000, 'x');
    http.AddFixture("big.bin", contents);
    struct Case
    {
        const char* path;
        std::string expectedResponse;
    };
    const Case cases[] = {
        {"/files/big.bin", "response 100000"},
        {"/nolength/big.bin", "response 0"},
        {"/drip/big.bin?chunk=30000&pause=1", "response 100000"},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.path);
        RecordingDelegate delegate;
        Run(Get(http.URL(row.path)), delegate);
        EXPECT_EQ(delegate.events,
                  (std::vector<std::string>{row.expectedResponse, "data", "finish"}));
        EXPECT_EQ(delegate.data, contents);
    }
}

TEST_F(URLLoaderTest, AnEmptyBodyStillHasItsResponseBeforeTheFinish)
{
    RecordingDelegate delegate;
    Run(Get(http.URL("/bytes?size=0")), delegate);
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"response 0", "finish"}));
}

TEST_F(URLLoaderTest, ReportsTheResponseAsSoonAsItsHeadArrives)
{
    RecordingDelegate delegate;
    URLRequest request = Get(http.URL("/stall?head=1"));
    URLConnectionID connection = URLLoader::Start(request, &delegate);
    ASSERT_TRUE(PumpURLLoaderUntil([&] { return !delegate.events.empty(); }));
    EXPECT_EQ(delegate.events, std::vector<std::string>{"response 100"});
    URLLoader::Cancel(connection);
}

TEST_F(URLLoaderTest, APostSendsItsBodyAndItsHeadersInTheOrderGiven)
{
    const std::string echo =
        Echo(Post(http.URL("/echo"), "a=1&b=2",
                  {{"Content-Length", "7"}, {"Zeta", "last"}, {"Alpha", "first"}}));
    EXPECT_EQ(echo.rfind("POST /echo HTTP/1.1\r\n", 0), 0u) << echo;
    const size_t length = echo.find("\r\nContent-Length: 7\r\n");
    const size_t zeta = echo.find("\r\nZeta: last\r\n");
    const size_t alpha = echo.find("\r\nAlpha: first\r\n");
    ASSERT_NE(length, std::string::npos) << echo;
    EXPECT_LT(length, zeta);
    EXPECT_LT(zeta, alpha);
    EXPECT_EQ(echo.find("Expect:"), std::string::npos) << echo;
    EXPECT_EQ(echo.substr(echo.find("\r\n\r\n") + 4), "a=1&b=2");
}

// A shorter length would leave the rest of the body on the kept-alive connection, where the server
// reads it as a request of its own.
TEST_F(URLLoaderTest, TheBodysOwnLengthFramesAPostWhateverTheHeadersSay)
{
    const std::string body =
        "ab" + std::string("GET /count?path=/echo HTTP/1.1\r\nHost: h\r\n\r\n");
    const std::string echo = Echo(Post(http.URL("/echo"), body,
                                       {{"Content-Length", "2"},
                                        {"Transfer-Encoding", "chunked"},
                                        {"Host", "elsewhere.example"},
                                        {"X-Kept", "1"}}));
    EXPECT_NE(echo.find("\r\nContent-Length: " + std::to_string(body.size()) + "\r\nX-Kept: 1\r\n"),
              std::string::npos)
        << echo;
    EXPECT_EQ(echo.find("Transfer-Encoding"), std::string::npos) << echo;
    EXPECT_EQ(echo.find("elsewhere.example"), std::string::npos) << echo;
    EXPECT_EQ(echo.substr(echo.find("\r\n\r\n") + 4), body);
    EXPECT_EQ(http.server.GetRequestCount("/count"), 0);
}

TEST_F(URLLoaderTest, AHeaderWithAnEmptyValueIsSentEmpty)
{
    const std::string echo = Echo(Post(http.URL("/echo"), "x", {{"X-Empty", ""}}));
    EXPECT_NE(echo.find("\r\nX-Empty:"), std::string::npos) << echo;
}

TEST_F(URLLoaderTest, AGetSendsNeitherABodyNorTheHeaders)
{
    URLRequest request = Get(http.URL("/echo"));
    request.headers = {{"X-Custom", "value"}};
    request.body = {'a', 'b'};
    const std::string echo = Echo(request);
    EXPECT_EQ(echo.rfind("GET /echo HTTP/1.1\r\n", 0), 0u) << echo;
    EXPECT_EQ(echo.find("X-Custom"), std::string::npos) << echo;
    EXPECT_EQ(echo.find("Content-Length"), std::string::npos) << echo;
}

TEST_F(URLLoaderTest, RefusesHeadersThatWouldSplitOrBendTheRequest)
{
    const std::pair<std::string, std::string> cases[] = {
        {"X-Value", "a\r\nInjected: yes"},
        {"X-Value", "a\nInjected: yes"},
        {"X-Value", "a\rb"},
        {"X-Name\r\nInjected", "yes"},
        {"X-Name: Injected", "yes"},
        {"X Name", "yes"},
        {"", "no name"},
        {"X-Nul", std::string("a\0b", 3)},
    };
    for (const auto& header : cases)
    {
        SCOPED_TRACE(header.first);
        RecordingDelegate delegate;
        URLLoader::Start(Post(http.URL("/echo"), "body", {header}), &delegate);
        EXPECT_TRUE(delegate.events.empty()) << "events come from a pump, never from Start";
        ASSERT_TRUE(PumpURLLoaderUntil([&] { return delegate.ended; }));
        EXPECT_EQ(delegate.events, std::vector<std::string>{"fail"});
        EXPECT_NE(delegate.error.find("header"), std::string::npos) << delegate.error;
    }
    EXPECT_EQ(http.server.GetRequestCount("/echo"), 0);
}

TEST_F(URLLoaderTest, TheCredentialAnswersTheChallengeOnceAndAWrongOneEndsWithTheChallengeBody)
{
    struct Case
    {
        const char* user;
        const char* password;
        const char* body;
        int requests;
    };
    const Case cases[] = {
        {"loopback", "secret", "authorized", 2},
        {"loopback", "wrong", "not authorized", 2},
        {"", "", "not authorized", 2},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(std::string(row.user) + ":" + row.password);
        LoopbackHttp fresh;
        URLRequest request = Get(fresh.URL("/auth"));
        request.user = row.user;
        request.password = row.password;
        RecordingDelegate delegate;
        Run(request, delegate);
        EXPECT_EQ(delegate.error, "");
        EXPECT_EQ(delegate.data, row.body);
        EXPECT_EQ(fresh.server.GetRequestCount("/auth"), row.requests);
    }
}

TEST_F(URLLoaderTest, TheCredentialNeverFollowsARedirectToAnotherHost)
{
    LoopbackHttp other;
    LoopbackHttpServerOptions options;
    options.redirectBase = other.server.GetBaseURL();
    LoopbackHttp redirecting(options);
    URLRequest request = Get(redirecting.URL("/redirect/auth"));
    request.user = "loopback";
    request.password = "secret";
    RecordingDelegate delegate;
    Run(request, delegate);
    EXPECT_EQ(delegate.data, "not authorized");
    for (const HttpRequest& received : other.server.GetRequests())
        EXPECT_EQ(received.FindHeader("Authorization"), nullptr) << received.head;
    EXPECT_GE(other.server.GetRequestCount("/auth"), 1);
}

TEST_F(URLLoaderTest, FollowsRedirectsUpToTheBound)
{
    RecordingDelegate followed;
    Run(Get(http.URL("/redirect/redirect/redirect/echo")), followed);
    EXPECT_EQ(followed.events.front(), "response " + std::to_string(followed.data.size()));
    EXPECT_EQ(followed.data.rfind("GET /echo HTTP/1.1\r\n", 0), 0u) << followed.data;

    http.server.Handle("/loop",
                       [](const HttpRequest&, HttpReply& reply) {
                           reply.Send(302, "again", {{"Location", "/loop"}});
                       });
    RecordingDelegate looping;
    Run(Get(http.URL("/loop")), looping);
    EXPECT_EQ(looping.events, std::vector<std::string>{"fail"});
    EXPECT_NE(looping.error, "");
    EXPECT_EQ(http.server.GetRequestCount("/loop"), platform::kURLLoaderMaxRedirects + 1);
}

TEST_F(URLLoaderTest, OnlyHttpHttpsAndFileAreLoadedAndRedirectsGoToHttpOrHttpsOnly)
{
    http.AddFixture("local.txt", "local file");
    RecordingDelegate file;
    Run(Get("file://" + http.fixtures.Path() + "/local.txt"), file);
    EXPECT_EQ(file.events, (std::vector<std::string>{"response 10", "data", "finish"}));
    EXPECT_EQ(file.data, "local file");

    const std::string refused[] = {
        "ftp://127.0.0.1:" + std::to_string(http.server.GetPort()) + "/",
        "gopher://127.0.0.1/",
        "no scheme at all",
    };
    for (const std::string& url : refused)
    {
        SCOPED_TRACE(url);
        RecordingDelegate delegate;
        Run(Get(url), delegate);
        EXPECT_EQ(delegate.events, std::vector<std::string>{"fail"});
        EXPECT_NE(delegate.error, "");
    }

    const std::string target = "file://" + http.fixtures.Path() + "/local.txt";
    http.server.Handle("/tofile",
                       [target](const HttpRequest&, HttpReply& reply) {
                           reply.Send(302, "to a file", {{"Location", target}});
                       });
    RecordingDelegate redirected;
    Run(Get(http.URL("/tofile")), redirected);
    EXPECT_EQ(redirected.events, std::vector<std::string>{"fail"});
    EXPECT_EQ(redirected.data, "");
}

TEST_F(URLLoaderTest, AURLThatStillCarriesUserInfoIsRefusedUnsent)
{
    const std::string url =
        "http://loopback:secret@127.0.0.1:" + std::to_string(http.server.GetPort()) + "/echo";
    RecordingDelegate delegate;
    Run(Get(url), delegate);
    EXPECT_EQ(delegate.events, std::vector<std::string>{"fail"});
    EXPECT_EQ(http.server.GetRequestCount("/echo"), 0);
}

TEST_F(URLLoaderTest, AnErrorPageArrivesAsData)
{
    RecordingDelegate delegate;
    Run(Get(http.URL("/missing")), delegate);
    EXPECT_EQ(delegate.events.back(), "finish");
    EXPECT_EQ(delegate.data, "no such page: /missing");
    EXPECT_EQ(delegate.error, "");
}

TEST_F(URLLoaderTest, ConnectionFailuresEndWithAReadableError)
{
    LoopbackHttpServerOptions tls;
    tls.tls = true;
    LoopbackHttp selfSigned(tls);
    const std::string cases[] = {
        "http://127.0.0.1:" + std::to_string(ClosedLoopbackPort()) + "/",
        selfSigned.URL("/echo"),
        http.URL("/overlength?claim=5000&size=100"),
    };
    for (const std::string& url : cases)
    {
        SCOPED_TRACE(url);
        RecordingDelegate delegate;
        Run(Get(url), delegate);
        EXPECT_EQ(delegate.events.back(), "fail");
        EXPECT_GT(delegate.error.size(), 10u) << delegate.error;
    }
    EXPECT_EQ(selfSigned.server.GetRequestCount("/echo"), 0) << "trust is checked before a byte";
}

TEST_F(URLLoaderTest, ProxiesComeFromTheEnvironment)
{
    const std::string proxy = "http://127.0.0.1:" + std::to_string(ClosedLoopbackPort());
    ScopedEnvironment httpProxy("http_proxy", proxy);
    ScopedEnvironment bypassNothing("no_proxy", "example.invalid");
    ScopedEnvironment bypassNothingUpper("NO_PROXY", "example.invalid");
    RecordingDelegate delegate;
    Run(Get(http.URL("/echo")), delegate);
    EXPECT_EQ(delegate.events, std::vector<std::string>{"fail"});
    EXPECT_EQ(http.server.GetRequestCount("/echo"), 0);
}

TEST_F(URLLoaderTest, CancelEndsTheRequestWithoutAnotherEvent)
{
    http.AddFixture("slow.bin", std::string(4000, 's'));
    enum When
    {
        kRightAfterStart,
        kInTheResponse,
        kInTheFirstChunk,
    };
    for (When when : {kRightAfterStart, kInTheResponse, kInTheFirstChunk})
    {
        SCOPED_TRACE(when);
        RecordingDelegate delegate;
        URLConnectionID connection = 0;
        auto cancel = [&] { URLLoader::Cancel(connection); };
        if (when == kInTheResponse)
            delegate.onResponse = cancel;
        if (when == kInTheFirstChunk)
            delegate.onData = cancel;
        connection = URLLoader::Start(Get(http.URL("/drip/slow.bin?chunk=100&pause=2")), &delegate);
        if (when == kRightAfterStart)
            cancel();
        PumpURLLoaderUntil([] { return URLLoader::GetConnectionCount() == 0; });
        const std::vector<std::string> seen = delegate.events;
        PumpURLLoaderUntil([] { return false; }, 0.1);
        EXPECT_EQ(delegate.events, seen);
        EXPECT_FALSE(delegate.ended);
        EXPECT_LE(delegate.chunks, 1);
    }
}

TEST_F(URLLoaderTest, CancelAfterTheEndOrOfAnUnknownRequestDoesNothing)
{
    RecordingDelegate delegate;
    const URLConnectionID connection = URLLoader::Start(Get(http.URL("/echo")), &delegate);
    ASSERT_TRUE(PumpURLLoaderUntil([&] { return delegate.ended; }));
    URLLoader::Cancel(connection);
    URLLoader::Cancel(connection + 1000);
    URLLoader::Pump();
    EXPECT_EQ(delegate.events.back(), "finish");
}

TEST_F(URLLoaderTest, ARequestWithoutAByteForItsIdleTimeFails)
{
    for (const char* path : {"/stall", "/stall?head=1"})
    {
        SCOPED_TRACE(path);
        URLRequest request = Get(http.URL(path));
        request.idleTimeoutSeconds = 0.2;
        RecordingDelegate delegate;
        Run(request, delegate);
        EXPECT_EQ(delegate.events.back(), "fail");
        EXPECT_NE(delegate.error.find("timed out"), std::string::npos) << delegate.error;
    }
}

TEST_F(URLLoaderTest, RequestsRunSideBySideAndEventsMayStartMore)
{
    const int kCount = 6;
    std::vector<RecordingDelegate> delegates(kCount + 1);
    for (int i = 0; i < kCount; ++i)
        URLLoader::Start(Get(http.URL("/bytes?size=" + std::to_string(1000 * (i + 1)))),
                         &delegates[i]);
    delegates[0].onEnd = [&]
    { URLLoader::Start(Get(http.URL("/bytes?size=5")), &delegates[kCount]); };
    ASSERT_TRUE(PumpURLLoaderUntil(
        [&]
        {
            for (const RecordingDelegate& delegate : delegates)
                if (!delegate.ended)
                    return false;
            return true;
        }));
    for (int i = 0; i <= kCount; ++i)
        EXPECT_EQ(delegates[i].data.size(), i < kCount ? 1000u * (i + 1) : 5u);
}

TEST_F(URLLoaderTest, ConnectEveryHostToSendsAnyHostToTheOneListener)
{
    URLLoader::SetConnectEveryHostToForTesting("127.0.0.1:" +
                                               std::to_string(http.server.GetPort()));
    RecordingDelegate delegate;
    Run(Get("http://far-away.example:81/echo"), delegate);
    URLLoader::SetConnectEveryHostToForTesting("");
    EXPECT_NE(delegate.data.find("Host: far-away.example:81"), std::string::npos) << delegate.data;
}

TEST(URLUserInfo, OnlyTheAuthorityHoldsUserInfo)
{
    struct Case
    {
        const char* url;
        const char* withoutUserInfo;
        const char* user;
        const char* password;
        bool hadUserInfo;
    };
    const Case cases[] = {
        {"http://user:pass@host/path", "http://host/path", "user", "pass", true},
        {"https://user@host:8080/a?b=c", "https://host:8080/a?b=c", "user", "", true},
        {"http://:pass@host/", "http://host/", "", "pass", true},
        {"http://us%40er:p%3Aa%2Fss@host/", "http://host/", "us@er", "p:a/ss", true},
        {"http://user:pa:ss@host/", "http://host/", "user", "pa:ss", true},
        {"http://host/register?mail=a@b.c", "http://host/register?mail=a@b.c", "", "", false},
        {"http://host/people/@me", "http://host/people/@me", "", "", false},
        {"http://host/#frag@ment", "http://host/#frag@ment", "", "", false},
        {"http://host", "http://host", "", "", false},
        {"file:///tmp/a@b", "file:///tmp/a@b", "", "", false},
        {"not a url @ all", "not a url @ all", "", "", false},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.url);
        const platform::URLUserInfo split = platform::SplitURLUserInfo(row.url);
        EXPECT_EQ(split.url, row.withoutUserInfo);
        EXPECT_EQ(split.user, row.user);
        EXPECT_EQ(split.password, row.password);
        EXPECT_EQ(split.hadUserInfo, row.hadUserInfo);
    }
}
} // namespace
