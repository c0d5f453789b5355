// The master server interface against the loopback master server in this process: the host
// registers through the network manager's peer, the interface queries through its own, and the
// wall clock of its throttles is the test's.
#include "Platform/NetKit/NetClock.h"
#include "Platform/NetKit/PeerProtocol.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Tests/Runtime/Network/NetworkManager/NetworkTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tools/NetServices/MasterServerService.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Drives a MasterServerInterface through host registration, row updates, list queries and
// redirection, and checks the rows, events and log lines that result. The fixture joins the
// interface to the network manager and a running service; helpers start a call, then pump frames
// until a recorded message or a service count shows its effect. Two tests skip the network and
// hand hand-made packets straight to ProcessPacket. All share this clock, which moves only when a
// test adds to it, so a throttled step such as a second registration needs the clock moved first.
time_t g_MasterServerNow = 1000000;

time_t MasterServerTestClock()
{
    return g_MasterServerNow;
}

class MasterServerInterfaceTest : public NetworkManagerFixture
{
protected:
    void SetUp() override
    {
        // The base fixture comes first because the steps below and every helper work on top of its
        // manager.
        NetworkManagerFixture::SetUp();
        // The host's addresses, whatever the machine's interfaces.
        setenv("VEKTU_NET_ADDRESSES", "10.0.0.5,192.168.1.7", 1);
        g_MasterServerNow = 1000000;
        // The clock is installed before the interface is created, so no time the interface stores
        // can come from the real clock and be compared with 1000000 later.
        MasterServerInterface::SetWallClockForTests(&MasterServerTestClock);
        master = CreateObjectFromCode<MasterServerInterface>();
        SetManagerPtrInContext(ManagerContext::kMasterServerInterface, master);
        service = StartService(MasterServerService::Options());
        UseService(*service);
    }
    void TearDown() override
    {
        // The context lets go of the interface before it is destroyed, so the base TearDown, which
        // runs afterwards, cannot reach a dead object through it. The real clock returns last,
        // when no interface is left that measured with the test's.
        SetManagerPtrInContext(ManagerContext::kMasterServerInterface, nullptr);
        DestroySingleObject(master);
        NetworkManagerFixture::TearDown();
        MasterServerInterface::SetWallClockForTests(nullptr);
        unsetenv("VEKTU_NET_ADDRESSES");
    }

    static std::unique_ptr<MasterServerService>
    StartService(const MasterServerService::Options& options)
    {
        auto started = std::make_unique<MasterServerService>(options);
        // EXPECT and not ASSERT, since gtest's ASSERT macros need a function returning void. A
        // service that failed to start is therefore still returned, and the test goes on with a
        // recorded failure.
        EXPECT_TRUE(started->Start());
        return started;
    }

    // The service must have been started already, as its port is read here once. Another service,
    // or a restarted one, needs a new call.
    void UseService(const MasterServerService& used)
    {
        NetKit::SystemAddress address;
        address.SetBinaryAddress("127.0.0.1");
        address.port = used.Port();
        master->SetMasterServerID(address);
    }

    // Frames of every manager and the interface until done answers true or the time is up.
    bool Pump(const std::function<bool()>& done, uint32_t timeoutMs = 5000)
    {
        std::vector<NetworkManager*> managers = {manager};
        managers.insert(managers.end(), others.begin(), others.end());
        return PumpUntil(
            managers,
            [&]
            {
                // The interface gets its update inside the condition, before done is asked, so
                // done sees this frame's result. A done that is simply true therefore still gives
                // the interface an update, which is how tests step it without waiting for
                // anything.
                master->NetworkUpdate();
                return done();
            },
            timeoutMs);
    }

    // Compares whole messages, number included, over everything recorded so far. Nothing is
    // removed by counting, so a caller waiting for a new event has to take the count beforehand
    // and wait for a higher one.
    int Count(const std::string& message) const
    {
        return static_cast<int>(std::count(RecordedNetworkMessages().begin(),
                                           RecordedNetworkMessages().end(), message));
    }

