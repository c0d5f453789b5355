// The master server program as its own process, spoken to by bare kit peers with the kit's
// table client.
#include "Platform/NetKit/NetClock.h"
#include "Platform/NetKit/Peer.h"
#include "Platform/NetKit/PeerProtocol.h"
#include "Platform/NetKit/TableClient.h"
#include "Tests/Support/Core/ToolProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace
{
// Starts the services program with a master server and plays game hosts and players against it
// over loopback. StartProgram reads the chosen port from the program's first line, and a TableUser
// connects to it, sends table requests through its client and polls its peer for the replies.
// AddRow and Query wrap a request and its reply, while SendRaw bypasses the client to send bytes
// it would not build. Waiting for one packet number discards the others, so replies must be
// awaited in the order they arrive. The tag here goes with each request made through the client.
const uint8_t kTag[3] = {2, 0, 0};
const std::regex kListening("master server listening on 127\\.0\\.0\\.1:([1-9][0-9]*)");

struct ServicePacketDeleter
{
    NetKit::Peer* peer;
    void operator()(NetKit::Packet* packet) const { peer->DeallocatePacket(packet); }
};
typedef std::unique_ptr<NetKit::Packet, ServicePacketDeleter> ServicePacketPtr;

// A bare peer with the table client, connected to the master server.
class TableUser
{
public:
    explicit TableUser(uint16_t port)
    {
        EXPECT_TRUE(m_Peer.Startup(1, 1, 0, 0));
        // Attached before connecting, because the client's requests travel through this peer.
        m_Peer.AttachPlugin(&client);
        EXPECT_TRUE(m_Peer.Connect("127.0.0.1", port, nullptr, 0));
        ServicePacketPtr accepted = Next(NetKit::kMessageConnectionAccepted);
        EXPECT_NE(accepted, nullptr);
        if (accepted != nullptr)
            server = accepted->systemAddress;
    }
    // Runs while both members are still alive. Afterwards m_Peer, declared last, is destroyed
    // before the client, so the peer must have let go of it here.
    ~TableUser() { m_Peer.DetachPlugin(&client); }

    // The next packet of that number, dropping others; null after 5 s.
    ServicePacketPtr Next(int number, uint32_t timeoutMs = 5000)
    {
        const uint64_t end = NetKit::GetTime() + timeoutMs;
        while (NetKit::GetTime() < end)
        {
            while (NetKit::Packet* packet = m_Peer.Receive())
            {
                ServicePacketPtr taken(packet, ServicePacketDeleter{&m_Peer});
                // The length comes first, as an empty packet has no number to read.
                if (packet->length > 0 && packet->data[0] == number)
                    return taken;
            }
            NetKit::Sleep(1);
        }
        return ServicePacketPtr(nullptr, ServicePacketDeleter{&m_Peer});
    }

    // A new row of a game's name and port; its ID, or 0.
    uint32_t AddRow(const std::string& table, const std::string& name, double port)
    {
        // The count passed with the request below must match this array.
        const NetKit::TableCellUpdate cells[] = {Text("Game name", name), Number("Port", port)};
        EXPECT_TRUE(
            client.UpdateRow(kTag, table.c_str(), nullptr, 1, false, 0, cells, 2, server, false));
        // The reply to a new row is five bytes: the number 200 and the row ID, most significant
        // byte first. Bytes 200, 0, 0, 1, 2 give row 258. A reply of another length counts as no
        // row.
        ServicePacketPtr reply = Next(200);
        if (reply == nullptr || reply->length != 5)
            return 0;
        // Widened before the shift: a plain byte becomes a signed int, and a high byte of 128 or
        // more would run into its sign bit.
        return (uint32_t(reply->data[1]) << 24) | (uint32_t(reply->data[2]) << 16) |
               (uint32_t(reply->data[3]) << 8) | reply->data[4];
    }

    // The table as the master server lists it; empty with a failure.
    NetKit::Table Query(const std::string& table)
    {
        EXPECT_TRUE(
            client.QueryTable(kTag, table.c_str(), nullptr, nullptr, 0, nullptr, 0, server, false));
        ServicePacketPtr reply = Next(NetKit::kTableQueryResult);
        NetKit::Table read;
        // The table begins after the packet's number byte. A missing reply is caught first, so its
        // data is never touched.
        if (reply == nullptr ||
            !NetKit::TableSerializer::DeserializeTable(reply->data + 1, reply->length - 1, read))
            ADD_FAILURE() << "no host list";
        return read;
    }

    bool SendRaw(const std::vector<uint8_t>& bytes)
    {
        return m_Peer.Send(bytes.data(), static_cast<uint32_t>(bytes.size()), NetKit::kHighPriority,
                           NetKit::kReliableOrdered, 0, server, false);
    }

    // The column type and the setter have to agree, text here and a number in the next helper.
    // Both are static so that tests can build cells without a connection.
    static NetKit::TableCellUpdate Text(const char* column, const std::string& value)
    {
        NetKit::TableCellUpdate update;
        update.columnName = column;
        update.columnType = NetKit::kStringColumn;
        update.cell.SetText(value);
        return update;
    }
    static NetKit::TableCellUpdate Number(const char* column, double value)
    {
        NetKit::TableCellUpdate update;
        update.columnName = column;
        update.columnType = NetKit::kNumericColumn;
        update.cell.SetNumber(value);
        return update;
    }

    NetKit::TableClient client;
    NetKit::SystemAddress server;
    NetKit::Peer& peer() { return m_Peer; }

private:
    NetKit::Peer m_Peer;
};

// The program with the arguments after its port; its port, or 0.
uint16_t StartProgram(ToolProcess& program)
{
    const std::string line = program.ReadLine(5000);
    std::smatch match;
    if (!std::regex_match(line, match, kListening))
    {
        ADD_FAILURE() << line;
        return 0;
    }
    return static_cast<uint16_t>(std::stoi(match[1]));
}

TEST(MasterServerServiceTest, TheProgramSaysWhereItListensAndStopsByItself)
{
    {
        // No signal is sent: the program has to end by itself after its lifetime, with code 0.
        ToolProcess program("vektu-net-services", {"--master-server", "0", "--lifetime", "1"});
        EXPECT_NE(StartProgram(program), 0);
        EXPECT_EQ(program.Wait(5000), 0);
    }
    {
        // Without a lifetime only the signal ends it, and that too must give code 0.
        ToolProcess program("vektu-net-services", {"--master-server", "0"});
        EXPECT_NE(StartProgram(program), 0);
        program.Signal(SIGTERM);
        EXPECT_EQ(program.Wait(5000), 0);
    }
    // No arguments, a port above 65535, a port left out, a redirection that is not a pair of
    // addresses, and a lifetime of 0 with no service. Each must end the program with code 2.
    for (const std::vector<std::string>& wrong : {std::vector<std::string>{},
                                                  {"--master-server", "70000"},
                                                  {"--master-server"},
                                                  {"--master-server", "0", "--redirect", "nowhere"},
                                                  {"--lifetime", "0"}})
    {
        ToolProcess program("vektu-net-services", wrong);
        EXPECT_EQ(program.Wait(5000), 2);
    }
}

TEST(MasterServerServiceTest, RowsAreAddedChangedListedAndGoWithTheirHost)
{
    ToolProcess program("vektu-net-services", {"--master-server", "0", "--lifetime", "60"});
    const uint16_t port = StartProgram(program);
    ASSERT_NE(port, 0);
    // Held by pointer so that the host can go before the test ends, while the player stays to look
    // at the list.
    auto host = std::make_unique<TableUser>(port);
    const uint32_t rowID = host->AddRow("Demo type", "Arena", 25000);
    ASSERT_NE(rowID, 0U);
    TableUser player(port);
    NetKit::Table table = player.Query("Demo type");
    // The host sent only a name and a port; the other five columns come from the server, four
    // before them and the GUID after.
    ASSERT_EQ(table.columns.size(), 7U);
    EXPECT_EQ(table.columns[0].name, "Row ID");
    EXPECT_EQ(table.columns[4].name, "Game name");
    EXPECT_EQ(table.columns[5].name, "Port");
    EXPECT_EQ(table.columns[6].name, "GUID");
    ASSERT_EQ(table.rows.size(), 1U);
    const NetKit::TableRow& row = table.rows[0];
    EXPECT_EQ(row.cells[0].number, rowID);
    EXPECT_EQ(row.cells[1].text, host->peer().GetInternalID().ToString());
    // A cell without a value is listed as not present, which differs from holding an empty text.
    EXPECT_FALSE(row.cells[3].present);
    EXPECT_EQ(row.cells[4].text, "Arena");
    EXPECT_EQ(row.cells[5].number, 25000);
    EXPECT_EQ(row.cells[6].text, host->peer().GetMyGUID().ToString());

    // The owner changes its row; another peer cannot.
    const NetKit::TableCellUpdate renamed[] = {TableUser::Text("Game name", "Arena 2")};
    const NetKit::TableCellUpdate taken[] = {TableUser::Text("Game name", "Mine now")};
    // With true and a row ID the request changes an existing row; AddRow passes false and 0 to get
    // a new one.
    ASSERT_TRUE(host->client.UpdateRow(kTag, "Demo type", nullptr, 1, true, rowID, renamed, 1,
                                       host->server, false));
    // The call succeeds for the stranger as well, since it only reports on the sending. Whether
    // the change was refused shows only in the list read afterwards.
    ASSERT_TRUE(player.client.UpdateRow(kTag, "Demo type", nullptr, 1, true, rowID, taken, 1,
                                        player.server, false));
    // The host's change and the player's query travel on different connections, and nothing orders
    // them against each other. The pause lets the change land first.
    NetKit::Sleep(100);
    table = player.Query("Demo type");
    ASSERT_EQ(table.rows.size(), 1U);
    EXPECT_EQ(table.rows[0].cells[4].text, "Arena 2");

    // An unknown table, a wrong password.
    ASSERT_TRUE(player.client.QueryTable(kTag, "Other type", nullptr, nullptr, 0, nullptr, 0,
                                         player.server, false));
    EXPECT_NE(player.Next(NetKit::kTableUnknownTable), nullptr);
    // The row was added without a password, so giving one has to be refused too.
    ASSERT_TRUE(player.client.QueryTable(kTag, "Demo type", "pw", nullptr, 0, nullptr, 0,
                                         player.server, false));
    EXPECT_NE(player.Next(NetKit::kTableWrongPassword), nullptr);

    // The host leaves: its row goes.
    host->peer().CloseConnection(host->server, true);
    host.reset();
    // Gives the server time to see the connection end before the list is read.
    NetKit::Sleep(200);
    // Query records a failure if no list comes, so this also shows that the table remains known
    // after its last row has gone.
    EXPECT_TRUE(player.Query("Demo type").rows.empty());
}

TEST(MasterServerServiceTest, ARedirectionAnswersAFirstRequestAndAMessageEachConnection)
{
    // The two addresses after --redirect are the master server's and then the facilitator's,
    // parted by a comma.
    ToolProcess program("vektu-net-services",
                        {"--master-server", "0", "--redirect", "127.0.0.1:4000,127.0.0.2:4001",
                         "--message", "maintenance at noon", "--lifetime", "60"});
    const uint16_t port = StartProgram(program);
    ASSERT_NE(port, 0);
    TableUser user(port);
    // Comes with the connection, without a request. It has to be taken before the redirection is
    // awaited, or that wait would drop it.
    ServicePacketPtr message = user.Next(202);
    ASSERT_NE(message, nullptr);
    // The text starts at the sixth byte and its end is given by the packet's length, not by a
    // closing zero.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(message->data + 5), message->length - 5),
              "maintenance at noon");
    ASSERT_TRUE(user.client.QueryTable(kTag, "Demo type", nullptr, nullptr, 0, nullptr, 0,
                                       user.server, false));
    ServicePacketPtr redirect = user.Next(201);
    ASSERT_NE(redirect, nullptr);
    NetKit::BitStream stream(redirect->data + 1, redirect->length - 1, false);
    NetKit::SystemAddress master;
    NetKit::SystemAddress facilitator;
    // The && fixes the order of the reads: the master server's address comes first in the packet.
    ASSERT_TRUE(stream.Read(master) && stream.Read(facilitator));
    EXPECT_EQ(master.ToString(), "127.0.0.1:4000");
    EXPECT_EQ(facilitator.ToString(), "127.0.0.2:4001");
    // Only the first request is redirected.
    EXPECT_NE(user.AddRow("Demo type", "Arena", 25000), 0U);
}

