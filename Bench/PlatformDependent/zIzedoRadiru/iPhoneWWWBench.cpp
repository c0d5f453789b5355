// Downloads from a loopback server in this process, through the engine's download object against
// the transfer library alone, in the same run:
// - 64 MiB of binary bytes through iPhoneWWW, pumped as the player pumps it (the URL loader's pump
//   and the web streams' update once per frame, frames back to back with a wait on the sockets
//   between them, as every blocking wait does), against one plain libcurl transfer of the same URL
//   into a buffer of the right size made for it, as a download must make its own memory. The
//   download's "x_raw" counter is its time over the raw transfer's (goal: at most 1.2). For
//   reference, the raw transfer into one warm buffer kept over all transfers shows what the
//   first touch of fresh memory costs on the machine.
// - 8 MiB of text without a NUL byte, received in 16 KiB chunks, against 8 MiB of binary bytes,
//   both through iPhoneWWW: the container check must not rescan a long text at every chunk. The
//   text's "x_binary" counter is its time over the binary download's (goal: at most 1.1).

#include "Bench/Support/BenchmarkMain.h"
#include "Platform/System/URLLoader.h"
#include "PlatformDependent/CommonWebPlugin/VektuWebStream.h"
#include "Runtime/Export/WWW.h"
#include "Tools/LoopbackHttpServer/LoopbackHttpServer.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <curl/curl.h>
#include <string>
#include <vector>

namespace
{
const size_t kLargeSize = 64 * 1024 * 1024;
const size_t kTextSize = 8 * 1024 * 1024;

LoopbackHttpServer& Server()
{
    static LoopbackHttpServer* server = new LoopbackHttpServer();
    return *server;
}

std::string BytesURL(size_t size, const char* kind)
{
    return Server().URL("/bytes?size=" + std::to_string(size) + "&kind=" + kind);
}

// Seconds per iteration of each finished benchmark, by name, for the ratios.
double& SecondsPerIteration(const std::string& name)
{
    static std::vector<std::pair<std::string, double>> times;
    for (auto& entry : times)
        if (entry.first == name)
            return entry.second;
    times.emplace_back(name, 0.0);
    return times.back().second;
}

class IterationTimer
{
public:
    IterationTimer()
        : m_Start(std::chrono::steady_clock::now())
    {
    }
    double SecondsPer(benchmark::State& state) const
    {
        const std::chrono::duration<double> total = std::chrono::steady_clock::now() - m_Start;
        return total.count() / static_cast<double>(state.iterations());
    }

private:
    std::chrono::steady_clock::time_point m_Start;
};

// One download through the engine, frame after frame, until it is done; its size.
int DownloadAsThePlayerDoes(const std::string& url)
{
    WWW* www = WWW::Create(url.c_str(), nullptr, -1, WWWHeaders(), true, false, 0);
    www->Retain();
    for (;;)
    {
        platform::URLLoader::Pump();
        VektuWebStream::UpdateAllVektuWebStreams();
        if (www->IsDone())
            break;
        platform::URLLoader::WaitForActivity(1.0 / 60.0);
    }
    const int size = www->GetSize();
    www->Release();
    return size;
}

// Memory of the C heap, as the download's own buffer.
struct RawBuffer
{
    char* bytes = nullptr;
    size_t capacity = 0;
    size_t size = 0;
};

size_t WriteIntoBuffer(char* data, size_t size, size_t count, void* user)
{
    RawBuffer& buffer = *static_cast<RawBuffer*>(user);
    const size_t length = size * count;
    if (buffer.size + length > buffer.capacity)
        return 0;
    memcpy(buffer.bytes + buffer.size, data, length);
    buffer.size += length;
    return length;
}

// The transfer into the buffer; false when it failed or came short.
bool RawTransfer(CURL* easy, RawBuffer& buffer)
{
    buffer.size = 0;
    return curl_easy_perform(easy) == CURLE_OK && buffer.size == buffer.capacity;
}

CURL* RawHandle(const std::string& url, RawBuffer& buffer)
{
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteIntoBuffer);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &buffer);
    return easy;
}

