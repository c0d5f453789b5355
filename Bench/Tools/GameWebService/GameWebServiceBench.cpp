// A login form posted over one keep-alive libcurl connection, to the game's web service (its form
// reader, the account lookup and the salted hash) beside the same request to a plain handler
// answering a fixed text from the same loopback HTTP server, in the same run. The round trip
// dominates both; goal: the service at most 1.5 times the plain handler.

#include "Bench/Support/BenchmarkMain.h"
#include "Tools/GameWebService/GameWebService.h"
#include "Tools/LoopbackHttpServer/LoopbackHttpServer.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <string>

namespace
{
const char kLoginForm[] = "name=ada&password=ada-secret-1&platform=Phone";
const char kSessionNumber[] = "4772238875614762707";

GameWebFixtures Fixtures()
{
    GameWebFixtures fixtures;
    fixtures.secret = "bench-signing-text";
    for (const char* name : {"bob", "carol", "dave", "ada"})
    {
        GameWebAccount account;
        account.name = name;
        account.salt = "5f1c9a72d3e4b806";
        account.passwordHash = HashGameWebPassword(account.salt, std::string(name) + "-secret-1");
        fixtures.accounts.push_back(account);
    }
    return fixtures;
}

size_t Collect(char* bytes, size_t size, size_t count, void* body)
{
    static_cast<std::string*>(body)->append(bytes, size * count);
    return size * count;
}

// One libcurl handle posting the login form, its connection kept alive between posts.
class LoginClient
{
public:
    explicit LoginClient(const std::string& url)
        : m_Curl(curl_easy_init())
    {
        curl_easy_setopt(m_Curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(m_Curl, CURLOPT_NOPROXY, "*");
        curl_easy_setopt(m_Curl, CURLOPT_POSTFIELDS, kLoginForm);
        curl_easy_setopt(m_Curl, CURLOPT_WRITEFUNCTION, Collect);
        curl_easy_setopt(m_Curl, CURLOPT_WRITEDATA, &m_Body);
    }
    ~LoginClient() { curl_easy_cleanup(m_Curl); }

    // The answer's body; empty when the post failed.
    const std::string& Post()
    {
        m_Body.clear();
        long status = 0;
        if (curl_easy_perform(m_Curl) != CURLE_OK ||
            curl_easy_getinfo(m_Curl, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK || status != 200)
            m_Body.clear();
        return m_Body;
    }

private:
    CURL* m_Curl;
    std::string m_Body;
};

bool IsSessionNumber(const std::string& text)
{
    return !text.empty() && text.size() <= 19 &&
           text.find_first_not_of("0123456789") == std::string::npos;
}

// Both sides check that the first post logs in before timing the rest.
void PostLogins(benchmark::State& state, const std::string& url)
{
    LoginClient client(url);
    if (!IsSessionNumber(client.Post()))
    {
        state.SkipWithError("the first login post got no session number");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(client.Post().size());
}

void BM_Login_GameWebService(benchmark::State& state)
{
    GameWebServiceOptions options;
    options.fixtures = Fixtures();
    GameWebService service(options);
    PostLogins(state, service.GetBaseURL() + "account/login");
}
BENCHMARK(BM_Login_GameWebService);

void BM_Login_PlainHandler(benchmark::State& state)
{
    LoopbackHttpServerOptions options;
    options.standardEndpoints = false;
    options.recordRequests = false;
    LoopbackHttpServer server(options);
    server.Handle(
        "/account/login",
        [](const HttpRequest&, HttpReply& reply) {
            reply.Send(200, kSessionNumber, {{"Content-Type", "text/plain; charset=utf-8"}});
        });
    PostLogins(state, server.URL("/account/login"));
}
BENCHMARK(BM_Login_PlainHandler);
} // namespace

VEKTU_BENCHMARK_MAIN()
