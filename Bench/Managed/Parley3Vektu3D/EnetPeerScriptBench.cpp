// One echo operation with a 64-byte array, sent, answered and dispatched, over loopback
// (EnetPeerScriptBench.cs):
// - BM_LoopbackRoundTrip_EnetPeer: a connected UDP transport against the realtime server in this
//   process, which answers as the request arrives.
// - BM_LoopbackRoundTrip_UdpClient: a plain socket sending the same message bytes to a plain echo
//   socket of this program and receiving them back.
// The transport adds its commands, acknowledgements, sequencing and the hand-over from its
// receive thread to the game thread.

#include "Bench/Managed/Parley3Vektu3D/ParleyScriptBench.h"
#include "Bench/Support/BenchAssembly.h"

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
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
    static MonoClass* klass = FindParleyBenchClass("EnetPeerBench", kBenchAssembly);
    return klass;
}

// A UDP socket on 127.0.0.1 that sends every datagram back to its sender until stopped.
class EchoSocket
{
public:
    EchoSocket()
    {
        m_Socket = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (m_Socket < 0 || bind(m_Socket, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            getsockname(m_Socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            std::abort();
        m_Port = ntohs(address.sin_port);
        m_Thread = std::thread([this] { Serve(); });
    }
    ~EchoSocket()
    {
        m_Stop = true;
        m_Thread.join();
        close(m_Socket);
    }
    EchoSocket(const EchoSocket&) = delete;
    EchoSocket& operator=(const EchoSocket&) = delete;

    int GetPort() const { return m_Port; }

private:
    void Serve()
    {
        uint8_t buffer[65536];
        pollfd wait = {m_Socket, POLLIN, 0};
        while (!m_Stop)
        {
            if (poll(&wait, 1, 100) <= 0)
                continue;
            sockaddr_in from = {};
            socklen_t length = sizeof(from);
            const ssize_t received = recvfrom(m_Socket, buffer, sizeof(buffer), 0,
                                              reinterpret_cast<sockaddr*>(&from), &length);
            if (received > 0)
                sendto(m_Socket, buffer, static_cast<size_t>(received), 0,
                       reinterpret_cast<sockaddr*>(&from), length);
        }
    }

    int m_Socket = -1;
    int m_Port = 0;
    std::atomic<bool> m_Stop{false};
    std::thread m_Thread;
};

void BM_LoopbackRoundTrip_EnetPeer(benchmark::State& state)
{
    RunParleyRoundTrips(state, BenchClass(), "RoundTripsThroughPeer");
}

void BM_LoopbackRoundTrip_UdpClient(benchmark::State& state)
{
    RunParleyRoundTrips(state, BenchClass(), "RoundTripsThroughSocket");
}

// Timed by the clock: the plain side's thread sleeps in its receive while the transport's polls
// and yields, so the game thread's processor time would count only the transport's waiting.
BENCHMARK(BM_LoopbackRoundTrip_EnetPeer)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_LoopbackRoundTrip_UdpClient)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    if (!StartParleyScriptBench(kBenchAssembly) || BenchClass() == nullptr)
        return 1;
    return RunParleyRoundTripPair<EchoSocket>(argc, argv, BenchClass());
}