    // A server of up to eight players with that many clients joined.
    void StartServerWithClients(int clients)
    {
        const uint16_t port = StartServer();
        // The count waited for below holds only the joined clients, not the host itself. A failing
        // ASSERT leaves just this helper; the calling test continues.
        for (int i = 0; i < clients; ++i)
            ASSERT_EQ(MakeManager().Connect("127.0.0.1", port, 0, ""), 0);
        ASSERT_TRUE(Pump([&] { return manager->GetConnectionCount() == clients; }));
    }

    // The host list of the type, as the interface receives it.
    std::vector<HostData> Query(const std::string& type)
    {
        // The earlier count keeps an old list event from passing as this answer. Use it only for a
        // type the master server knows: an unknown type is answered by a log line without event 4,
        // so the wait would run out and fail.
        const int heard = Count("OnMasterServerEvent 4");
        master->QueryHostList(type);
        EXPECT_TRUE(Pump([&] { return Count("OnMasterServerEvent 4") > heard; }));
        return master->PollHostList();
    }

    void Register(const std::string& name)
    {
        // Event 3 reports a successful registration. A server must be running and
        // kRegisterInterval must have passed on the test clock since the last registration, or the
        // request is refused or ignored and the wait fails.
        const int heard = Count("OnMasterServerEvent 3");
        master->RegisterHost("Demo type", name, "a comment");
        ASSERT_TRUE(Pump([&] { return Count("OnMasterServerEvent 3") > heard; }));
    }

    MasterServerInterface* master = nullptr;
    std::unique_ptr<MasterServerService> service;
};

TEST_F(MasterServerInterfaceTest, AHostRegistersItsRowAndAQueryListsIt)
{
    const struct
    {
        bool dedicated;
        int players;
        // A host that plays counts itself in both numbers. With three clients and eight places, a
        // dedicated server reports 3 of 8 and a playing host 3 + 1 = 4 of 8 + 1 = 9.
        int limit;
    } cases[] = {{true, 3, 8}, {false, 4, 9}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.dedicated ? "dedicated" : "playing host");
        // From the second round on, the server and clients of the round before are still there and
        // have to go first. The list is cleared after the clients are destroyed because Pump runs
        // every manager in it.
        if (manager->IsServer())
            manager->Disconnect(0, true);
        for (NetworkManager* other : others)
            DestroySingleObject(other);
        others.clear();
        // The clock stands still between rounds, so without this step the second registration
        // would fall under the throttle and Register would time out.
        g_MasterServerNow += MasterServerInterface::kRegisterInterval;
        StartServerWithClients(3);
        master->SetDedicatedServer(c.dedicated);
        Register("Arena");
        EXPECT_TRUE(master->IsRegistered());
        EXPECT_NE(master->GetRowID(), -1);
        const std::vector<HostData> hosts = Query("Demo type");
        ASSERT_EQ(hosts.size(), 1U);
        const HostData& host = hosts[0];
        EXPECT_EQ(host.gameType, "Demo type");
        EXPECT_EQ(host.gameName, "Arena");
        EXPECT_EQ(host.comment, "a comment");
        EXPECT_EQ(host.connectedPlayers, c.players);
        EXPECT_EQ(host.playerLimit, c.limit);
        EXPECT_EQ(host.port, manager->GetPort());
        EXPECT_EQ(host.useNat, 0);
        EXPECT_FALSE(host.passwordProtected);
        EXPECT_EQ(host.IP, (std::vector<std::string>{"10.0.0.5", "192.168.1.7"}));
        EXPECT_EQ(host.guid, manager->GetGUID());
    }
    // The manager's disconnect takes the registration away, and the closed connection the row.
    manager->Disconnect(0, true);
    // The registration is gone as soon as Disconnect returns, with no frame in between. The row at
    // the service goes later, once it notices the closed connection, hence the pumping below.
    EXPECT_FALSE(master->IsRegistered());
    EXPECT_TRUE(Pump([&] { return service->RowCount("Demo type") == 0; }));
}

