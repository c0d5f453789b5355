/*
 * Lists a running game with a master server and fetches the list of games registered there. The
 * host side sends its row through m_RegisterClient on the network manager's peer, the client side
 * asks through m_QueryClient on m_Peer. A request without a connection starts one and sets
 * m_PendingRegister or m_PendingQuery; the accepted message then reaches ProcessConnectionMessage,
 * which repeats the request from the saved names. NetworkUpdate has to be called regularly, as it
 * resends a changed row and hands the packets of m_Peer to ProcessPacket. Both sides share
 * m_MasterServerID and m_GameType.
 */
#include "Runtime/Network/MasterServerInterface.h"

#include "Platform/NetKit/PeerProtocol.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkUtility.h"

#include <cmath>
#include <cstring>

IMPLEMENT_CLASS(MasterServerInterface)
IMPLEMENT_OBJECT_SERIALIZE(MasterServerInterface)

namespace
{
using NetKit::SystemAddress;
using NetKit::TableCell;
using NetKit::TableCellUpdate;
using NetKit::TableColumnType;

MasterServerInterface::WallClockFunction g_MasterServerWallClock = nullptr;

// The intervals between updates and the idle time are all measured with this clock, so a test that
// replaces it controls them together.
time_t Now()
{
    return g_MasterServerWallClock != nullptr ? g_MasterServerWallClock() : time(nullptr);
}

const char kResolveError[] =
    "Cannot resolve master server address, you must be connected to the internet before using "
    "it or set the address to something accessible to you.";

// The host's row: the columns' names and types, in the master server's order.
const struct
{
    const char* name;
    TableColumnType type;
} kHostColumns[MasterServerInterface::kCellCount] = {
    {"NAT", NetKit::kNumericColumn},
    {"Game name", NetKit::kStringColumn},
    {"Connected players", NetKit::kNumericColumn},
    {"Player limit", NetKit::kNumericColumn},
    {"Password protected", NetKit::kNumericColumn},
    {"IP address", NetKit::kBinaryColumn},
    {"Port", NetKit::kNumericColumn},
    {"Comment", NetKit::kStringColumn},
};
// The values index kHostColumns and m_HostCells, so the three must keep one order. Added to
// kFirstHostColumn they give the column in a host list row: kPortCell is 6, so the port stands in
// column 10.
enum HostCell
{
    kNatCell,
    kNameCell,
    kPlayersCell,
    kLimitCell,
    kPasswordCell,
    kAddressCell,
    kPortCell,
    kCommentCell,
};
// The columns of a host list row: the master server's four, the host's eight, then its GUID.
const size_t kFirstHostColumn = 4;
// The column right after the host's: 4 + 8 = 12.
const size_t kGUIDColumn = 12;
// Wide enough for the longest dotted IPv4 text, 15 characters and a terminator, and the same as
// the width of an entry that GetIPs fills.
const uint32_t kAddressEntryBytes = 16;

// A cell that is not present equals no value, not even 0, so a row that was never filled counts as
// changed.
bool SameNumber(const TableCell& cell, int value)
{
    return cell.present && static_cast<int>(cell.number) == value;
}

bool SameText(const TableCell& cell, const std::string& value)
{
    return cell.present && cell.text == value;
}

bool SameBytes(const TableCell& cell, const std::vector<uint8_t>& value)
{
    return cell.present && cell.bytes == value;
}

// The device's addresses as 16-byte entries, zero padded.
std::vector<uint8_t> AddressBlock()
{
    char addresses[10][16];
    const int count = GetIPs(addresses);
    if (count <= 0)
        NetworkError(nullptr, "Could not retrieve internal IP address. Host registration failed.");
    std::vector<uint8_t> block;
    for (int i = 0; i < count; ++i)
    {
        uint8_t entry[kAddressEntryBytes] = {};
        std::memcpy(entry, addresses[i], strnlen(addresses[i], kAddressEntryBytes));
        block.insert(block.end(), entry, entry + kAddressEntryBytes);
    }
    return block;
}

// Null stands for both a row too short for the index and a cell without a value, so callers need
// one check. The pointer leads into the row and is good only as long as the row is.
const TableCell* CellAt(const NetKit::TableRow& row, size_t index)
{
    return index < row.cells.size() && row.cells[index].present ? &row.cells[index] : nullptr;
}

// Casting a double outside the range of int is undefined, so a number that is not finite or too
// large gives 0, as a missing cell does. 7.9 gives 7 and 3000000000 gives 0. ReadHost relies on
// this to refuse a port it cannot use.
int Truncated(const TableCell* cell)
{
    if (cell == nullptr || !std::isfinite(cell->number) || std::fabs(cell->number) > 2147483647.0)
        return 0;
    return static_cast<int>(cell->number);
}
} // namespace