TEST(MasterServerServiceTest, HostileRequestsAreRefusedAndTheServiceKeepsServing)
{
    ToolProcess program("vektu-net-services", {"--master-server", "0", "--lifetime", "60"});
    const uint16_t port = StartProgram(program);
    ASSERT_NE(port, 0);
    TableUser user(port);
    // Apart from the first, which is a bare number, these carry the tag and then a table name
    // behind its two-byte length. The third announces 65535 bytes of name and brings one, so a
    // reader that believed the length would run past the packet.
    const std::vector<std::vector<uint8_t>> hostile = {
        {NetKit::kTableUpdateRow},
        {NetKit::kTableUpdateRow, 2, 0, 0, 0, 1, 'T', 0, 0, 1, 0, 200},
        {NetKit::kTableQuery, 2, 0, 0, 0xFF, 0xFF, 'T'},
        {NetKit::kTableRemoveRow, 2, 0, 0, 0, 1, 'T', 0, 0, 0},
        {NetKit::kTableQuery, 2, 0, 0, 0, 1, 'T', 0, 0, 0, 0xFF, 0xFF},
    };
    for (const std::vector<uint8_t>& bytes : hostile)
        ASSERT_TRUE(user.SendRaw(bytes));
    // Uses the connection that sent the bad requests. A crash, a hang or a dropped peer would
    // leave AddRow without its reply and give 0.
    EXPECT_NE(user.AddRow("Demo type", "Arena", 25000), 0U);
    // Exactly the one good row is listed, so the refused requests added nothing to this table.
    EXPECT_EQ(user.Query("Demo type").rows.size(), 1U);
}
} // namespace
