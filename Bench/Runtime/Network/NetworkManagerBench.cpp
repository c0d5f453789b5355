// The network manager's broadcast of a remote call beside the kit's own calls doing the same:
// - BM_BroadcastRPC_Manager: a server's BroadcastRPC of a time-stamped call with 64 bytes of
//   parameters to its 8 players, kit peers of the process that joined with the engine's
//   connection request.
// - BM_BroadcastRPC_Kit: the same 8 calls made one by one with the kit's RPC on the server's
//   peer.
// The players take their packets every 32 broadcasts on both sides. Items are calls sent.

#include "Bench/Support/BenchmarkMain.h"
#include "Bench/Support/NetworkBenchSession.h"

namespace
{
constexpr int kPlayers = kBenchPlayers;
constexpr uint32_t kParameterBytes = 64;
constexpr int kDrainEvery = 32;

// The benchmark's session and the call's parameters, set up once.
struct Session : NetworkBenchSession
{
    Session()
    {
        for (uint32_t i = 0; i < kParameterBytes; ++i)
            parameters.Write(static_cast<uint8_t>(i * 13));
    }

    NetKit::BitStream parameters;
};

Session& GetSession()
{
    static Session session;
    return session;
}

void BM_BroadcastRPC_Manager(benchmark::State& state)
{
    Session& session = GetSession();
    NetworkManager& manager = *session.manager;
    int sent = 0;
    for (auto _ : state)
    {
        const uint64_t now = manager.GetTimestamp();
        benchmark::DoNotOptimize(manager.BroadcastRPC("Bench", &session.parameters,
                                                      NetKit::kHighPriority,
                                                      NetKit::kUnassignedSystemAddress, &now, 0));
        if (++sent % kDrainEvery == 0)
            session.Drain();
    }
    state.SetItemsProcessed(state.iterations() * kPlayers);
    state.counters["players"] = manager.GetConnectionCount();
}
BENCHMARK(BM_BroadcastRPC_Manager);

void BM_BroadcastRPC_Kit(benchmark::State& state)
{
    Session& session = GetSession();
    NetKit::Peer& peer = *session.manager->GetPeer();
    int sent = 0;
    for (auto _ : state)
    {
        const uint64_t now = peer.GetTime();
        for (const NetKit::SystemAddress& address : session.addresses)
            benchmark::DoNotOptimize(peer.RPC("Bench", &session.parameters, NetKit::kHighPriority,
                                              NetKit::kReliableOrdered, 0, address, false, &now));
        if (++sent % kDrainEvery == 0)
            session.Drain();
    }
    state.SetItemsProcessed(state.iterations() * kPlayers);
    state.counters["players"] = kPlayers;
}
BENCHMARK(BM_BroadcastRPC_Kit);
} // namespace

int main(int argc, char** argv)
{
    SendEngineLogToStandardError();
    return RunBenchmarks(argc, argv) ? 0 : 1;
}