// A row ID of -1 means that the master server has given none yet. The last query time starts at
// the present, as from 0 the idle time in NetworkUpdate would already be over.
MasterServerInterface::MasterServerInterface(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
    , m_Peer(std::make_unique<NetKit::Peer>())
    , m_QueryClient(std::make_unique<NetKit::TableClient>())
    , m_RegisterClient(std::make_unique<NetKit::TableClient>())
    , m_PendingRegister(false)
    , m_PendingQuery(false)
    , m_RowID(-1)
    , m_Registered(false)
    , m_LastHostUpdateTime(0)
    , m_MasterServerID(0, kDefaultPort)
    , m_VersionTag{2, 0, 0}
    , m_UpdateRate(kDefaultUpdateRate)
    , m_IsDedicatedServer(false)
    , m_LastQueryTime(Now())
{
    // Names and types are set once and stay; PopulateUpdate changes only the values in the cells.
    for (int i = 0; i < kCellCount; ++i)
    {
        m_HostCells[i].columnName = kHostColumns[i].name;
        m_HostCells[i].columnType = kHostColumns[i].type;
    }
}

MasterServerInterface::~MasterServerInterface()
{
    // The register client sits on the manager's peer, which does not belong to this object, so it
    // has to be taken off before its memory goes. The manager may already be gone.
    if (NetworkManager* manager = GetNetworkManagerPtr())
        manager->GetPeer()->DetachPlugin(m_RegisterClient.get());
    m_Peer->Shutdown(0);
    m_Peer->DetachPlugin(m_QueryClient.get());
}

void MasterServerInterface::SetWallClockForTests(WallClockFunction clock)
{
    g_MasterServerWallClock = clock;
}

void MasterServerInterface::ResolveMasterServerAddress()
{
    // The ID starts with IP 0 and the default port and is resolved in place, so the calls before
    // each connection work with the same stored address.
    ResolveAddress(m_MasterServerID, GetMasterServerHost().c_str(), "", kResolveError);
}

// --- host side -----------------------------------------------------------------------------------

bool MasterServerInterface::CheckServerConnection()
{
    // True means that a row can be sent now. Otherwise a connection is started and the caller has
    // to stop, as the registration is repeated when the connection is accepted.
    ResolveMasterServerAddress();
    NetKit::Peer& peer = *GetNetworkManager().GetPeer();
    if (peer.IsConnected(m_MasterServerID, false, false) && peer.IsActive())
        return true;
    ServerConnect();
    return false;
}

void MasterServerInterface::ServerConnect()
{
    NetKit::Peer& peer = *GetNetworkManager().GetPeer();
    const std::string host = m_MasterServerID.ToString(false);
    if (!peer.Connect(host.c_str(), m_MasterServerID.port, nullptr, 0, 0, 12, 500, 0))
    {
        NetworkError(nullptr, "Internal error while attempting to connect to master server\n");
        SendToAllNetworkViews(kMasterServerConnectionAttemptFailed, -5);
    }
    NetworkInfo(nullptr, "Attempting to connect to master server at %s:%d", host.c_str(),
                m_MasterServerID.port);
    // While this is set, RegisterHost returns at once and NetworkUpdate sends no row, so no second
    // connection attempt is started from there.
    m_PendingRegister = true;
}

void MasterServerInterface::RegisterHost(const std::string& gameType, const std::string& gameName,
                                         const std::string& comment)
{
    // A call that comes too soon or while a connection is awaited is dropped without an event.
    if (m_PendingRegister || Now() - m_LastHostUpdateTime < kRegisterInterval)
        return;
    NetworkManager* manager = GetNetworkManagerPtr();
    // Each refusal sends its own number with kMasterServerEvent: 0 for an empty type, 1 for an
    // empty name, 2 for no manager or no port. The saved names stay untouched in all three cases.
    if (gameType.empty())
    {
        NetworkError(nullptr, "Empty game type given during host registration, aborting");
        SendToAllNetworkViews(kMasterServerEvent, 0);
        return;
    }
    if (gameName.empty())
    {
        NetworkError(nullptr, "Empty game name given during host registration, aborting");
        SendToAllNetworkViews(kMasterServerEvent, 1);
        return;
    }
    if (manager == nullptr || manager->GetPort() == 0)
    {
        NetworkError(nullptr, "It's not possible to register a host until it is running.");
        SendToAllNetworkViews(kMasterServerEvent, 2);
        return;
    }
    // Saved before the connection is checked, since the repeat after an accepted connection takes
    // its arguments from these members.
    m_GameType = gameType;
    m_GameName = gameName;
    m_Comment = comment;
    // UnregisterHost may have taken the client off the peer, so it is attached again here, but not
    // twice.
    if (!m_RegisterClient->IsAttached())
        manager->GetPeer()->AttachPlugin(m_RegisterClient.get());
    // The update time is left alone on this path, so the attempt itself does not make the repeated
    // call count as too soon.
    if (!CheckServerConnection())
        return;
    // The result is not used: a registration goes out even when no value has changed.
    PopulateUpdate();
    m_LastHostUpdateTime = Now();
    SendRowUpdate(false);
    NetworkLog(nullptr,
               "Sent host registration to master server, registering a %sNAT assisted game as\n "
               "\"%s\", %d, %d, %s, \"%s\"",
               manager->GetUseNat() ? "" : "non-", m_GameName.c_str(),
               static_cast<int>(m_HostCells[kPlayersCell].cell.number),
               static_cast<int>(m_HostCells[kLimitCell].cell.number),
               manager->IsPasswordProtected() ? "password protected" : "not password protected",
               m_Comment.c_str());
    // Set when the row is sent, not when the master server answers; the row ID comes later with
    // message 200.
    m_Registered = true;
}

bool MasterServerInterface::PopulateUpdate()
{
    NetworkManager& manager = GetNetworkManager();
    // A host that also plays counts itself in both numbers: 3 connections of at most 8 are listed
    // as 4 of 9, and on a dedicated server as 3 of 8.
    const int own = m_IsDedicatedServer ? 0 : 1;
    const int nat = manager.GetUseNat() ? 1 : 0;
    const int players = manager.GetConnectionCount() + own;
    const int limit = manager.GetMaxConnections() + own;
    const int password = manager.IsPasswordProtected() ? 1 : 0;
    const int port = manager.GetPort();
    const std::vector<uint8_t> addresses = AddressBlock();
    // The cells hold the values of the last row prepared, so comparing with them tells whether
    // there is anything new to send. False leaves them as they are.
    const bool same = SameNumber(m_HostCells[kNatCell].cell, nat) &&
                      SameText(m_HostCells[kNameCell].cell, m_GameName) &&
                      SameNumber(m_HostCells[kPlayersCell].cell, players) &&
                      SameNumber(m_HostCells[kLimitCell].cell, limit) &&
                      SameNumber(m_HostCells[kPasswordCell].cell, password) &&
                      SameBytes(m_HostCells[kAddressCell].cell, addresses) &&
                      SameNumber(m_HostCells[kPortCell].cell, port) &&
                      SameText(m_HostCells[kCommentCell].cell, m_Comment);
    if (same)
        return false;
    m_HostCells[kNatCell].cell.SetNumber(nat);
    m_HostCells[kNameCell].cell.SetText(m_GameName);
    m_HostCells[kPlayersCell].cell.SetNumber(players);
    m_HostCells[kLimitCell].cell.SetNumber(limit);
    m_HostCells[kPasswordCell].cell.SetNumber(password);
    m_HostCells[kAddressCell].cell.SetBytes(addresses.data(),
                                            static_cast<uint32_t>(addresses.size()));
    m_HostCells[kPortCell].cell.SetNumber(port);
    m_HostCells[kCommentCell].cell.SetText(m_Comment);
    return true;
}

// Pass true only with a known row: an m_RowID of -1 would turn into 4294967295 in the cast.
void MasterServerInterface::SendRowUpdate(bool withRowID)
{
    m_RegisterClient->UpdateRow(m_VersionTag, m_GameType.c_str(), nullptr, 1, withRowID,
                                withRowID ? static_cast<uint32_t>(m_RowID) : 0, m_HostCells,
                                kCellCount, m_MasterServerID, false);
}

void MasterServerInterface::SendHostUpdate()
{
    // The order matters: PopulateUpdate stores the new values, so running it without a connection
    // would make the next comparison find them unchanged although they were not sent. When nothing
    // changed, the update time stays old, so NetworkUpdate compares again on its next call and a
    // later change goes out without another full interval.
    if (!CheckServerConnection() || !PopulateUpdate())
        return;
    m_LastHostUpdateTime = Now();
    // Without an ID the row goes out as at registration; with one, the update names the existing
    // row.
    if (m_RowID == -1)
    {
        SendRowUpdate(false);
        NetworkInfo(nullptr, "Sent new host update to master server");
    }
    else
    {
        SendRowUpdate(true);
        NetworkInfo(nullptr, "Sent host update to master server with identifier %d", m_RowID);
    }
    m_Registered = true;
}

void MasterServerInterface::UnregisterHost()
{
    // The removal needs the game type, the row ID and the attached client, so it comes before the
    // detaching and the clearing below.
    if (NetworkManager* manager = GetNetworkManagerPtr())
    {
        NetKit::Peer& peer = *manager->GetPeer();
        // Without a row there is nothing to remove; the master server drops the row of a host
        // whose connection closes anyway.
        if (m_RowID != -1 && peer.IsConnected(m_MasterServerID, false, false))
            m_RegisterClient->RemoveRow(m_VersionTag, m_GameType.c_str(), nullptr,
                                        static_cast<uint32_t>(m_RowID), m_MasterServerID, false);
        if (manager->IsServer())
            peer.DetachPlugin(m_RegisterClient.get());
    }
    // The next host update after this is sent without a row ID, and with m_Registered cleared
    // NetworkUpdate stops sending by itself.
    m_RowID = -1;
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_Registered = false;
}

// --- client side ---------------------------------------------------------------------------------

void MasterServerInterface::QueryHostList(const std::string& gameType)
{
    // Noted before any early return, so that even a query that is dropped puts off the idle
    // shutdown.
    m_LastQueryTime = Now();
    // One query waits at a time: the type of the first stays saved and that of a later call is
    // ignored until the connection is answered.
    if (m_PendingQuery)
        return;
    if (gameType.empty())
    {
        NetworkError(nullptr, "Empty game type given in QueryHostList(), aborting query.");
        return;
    }
    // Kept for the repeat after connecting and for ReadHost, which gives this type to the hosts it
    // reads.
    m_GameType = gameType;
    ResolveMasterServerAddress();
    if (m_Peer->IsActive() && m_Peer->IsConnected(m_MasterServerID, false, false))
        m_QueryClient->QueryTable(m_VersionTag, gameType.c_str(), nullptr, nullptr, 0, nullptr, 0,
                                  m_MasterServerID, false);
    else
    {
        ClientConnect();
        // The accepted message is received later in NetworkUpdate, so setting the flag after the
        // connection attempt is early enough.
        m_PendingQuery = true;
    }
}

void MasterServerInterface::ClientConnect()
{
    ResolveMasterServerAddress();
    if (!m_Peer->IsActive() && !m_Peer->Startup(1, 30, 0, -99999))
        SendToAllNetworkViews(kMasterServerConnectionAttemptFailed, -2);
    if (!m_QueryClient->IsAttached())
        m_Peer->AttachPlugin(m_QueryClient.get());
    const std::string host = m_MasterServerID.ToString(false);
    // True only means that the attempt has begun; its outcome arrives as a message for
    // ProcessConnectionMessage.
    if (m_Peer->Connect(host.c_str(), m_MasterServerID.port, nullptr, 0, 0, 12, 500, 0))
        return;
    if (m_Peer->NumberOfConnections() >= m_Peer->GetMaximumNumberOfPeers())
        NetworkError(nullptr,
                     "Internal error while connecting to master server. Too many connected peers.");
    else
    {
        NetworkError(nullptr, "Internal error while attempting to connect to master server.");
        SendToAllNetworkViews(kMasterServerConnectionAttemptFailed, -3);
    }
}

void MasterServerInterface::Disconnect()
{
    // ClientConnect checks whether the peer is active and the client attached, so a later query
    // can bring both back.
    m_Peer->Shutdown(200, 0, NetKit::kLowPriority);
    m_Peer->DetachPlugin(m_QueryClient.get());
}

// --- frames --------------------------------------------------------------------------------------

void MasterServerInterface::NetworkUpdate()
{
    const time_t now = Now();
    // A rate of 0 or less turns the repeats off. With a rate of 60, a row sent at 1000 is looked
    // at again from 1061 on.
    if (m_UpdateRate > 0 && m_Registered && now - m_LastHostUpdateTime > m_UpdateRate &&
        m_GameName.size() > 1 && !m_PendingRegister)
        SendHostUpdate();
    // The host update above travels over the manager's peer, so it must not depend on m_Peer being
    // active; the rest concerns m_Peer alone.
    if (!m_Peer->IsActive())
        return;
    // The connection for queries is closed after a time without any, unless this device has a host
    // registered or waiting to be.
    if (!m_Registered && !m_PendingRegister && now - m_LastQueryTime > kIdleShutdownSeconds)
    {
        m_Peer->Shutdown(50, 0, NetKit::kLowPriority);
        return;
    }
    while (NetKit::Packet* packet = m_Peer->Receive())
    {
        ProcessPacket(*packet);
        m_Peer->DeallocatePacket(packet);
    }
}

void MasterServerInterface::NetworkOnApplicationQuit()
{
    m_Peer->Shutdown(100, 0, NetKit::kLowPriority);
    m_HostList.clear();
    // Back to IP 0 as after construction, so the next use resolves the master server's host again
    // instead of keeping an address from a redirection.
    m_MasterServerID = SystemAddress(0, kDefaultPort);
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_RowID = -1;
    m_PendingRegister = false;
    m_PendingQuery = false;
    m_Registered = false;
    m_UpdateRate = kDefaultUpdateRate;
    m_IsDedicatedServer = false;
}

// --- the master server's packets -----------------------------------------------------------------

void MasterServerInterface::ProcessPacket(NetKit::Packet& packet)
{
    // An empty packet has no message number, and the length minus 1 taken by the readers below
    // would wrap around.
    if (packet.length == 0)
        return;
    const uint8_t number = packet.data[0];
    const std::string sender = packet.systemAddress.ToString();
    switch (number)
    {
    case NetKit::kMessageConnectionAccepted:
    case NetKit::kMessageConnectionAttemptFailed:
    case NetKit::kMessageAlreadyConnected:
    case NetKit::kMessageDisconnectionNotice:
    case NetKit::kMessageConnectionLost:
    // Goes to the default branch of ProcessConnectionMessage, which reports a temporary ban.
    case 22:
        ProcessConnectionMessage(number, sender);
        return;
    case NetKit::kTableQueryResult:
        ProcessHostList(packet);
        return;
    case NetKit::kTableUnknownTable:
        NetworkError(nullptr, "Unkown game type");
        return;
    case NetKit::kTableWrongPassword:
        NetworkError(nullptr, "Incorrect master server password");
        return;
    case 200:
    {
        NetKit::BitStream stream(packet.data + 1, packet.length - 1, false);
        uint32_t rowID = 0;
        if (!stream.Read(rowID))
        {
            NetworkError(nullptr, "Received a malformed row identifier from the master server");
            return;
        }
        NetworkInfo(nullptr, "Received identifier %u from master server", rowID);
        SendToAllNetworkViews(kMasterServerEvent, 3);
        // An ID above 2147483647 turns negative here, and the cast back in SendRowUpdate restores
        // it: 3000000000 is kept as -1294967296.
        m_RowID = static_cast<int32_t>(rowID);
        return;
    }
    case 201:
        ProcessRedirection(packet);
        return;
    case 202:
        ProcessMessageText(packet);
        return;
    default:
        NetworkError(nullptr, "Unknown message from master server (%s) %d", sender.c_str(), number);
    }
}

void MasterServerInterface::ProcessConnectionMessage(uint8_t number, const std::string& sender)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    // Tells a lost connection of a host, which is built up again, from that of a client, which is
    // only reported.
    const bool server = manager != nullptr && manager->IsServer();
    switch (number)
    {
    case NetKit::kMessageConnectionAccepted:
        NetworkInfo(nullptr, "Connected to master server at %s", sender.c_str());
        if (m_PendingRegister)
        {
            // Cleared before the call, as RegisterHost would otherwise return at its first check.
            m_PendingRegister = false;
            RegisterHost(m_GameType, m_GameName, m_Comment);
        }
        if (m_PendingQuery)
        {
            // Cleared first for the same reason: QueryHostList sends nothing while a query is
            // pending. If m_Peer is not connected, the call sets the flag again.
            m_PendingQuery = false;
            QueryHostList(m_GameType);
        }
        return;
    case NetKit::kMessageConnectionAttemptFailed:
        NetworkError(nullptr, "Failed to connect to master server at %s", sender.c_str());
        SendToAllNetworkViews(kMasterServerConnectionAttemptFailed, number);
        m_PendingRegister = false;
        m_Registered = false;
        return;
    case NetKit::kMessageAlreadyConnected:
        NetworkError(nullptr, "Already connected to the master server, the server probably hasn't "
                              "cleaned up because of an abrupt disconnection.");
        SendToAllNetworkViews(kMasterServerConnectionAttemptFailed, number);
        m_PendingQuery = false;
        return;
    case NetKit::kMessageDisconnectionNotice:
        NetworkInfo(nullptr, "Disconnected from master server");
        SendToAllNetworkViews(kDisconnectedFromMasterServer, number);
        m_PendingQuery = false;
        return;
    case NetKit::kMessageConnectionLost:
        if (server)
        {
            NetworkInfo(nullptr,
                        "Lost connection to master server, reconnecting and resending host info");
            // With the flags reset, SendHostUpdate finds the connection gone and starts a new one,
            // which sets m_PendingRegister again. The names are still saved, so the accepted
            // message registers the same game.
            m_PendingRegister = false;
            m_Registered = false;
            SendHostUpdate();
            return;
        }
        NetworkError(nullptr, "Connection with master server lost");
        SendToAllNetworkViews(kDisconnectedFromMasterServer, number);
        m_PendingQuery = false;
        return;
    default:
        NetworkError(nullptr, "Temporarily banned from the master server");
        SendToAllNetworkViews(kMasterServerConnectionAttemptFailed, number);
    }
}