TEST_F(MasterServerInterfaceTest, ARegistrationIsRefusedWithItsEventAndThrottled)
{
    LogCapture log;
    const struct
    {
        const char* type;
        const char* name;
        const char* event;
        const char* error;
    } refused[] = {
        {"", "Arena", "OnMasterServerEvent 0", "Empty game type given during host registration"},
        {"Demo type", "", "OnMasterServerEvent 1",
         "Empty game name given during host registration"},
        {"Demo type", "Arena", "OnMasterServerEvent 2",
         "It's not possible to register a host until it is running."},
    };
    // No server runs yet, so events 0 and 1 in the first two cases show that the empty type and
    // name are checked before the running server. The clock does not move between the three, so a
    // refusal does not hold back the next attempt.
    for (const auto& c : refused)
    {
        master->RegisterHost(c.type, c.name, "");
        EXPECT_EQ(Count(c.event), 1) << c.error;
        EXPECT_TRUE(log.Contains(c.error)) << c.error;
    }
    StartServerWithClients(0);
    g_MasterServerNow += MasterServerInterface::kRegisterInterval;
    master->RegisterHost("Demo type", "Arena", "");
    EXPECT_TRUE(master->IsRegisterPending());
    ASSERT_TRUE(Pump([&] { return Count("OnMasterServerEvent 3") == 1; }));
    // Within two seconds of the last registration a second one is ignored without a word.
    log.Clear();
    master->RegisterHost("Demo type", "Arena again", "");
    EXPECT_EQ(log.Console(), "");
    const int requests = service->Requests();
    // A request sent by mistake needs time to arrive; without the pause the unchanged count would
    // prove little.
    NetKit::Sleep(50);
    EXPECT_TRUE(Pump([] { return true; }));
    EXPECT_EQ(service->Requests(), requests);
    EXPECT_EQ(service->RowCount("Demo type"), 1U);
}

TEST_F(MasterServerInterfaceTest, AHostUpdatesItsRowOnlyWhenItChangedAndItsNameIsLongEnough)
{
    // Both names register, but a one-character name gets no later updates: "Arena" has its row
    // changed when a player joins, "A" keeps the row it registered with.
    for (const char* name : {"Arena", "A"})
    {
        SCOPED_TRACE(name);
        if (manager->IsServer())
            manager->Disconnect(0, true);
        for (NetworkManager* other : others)
            DestroySingleObject(other);
        others.clear();
        g_MasterServerNow += MasterServerInterface::kRegisterInterval;
        StartServerWithClients(1);
        Register(name);
        const int requests = service->Requests();
        // Past the update interval without a change: nothing goes out.
        g_MasterServerNow += MasterServerInterface::kDefaultUpdateRate + 1;
        // The first pump gives the interface its chance to send, the pause lets a request travel,
        // and the second pump handles what came of it before the count is compared.
        Pump([] { return true; });
        NetKit::Sleep(50);
        Pump([] { return true; });
        EXPECT_EQ(service->Requests(), requests);
        // A player joins: one update with one more player, unless the name is one character. A
        // bare peer joins, as a manager of this process would take the registration away.
        RawPeer joining;
        ASSERT_NE(JoinRawClient(joining, static_cast<uint16_t>(manager->GetPort())), nullptr);
        ASSERT_TRUE(Pump([&] { return manager->GetConnectionCount() == 2; }));
        g_MasterServerNow += MasterServerInterface::kDefaultUpdateRate + 1;
        const bool updates = std::string(name).size() > 1;
        // Pump's own result is the check. For "A" it has to run the full 1000 ms and return false,
        // so this round is slow by design. The query comes after it, as it could add a request of
        // its own.
        EXPECT_EQ(Pump([&] { return service->Requests() > requests; }, 1000), updates);
        const std::vector<HostData> hosts = Query("Demo type");
        ASSERT_EQ(hosts.size(), 1U);
        // The host and its first client make 2 at registration; the bare peer makes it 3, which
        // the row shows only if the update went out.
        EXPECT_EQ(hosts[0].connectedPlayers, updates ? 3 : 2);
    }
}

