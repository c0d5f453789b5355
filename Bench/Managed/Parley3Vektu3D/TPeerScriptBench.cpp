// One echo operation with a 64-byte array, sent, answered and dispatched, over loopback TCP
// (TPeerScriptBench.cs):
// - BM_LoopbackRoundTrip_TPeer: a connected TCP transport against the realtime server in this
//   process, which answers as the request's frame arrives.
// - BM_LoopbackRoundTrip_TcpClient: a plain TcpClient with no-delay sending the same frame to a
//   plain echo socket of this program and reading it back.
// The transport adds its framing, the receive thread's frame reading and the hand-over from that
// thread to the game thread.

#include "Bench/Managed/Parley3Vektu3D/ParleyScriptBench.h"
#include "Bench/Support/BenchAssembly.h"

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <thread>

namespace
{
MonoClass* BenchClass()
{
    static MonoClass* klass = FindParleyBenchClass("TPeerBench", kBenchAssembly);
    return klass;
}

// A TCP listener on 127.0.0.1 whose one accepted connection gets every byte back until stopped.
class TcpEchoSocket
{
public:
    TcpEchoSocket()
    {
        m_Listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (m_Listener < 0 ||
            bind(m_Listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            listen(m_Listener, 1) != 0 ||
            getsockname(m_Listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            std::abort();
        m_Port = ntohs(address.sin_port);
        m_Thread = std::thread([this] { Serve(); });
    }
    ~TcpEchoSocket()
    {
        m_Stop = true;
        m_Thread.join();
        close(m_Listener);
    }
    TcpEchoSocket(const TcpEchoSocket&) = delete;
    TcpEchoSocket& operator=(const TcpEchoSocket&) = delete;

    int GetPort() const { return m_Port; }

private:
    void Serve()
    {
        const int client = Accept();
        if (client < 0)
            return;
        const int noDelay = 1;
        setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof(noDelay));
        uint8_t buffer[65536];
        pollfd wait = {client, POLLIN, 0};
        while (!m_Stop)
        {
            if (poll(&wait, 1, 100) <= 0)
                continue;
            const ssize_t received = recv(client, buffer, sizeof(buffer), 0);
            if (received <= 0 ||
                send(client, buffer, static_cast<size_t>(received), MSG_NOSIGNAL) != received)
                break;
        }
        close(client);
    }

    // -1 when stopped before a client came.
    int Accept()
    {
        pollfd wait = {m_Listener, POLLIN, 0};
        while (!m_Stop)
        {
            if (poll(&wait, 1, 100) > 0)
                return accept(m_Listener, nullptr, nullptr);
        }
        return -1;
    }

    int m_Listener = -1;
    int m_Port = 0;
    std::atomic<bool> m_Stop{false};
    std::thread m_Thread;
};

void BM_LoopbackRoundTrip_TPeer(benchmark::State& state)
{
    RunParleyRoundTrips(state, BenchClass(), "RoundTripsThroughPeer");
}

void BM_LoopbackRoundTrip_TcpClient(benchmark::State& state)
{
    RunParleyRoundTrips(state, BenchClass(), "RoundTripsThroughSocket");
}

// Timed by the clock: the plain side's thread sleeps in its receive while the transport's polls
// and yields, so the game thread's processor time would count only the transport's waiting.
BENCHMARK(BM_LoopbackRoundTrip_TPeer)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_LoopbackRoundTrip_TcpClient)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    if (!StartParleyScriptBench(kBenchAssembly) || BenchClass() == nullptr)
        return 1;
    return RunParleyRoundTripPair<TcpEchoSocket>(argc, argv, BenchClass());
}