void MasterServerInterface::ProcessHostList(const NetKit::Packet& packet)
{
    NetworkInfo(nullptr, "Incoming host list query response from master server.");
    NetKit::Table table;
    // Emptied before reading, so that an answer that cannot be read does not leave the hosts of an
    // earlier query behind.
    m_HostList.clear();
    // An empty or unreadable list still tells the script that the answer came.
    if (!NetKit::TableSerializer::DeserializeTable(packet.data + 1, packet.length - 1, table) ||
        table.rows.empty())
    {
        SendToAllNetworkViews(kMasterServerEvent, 4);
        return;
    }
    m_HostList.reserve(table.rows.size());
    for (const NetKit::TableRow& row : table.rows)
    {
        HostData host;
        if (!ReadHost(row, host))
        {
            NetworkError(nullptr, "Received malformed data in the host list from the master "
                                  "server\n");
            // A malformed row costs only itself; the hosts after it are still read.
            continue;
        }
        m_HostList.push_back(std::move(host));
        // Sent once for each host and after it is added, so the list already holds that host:
        // three good rows give three events.
        SendToAllNetworkViews(kMasterServerEvent, 4);
    }
}

bool MasterServerInterface::ReadHost(const NetKit::TableRow& row, HostData& host) const
{
    const TableCell* name = CellAt(row, kFirstHostColumn + kNameCell);
    const TableCell* addresses = CellAt(row, kFirstHostColumn + kAddressCell);
    const TableCell* port = CellAt(row, kFirstHostColumn + kPortCell);
    const TableCell* guid = CellAt(row, kGUIDColumn);
    // Without a name, an address block, a port other than 0 and a GUID the row is refused. The
    // other columns may be missing and then read as 0 or empty.
    if (name == nullptr || addresses == nullptr || addresses->bytes.empty() ||
        Truncated(port) == 0 || guid == nullptr)
        return false;
    host.useNat = Truncated(CellAt(row, kFirstHostColumn + kNatCell));
    host.gameType = m_GameType;
    host.gameName = name->text;
    host.connectedPlayers = Truncated(CellAt(row, kFirstHostColumn + kPlayersCell));
    host.playerLimit = Truncated(CellAt(row, kFirstHostColumn + kLimitCell));
    host.port = Truncated(port);
    host.passwordProtected = Truncated(CellAt(row, kFirstHostColumn + kPasswordCell)) != 0;
    const TableCell* comment = CellAt(row, kFirstHostColumn + kCommentCell);
    host.comment = comment != nullptr ? comment->text : std::string();
    host.guid = guid->text;
    const std::vector<uint8_t>& block = addresses->bytes;
    // The block must consist of whole entries, or the loop below could read past its end: 40 bytes
    // leave a rest of 8. Such a host is still listed, but with no addresses.
    if (block.size() % kAddressEntryBytes != 0)
    {
        NetworkError(nullptr, "Malformed data inside IP information packet. Size was %d",
                     static_cast<int>(block.size()));
        return true;
    }
    // An entry that starts with a zero byte ends the list. An entry may fill all 16 bytes without
    // a terminator, so its length is bounded as well.
    for (size_t at = 0; at < block.size() && block[at] != 0; at += kAddressEntryBytes)
    {
        const char* entry = reinterpret_cast<const char*>(block.data() + at);
        host.IP.emplace_back(entry, strnlen(entry, kAddressEntryBytes));
    }
    return true;
}