TEST_F(MasterServerInterfaceTest, AHostListAnswersOneEventPerValidRow)
{
    LogCapture log;
    // The names c0 to c12 mean nothing to the interface, which still reads the rows, so it goes by
    // position. The types set below must agree with the cells that row() fills: text in 5 and 12,
    // bytes in 9, numbers in 4, 6, 7 and 10.
    NetKit::TableColumn columns[13];
    for (int i = 0; i < 13; ++i)
        columns[i] = {"c" + std::to_string(i), NetKit::kNumericColumn};
    columns[5].type = columns[11].type = columns[12].type = NetKit::kStringColumn;
    columns[9].type = NetKit::kBinaryColumn;
    auto row = [&](int port, size_t blockBytes)
    {
        NetKit::TableRow made;
        made.cells.resize(13);
        made.cells[4].SetNumber(1);
        made.cells[5].SetText("Game");
        made.cells[6].SetNumber(2);
        made.cells[7].SetNumber(9);
        // The address is text padded with zeros to the block's size. It takes 8 bytes without its
        // terminator, so blockBytes must be at least 8 for the copy to fit.
        std::vector<uint8_t> block(blockBytes, 0);
        const char address[] = "10.1.1.1";
        std::copy(address, address + sizeof(address) - 1, block.begin());
        made.cells[9].SetBytes(block.data(), static_cast<uint32_t>(block.size()));
        made.cells[10].SetNumber(port);
        made.cells[12].SetText("42");
        return made;
    };
    // A row with port 0 is dropped with its event, while a bad address block only costs the row
    // its addresses: 17 bytes is refused, 16 holds one address. An empty table still sends one
    // event, so that whoever asked gets an answer.
    const struct
    {
        const char* name;
        std::vector<NetKit::TableRow> rows;
        int events;
        size_t hosts;
        const char* error;
    } cases[] = {
        {"two valid rows", {row(25000, 32), row(25001, 16)}, 2, 2, nullptr},
        {"a row without a port",
         {row(0, 16), row(25000, 16)},
         1,
         1,
         "Received malformed data in the host list from the master server"},
        {"an address block of 17 bytes",
         {row(25000, 17)},
         1,
         1,
         "Malformed data inside IP information packet. Size was 17"},
        {"no rows", {}, 1, 0, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        RecordedNetworkMessages().clear();
        log.Clear();
        NetKit::Table table;
        table.columns.assign(columns, columns + 13);
        table.rows = c.rows;
        NetKit::BitStream stream;
        stream.Write(static_cast<uint8_t>(NetKit::kTableQueryResult));
        NetKit::TableSerializer::SerializeTable(table, stream);
        // The packet only points at these bytes, so they need a name and must live until
        // ProcessPacket returns.
        Bytes bytes = BytesOf(stream);
        NetKit::Packet packet{master->GetMasterServerID(), NetKit::PeerGUID(),
                              static_cast<uint32_t>(bytes.size()), bytes.data()};
        master->ProcessPacket(packet);
        EXPECT_EQ(Count("OnMasterServerEvent 4"), c.events);
        ASSERT_EQ(master->PollHostList().size(), c.hosts);
        if (c.error != nullptr)
        {
            EXPECT_TRUE(log.Contains(c.error));
        }
        if (c.hosts > 0)
        {
            // The expected number of addresses hangs on the case's name: one containing "17"
            // expects none. Renaming a case or adding one has to respect that.
            EXPECT_EQ(master->PollHostList().back().IP.size(),
                      std::string(c.name).find("17") != std::string::npos ? 0U : 1U);
        }
    }
    // A table that does not read empties the list and still answers.
    RecordedNetworkMessages().clear();
    Bytes cut = {NetKit::kTableQueryResult, 0xFF, 0xFF};
    NetKit::Packet packet{master->GetMasterServerID(), NetKit::PeerGUID(),
                          static_cast<uint32_t>(cut.size()), cut.data()};
    master->ProcessPacket(packet);
    EXPECT_EQ(Count("OnMasterServerEvent 4"), 1);
    EXPECT_TRUE(master->PollHostList().empty());
}

TEST_F(MasterServerInterfaceTest, TheMasterServersOwnMessagesAreCheckedAgainstThePacket)
{
    manager->SetDebugLevel(2);
    LogCapture log;
    // A 202 message is its type byte, a four-byte length with the high byte first, then the text.
    // So 0, 0, 0, 5 announces five characters, and 0, 0, 0x10, 0 announces 4096 with two present,
    // which is refused. A zero inside the text ends it: 'h', 'i', 0, 'x', 'x' logs "hi".
    const struct
    {
        const char* name;
        Bytes bytes;
        const char* text;
    } cases[] = {
        {"text", {202, 0, 0, 0, 5, 'h', 'e', 'l', 'l', 'o'}, "Message from master server: hello"},
        {"text ending at a zero",
         {202, 0, 0, 0, 5, 'h', 'i', 0, 'x', 'x'},
         "Message from master server: hi"},
        {"text longer than its packet",
         {202, 0, 0, 0x10, 0, 'h', 'i'},
         "Received a message from the master server longer than its packet"},
        {"a short identifier", {200, 0, 0}, "Received a malformed row identifier"},
        {"a short redirection", {201, 1, 2, 3}, "Received a malformed redirection"},
        {"an unknown message", {99}, "Unknown message from master server (127.0.0.1:"},
        {"an unknown table", {NetKit::kTableUnknownTable}, "Unkown game type"},
        {"a wrong password", {NetKit::kTableWrongPassword}, "Incorrect master server password"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        log.Clear();
        Bytes bytes = c.bytes;
        NetKit::Packet packet{master->GetMasterServerID(), NetKit::PeerGUID(),
                              static_cast<uint32_t>(bytes.size()), bytes.data()};
        master->ProcessPacket(packet);
        EXPECT_TRUE(log.Contains(c.text)) << log.Console();
        // Would match if the zero were skipped and the text after it joined on.
        EXPECT_FALSE(log.Contains("hix"));
    }
    // The cut-off identifier must not have been taken as a row, nor reported as a successful
    // registration.
    EXPECT_EQ(master->GetRowID(), -1);
    EXPECT_EQ(Count("OnMasterServerEvent 3"), 0);
}

TEST_F(MasterServerInterfaceTest, AClientFollowsARedirectionAndItsQueryPeerGoesWhenIdle)
{
    // A host's row at the second server, written by a bare peer; the first server sends every
    // new peer there.
    std::unique_ptr<MasterServerService> second = std::move(service);
    RawPeer host;
    ASSERT_TRUE(host.Connect(second->Port()));
    PacketPtr accepted = host.Next({manager}, NetKit::kMessageConnectionAccepted);
    ASSERT_NE(accepted, nullptr);
    NetKit::TableClient client;
    // The peer keeps using the client until it is detached at the end of the test. The client is
    // declared after the host and so destroyed before it, which makes that detaching necessary.
    host.peer().AttachPlugin(&client);
    const char* const names[] = {"NAT",
                                 "Game name",
                                 "Connected players",
                                 "Player limit",
                                 "Password protected",
                                 "IP address",
                                 "Port",
                                 "Comment"};
    const NetKit::TableColumnType types[] = {NetKit::kNumericColumn, NetKit::kStringColumn,
                                             NetKit::kNumericColumn, NetKit::kNumericColumn,
                                             NetKit::kNumericColumn, NetKit::kBinaryColumn,
                                             NetKit::kNumericColumn, NetKit::kStringColumn};
    // Runs parallel to names and types, so the three arrays must keep the same order and length.
    // Each cell starts as the number 0, and the text and binary ones are overwritten below.
    NetKit::TableCellUpdate cells[8];
    for (int i = 0; i < 8; ++i)
    {
        cells[i].columnName = names[i];
        cells[i].columnType = types[i];
        cells[i].cell.SetNumber(0);
    }
    cells[1].cell.SetText("Arena");
    const uint8_t block[16] = {'1', '0', '.', '1', '.', '1', '.', '1'};
    cells[5].cell.SetBytes(block, sizeof(block));
    cells[6].cell.SetNumber(25000);
    cells[7].cell.SetText("");
    const uint8_t tag[3] = {2, 0, 0};
    ASSERT_TRUE(client.UpdateRow(tag, "Demo type", nullptr, 1, false, 0, cells, 8,
                                 accepted->systemAddress, false));
    ASSERT_TRUE(Pump([&] { return second->RowCount("Demo type") == 1; }));

    MasterServerService::Options options;
    options.redirect = true;
    options.redirectMaster.SetBinaryAddress("127.0.0.1");
    options.redirectMaster.port = second->Port();
    options.redirectFacilitator.SetBinaryAddress("127.0.0.1:50005");
    options.message = "welcome";
    service = StartService(options);
    UseService(*service);
    manager->SetDebugLevel(2);
    LogCapture log;
    // One query covers the whole detour: the first server redirects, the interface takes over the
    // second server's address and the list event comes from there. The first server has no row of
    // its own, so "Arena" can only be the second's.
    const std::vector<HostData> hosts = Query("Demo type");
    ASSERT_EQ(hosts.size(), 1U);
    EXPECT_EQ(hosts[0].gameName, "Arena");
    EXPECT_EQ(hosts[0].port, 25000);
    EXPECT_EQ(hosts[0].IP, (std::vector<std::string>{"10.1.1.1"}));
    EXPECT_EQ(master->GetMasterServerID().port, second->Port());
    EXPECT_TRUE(log.Contains("Redirecting master server host list queries to 127.0.0.1:"));
    EXPECT_TRUE(log.Contains("Message from master server: welcome"));

    // 20 seconds after the last query the query peer shuts down.
    g_MasterServerNow += MasterServerInterface::kIdleShutdownSeconds;
    master->NetworkUpdate();
    EXPECT_TRUE(master->GetQueryPeer().IsActive());
    g_MasterServerNow += 1;
    master->NetworkUpdate();
    EXPECT_FALSE(master->GetQueryPeer().IsActive());
    host.peer().DetachPlugin(&client);
}

TEST_F(MasterServerInterfaceTest, AQueryWhileOneIsPendingIsIgnored)
{
    StartServerWithClients(0);
    g_MasterServerNow += MasterServerInterface::kRegisterInterval;
    // This row makes the check below meaningful: had the second query gone out, it would have
    // found "Arena" and raised event 4.
    Register("Arena");
    // The first query waits for the query peer's connection; the second is dropped, so only the
    // first type, which the master server does not know, is asked for.
    LogCapture log;
    master->QueryHostList("Other type");
    EXPECT_TRUE(master->IsQueryPending());
    master->QueryHostList("Demo type");
    ASSERT_TRUE(Pump([&] { return log.Contains("Unkown game type"); }));
    // Leaves time for an answer to the dropped query to turn up, so the zero count of events is
    // not just an early look.
    NetKit::Sleep(50);
    Pump([] { return true; }, 100);
    EXPECT_FALSE(master->IsQueryPending());
    EXPECT_TRUE(master->PollHostList().empty());
    EXPECT_EQ(Count("OnMasterServerEvent 4"), 0);
}
} // namespace
