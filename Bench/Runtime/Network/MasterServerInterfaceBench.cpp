// A host list reply of the master server read by the interface beside the table reader alone:
// - BM_HostListReply_Interface: a 78 reply of 100 valid rows through ProcessPacket, which reads
//   the table and makes a host record of each row, with its event.
// - BM_HostListReply_Table: DeserializeTable of the same table bytes.
// Counter hosts: rows per reply.

#include "Bench/Support/BenchmarkMain.h"
#include "Platform/NetKit/TableSerializer.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Misc/ObjectModelInitialization.h"
#include "Runtime/Network/MasterServerInterface.h"

#include <vector>

namespace
{
// Also bounds the generated addresses: the last part runs from 0 to 99 and so stays a valid octet.
constexpr int kHosts = 100;

// The master server's reply: its four columns, the host's eight and the GUID.
std::vector<uint8_t> MakeReply()
{
    NetKit::Table table;
    const char* const names[] = {"Row ID",
                                 "System address",
                                 "Last update",
                                 "Spare",
                                 "NAT",
                                 "Game name",
                                 "Connected players",
                                 "Player limit",
                                 "Password protected",
                                 "IP address",
                                 "Port",
                                 "Comment",
                                 "GUID"};
    // Parallel to the names above: entry i of both arrays describes column i. The count of 13 is
    // repeated in the loop below and in the size of each row, so a new column has to be added in
    // all of these places.
    const NetKit::TableColumnType types[] = {
        NetKit::kNumericColumn, NetKit::kStringColumn,  NetKit::kNumericColumn,
        NetKit::kNumericColumn, NetKit::kNumericColumn, NetKit::kStringColumn,
        NetKit::kNumericColumn, NetKit::kNumericColumn, NetKit::kNumericColumn,
        NetKit::kBinaryColumn,  NetKit::kNumericColumn, NetKit::kStringColumn,
        NetKit::kStringColumn};
    for (int i = 0; i < 13; ++i)
        table.columns.push_back({names[i], types[i]});
    for (int i = 0; i < kHosts; ++i)
    {
        NetKit::TableRow row;
        row.rowID = static_cast<uint32_t>(i + 1);
        // Cells 3, 4 and 8 (spare, NAT and password) are not set below and stay as the resize
        // leaves them.
        row.cells.resize(13);
        row.cells[0].SetNumber(i + 1);
        row.cells[1].SetText("10.0.0." + std::to_string(i) + ":25000");
        row.cells[2].SetNumber(1700000000);
        row.cells[5].SetText("Arena number " + std::to_string(i));
        // Runs from 0 to 7, so no host reaches its limit of 8 players.
        row.cells[6].SetNumber(i % 8);
        row.cells[7].SetNumber(8);
        uint8_t block[32] = {};
        const std::string first = "10.0.0." + std::to_string(i);
        std::copy(first.begin(), first.end(), block);
        std::copy(first.begin(), first.end(), block + 16);
        row.cells[9].SetBytes(block, sizeof(block));
        row.cells[10].SetNumber(25000 + i);
        row.cells[11].SetText("a friendly game");
        // A distinct decimal number per row, from 1000000000 to 1000000099, so no two hosts share
        // a GUID.
        row.cells[12].SetText(std::to_string(1000000000ULL + static_cast<uint64_t>(i)));
        table.rows.push_back(std::move(row));
    }
    NetKit::BitStream stream;
    // The message byte has to come before the table; the table benchmark skips it again by
    // starting at byte 1.
    stream.Write(static_cast<uint8_t>(NetKit::kTableQueryResult));
    NetKit::TableSerializer::SerializeTable(table, stream);
    // The bytes are copied out because the stream ends with this function.
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

// Holds what both benchmarks share. The reply is built first, from kit types alone; the object
// model has to be initialised before the interface can be produced, and the interface is reset and
// awakened before it is registered as the manager.
struct ReplySession
{
    ReplySession()
        : reply(MakeReply())
    {
        InitializeObjectModelClasses();
        InitializeObjectModelHandlers();
        master = static_cast<MasterServerInterface*>(Object::Produce(
            ClassID(MasterServerInterface), 0, kMemBaseObject, kCreateOnMainThread));
        master->Reset();
        master->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        SetManagerPtrInContext(ManagerContext::kMasterServerInterface, master);
    }

    std::vector<uint8_t> reply;
    MasterServerInterface* master = nullptr;
};

ReplySession& GetSession()
{
    static ReplySession session;
    return session;
}

void BM_HostListReply_Interface(benchmark::State& state)
{
    ReplySession& session = GetSession();
    for (auto _ : state)
    {
        // Carries the master server's own ID as the sender and points at the shared reply bytes,
        // so the same reply is delivered on each iteration.
        NetKit::Packet packet{session.master->GetMasterServerID(), NetKit::PeerGUID(),
                              static_cast<uint32_t>(session.reply.size()), session.reply.data()};
        session.master->ProcessPacket(packet);
        benchmark::DoNotOptimize(session.master);
    }
    // The same 100 hosts arrive on each iteration, so the list has to end at 100 however often the
    // reply was processed. Any other size marks the run as an error instead of reporting a time
    // for incomplete work.
    if (session.master->PollHostList().size() != kHosts)
        state.SkipWithError("the interface did not list every host");
    state.counters["hosts"] = kHosts;
}
BENCHMARK(BM_HostListReply_Interface);

void BM_HostListReply_Table(benchmark::State& state)
{
    ReplySession& session = GetSession();
    // Declared outside the loop, so its storage can be reused between iterations. The row check
    // after the loop also catches rows piling up from one pass to the next.
    NetKit::Table table;
    for (auto _ : state)
    {
        // Starts after the message byte and shortens the length by one to match, so the reader
        // gets the table alone.
        NetKit::TableSerializer::DeserializeTable(
            session.reply.data() + 1, static_cast<uint32_t>(session.reply.size() - 1), table);
        benchmark::DoNotOptimize(table);
    }
    if (table.rows.size() != kHosts)
        state.SkipWithError("the table did not read");
    state.counters["hosts"] = kHosts;
}
BENCHMARK(BM_HostListReply_Table);
} // namespace

VEKTU_BENCHMARK_MAIN()