void MasterServerInterface::ProcessRedirection(const NetKit::Packet& packet)
{
    NetKit::BitStream stream(packet.data + 1, packet.length - 1, false);
    SystemAddress master;
    SystemAddress facilitator;
    // Both addresses are read before anything changes, so a malformed redirection leaves the
    // present master server in use.
    if (!stream.Read(master) || !stream.Read(facilitator))
    {
        NetworkError(nullptr, "Received a malformed redirection from the master server");
        return;
    }
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager != nullptr)
    {
        manager->SwapFacilitatorID(facilitator);
        // Has to come before m_MasterServerID is replaced, as the manager is to get the address
        // being left.
        manager->SetOldMasterServerAddress(m_MasterServerID);
    }
    // A copy, because the connection to the old address is closed only after the member holds the
    // new one.
    const SystemAddress old = m_MasterServerID;
    m_MasterServerID = master;
    m_PendingRegister = false;
    m_Registered = false;
    if (manager != nullptr && manager->IsServer())
    {
        manager->GetPeer()->CloseConnection(old, true, 0, NetKit::kLowPriority);
        NetworkInfo(nullptr, "Redirecting master server host updates to %s",
                    master.ToString().c_str());
        NetworkInfo(nullptr, "Changing facilitator location to %s", facilitator.ToString().c_str());
        // There is normally no connection to the new master server yet, so this starts one and the
        // registration follows when it is accepted.
        SendHostUpdate();
        return;
    }
    NetworkInfo(nullptr, "Redirecting master server host list queries to %s",
                master.ToString().c_str());
    NetworkInfo(nullptr, "Changing facilitator location to %s", facilitator.ToString().c_str());
    // The old connection goes first; the query then connects to the new address and waits there as
    // pending.
    Disconnect();
    QueryHostList();
}