void RawTransfer64MiB(benchmark::State& state)
{
    RawBuffer buffer;
    CURL* easy = RawHandle(BytesURL(kLargeSize, "binary"), buffer);
    const IterationTimer timer;
    for (auto _ : state)
    {
        // Untouched: the transfer is the first to write the memory.
        buffer.bytes = static_cast<char*>(malloc(kLargeSize));
        buffer.capacity = kLargeSize;
        if (!RawTransfer(easy, buffer))
            state.SkipWithError("the raw transfer failed");
        free(buffer.bytes);
    }
    SecondsPerIteration("raw") = timer.SecondsPer(state);
    curl_easy_cleanup(easy);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kLargeSize));
}

void RawTransfer64MiBIntoAWarmBuffer(benchmark::State& state)
{
    RawBuffer buffer;
    buffer.bytes = static_cast<char*>(malloc(kLargeSize));
    buffer.capacity = kLargeSize;
    memset(buffer.bytes, 0, kLargeSize);
    CURL* easy = RawHandle(BytesURL(kLargeSize, "binary"), buffer);
    for (auto _ : state)
        if (!RawTransfer(easy, buffer))
            state.SkipWithError("the raw transfer failed");
    curl_easy_cleanup(easy);
    free(buffer.bytes);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kLargeSize));
}

void iPhoneWWW64MiB(benchmark::State& state)
{
    const std::string url = BytesURL(kLargeSize, "binary");
    const IterationTimer timer;
    for (auto _ : state)
        if (DownloadAsThePlayerDoes(url) != static_cast<int>(kLargeSize))
            state.SkipWithError("the download failed");
    const double seconds = timer.SecondsPer(state);
    state.counters["x_raw"] = seconds / SecondsPerIteration("raw");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kLargeSize));
}

void Download8MiB(benchmark::State& state, const char* kind)
{
    const std::string url = BytesURL(kTextSize, kind);
    const IterationTimer timer;
    for (auto _ : state)
        if (DownloadAsThePlayerDoes(url) != static_cast<int>(kTextSize))
            state.SkipWithError("the download failed");
    const double seconds = timer.SecondsPer(state);
    SecondsPerIteration(kind) = seconds;
    if (strcmp(kind, "text") == 0)
        state.counters["x_binary"] = seconds / SecondsPerIteration("binary");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kTextSize));
}

void iPhoneWWWBinary8MiB(benchmark::State& state)
{
    Download8MiB(state, "binary");
}

void iPhoneWWWText8MiB(benchmark::State& state)
{
    Download8MiB(state, "text");
}
} // namespace

BENCHMARK(RawTransfer64MiB)
    ->Name("BM_Download64MiB_RawTransfer")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(RawTransfer64MiBIntoAWarmBuffer)
    ->Name("BM_Download64MiB_RawTransferIntoAWarmBuffer")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(iPhoneWWW64MiB)
    ->Name("BM_Download64MiB_WWW")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(iPhoneWWWBinary8MiB)
    ->Name("BM_Download8MiB_Binary")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(iPhoneWWWText8MiB)
    ->Name("BM_Download8MiB_Text")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    SendEngineLogToStandardError();
    // Loopback only, whatever proxy the machine has.
    setenv("no_proxy", "127.0.0.1", 1);
    setenv("NO_PROXY", "127.0.0.1", 1);
    // The server makes each body once; do it before anything is timed.
    for (const char* kind : {"binary", "text"})
        DownloadAsThePlayerDoes(BytesURL(kind[0] == 't' ? kTextSize : kLargeSize, kind));
    DownloadAsThePlayerDoes(BytesURL(kTextSize, "binary"));
    return RunBenchmarks(argc, argv) ? 0 : 1;
}