void MasterServerInterface::ProcessMessageText(const NetKit::Packet& packet)
{
    NetKit::BitStream stream(packet.data + 1, packet.length - 1, false);
    int32_t length = 0;
    if (!stream.Read(length))
    {
        NetworkError(nullptr, "Received a malformed message from the master server");
        return;
    }
    // From here on the length is positive, which the casts to unsigned types below depend on.
    if (length <= 0)
        return;
    // The text is the peer's: no more of it than the packet holds.
    const uint32_t available = stream.GetNumberOfUnreadBits() / 8;
    // A packet of 25 bytes has 20 left after the number and the length, so a length of 20 passes
    // and 21 is refused.
    if (static_cast<uint32_t>(length) > available)
    {
        NetworkError(nullptr, "Received a message from the master server longer than its packet");
        return;
    }
    // The text starts after the one-byte message number and the four-byte length. It may end early
    // at a zero byte and need not have one, so the copy is bounded by the length.
    const char* text = reinterpret_cast<const char*>(packet.data + 5);
    const std::string message(text, strnlen(text, static_cast<size_t>(length)));
    NetworkLog(nullptr, "Message from master server: %s", message.c_str());
}

MasterServerInterface& GetMasterServerInterface()
{
    // The cast is unchecked and relies on this slot of the context holding a
    // MasterServerInterface.
    return static_cast<MasterServerInterface&>(
        GetManagerFromContext(ManagerContext::kMasterServerInterface));
}

MasterServerInterface* GetMasterServerInterfacePtr()
{
    return static_cast<MasterServerInterface*>(
        GetManagerPtrFromContext(ManagerContext::kMasterServerInterface));
}
