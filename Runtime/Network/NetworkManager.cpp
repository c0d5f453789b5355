/*
 * Runs a client-server session on top of the kit's Peer. NetworkUpdate drives it: it pulls
 * packets, passes each by its sender to the master server interface or to ProcessPacket, then
 * sends out the state of the views. The connect calls only send requests. The outcome arrives
 * later as a packet, and members such as m_ServerAddress, m_ConnectPassword and m_NATTargetGUID
 * carry the attempt from one step to the next. Disconnect tells the views and then clears the
 * session state through ResetPlayerState.
 */
#include "Runtime/Network/NetworkManager.h"

#include "Platform/NetKit/NetClock.h"
#include "Platform/NetKit/PeerProtocol.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Network/ConnectionTester.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cstdarg>

IMPLEMENT_CLASS(NetworkManager)
IMPLEMENT_OBJECT_SERIALIZE(NetworkManager)

using NetKit::SystemAddress;

namespace
{
constexpr const char* kSourceFile = "Runtime/Network/NetworkManager";
// Used for direct, proxy and facilitator connections alike, not just for NAT. Twelve attempts 500
// ms apart spread over about 6 seconds.
constexpr int kNATConnectAttempts = 12;
constexpr int kNATConnectIntervalMs = 500;
constexpr int kThreadPriority = -99999;
// Connections a device needs besides its players: the facilitator and the proxy or tester.
constexpr int kServicePeers = 2;
// With NAT a client requests the connection to the server while the one to the facilitator has not
// been closed here, so the peer needs room for both.
constexpr int kClientPeers = 2;
constexpr int kDisconnectBeforeStartMs = 200;
constexpr int kQuitDisconnectMs = 100;
constexpr int kDefaultMinimumViewIDs = 100;
constexpr int kDefaultBatchSize = 50;

// Shared by all managers of the process; null means the system clock.
NetworkManager::WallClockFunction g_NetworkWallClock = nullptr;
// Every live manager, so that the kit's RPC handlers find the one whose peer called them.
std::vector<NetworkManager*> g_Managers;

// Whole seconds of wall-clock time, used to time connect attempts. Network timestamps come from
// the peer's own clock in GetTimestamp instead.
time_t NetworkWallClockSeconds()
{
    return g_NetworkWallClock != nullptr ? g_NetworkWallClock() : time(nullptr);
}

constexpr int kFullLogLevel = 2;

// Level 0 when no manager exists, so that messages of minimum level 0 can still be printed before
// a manager is created or after it is gone.
int CurrentDebugLevel()
{
    NetworkManager* manager = GetNetworkManagerPtr();
    return manager != nullptr ? manager->GetDebugLevel() : 0;
}

// The level test comes before the formatting, so a suppressed message costs no string work. The
// object's instance ID goes along with the message, or 0 when there is none.
void Print(int minimumLevel, int mode, Object* object, const char* format, va_list args)
{
    if (CurrentDebugLevel() < minimumLevel)
        return;
    DebugStringToFile(VFormat(format, args), 0, kSourceFile, 0, mode,
                      object != nullptr ? object->GetInstanceID() : 0);
}

// Adapts PingImpl to the signature the thread class expects. The pointer must stay alive while the
// thread runs, which is why PingWrapper retains it.
void* PingThreadEntry(void* ping)
{
    PingImpl(static_cast<Ping*>(ping));
    return nullptr;
}
} // namespace

void NetworkError(Object* object, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Print(0, kError, object, format, args);
    va_end(args);
}

void NetworkWarning(Object* object, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Print(0, kError, object, format, args);
    va_end(args);
}

void NetworkInfo(Object* object, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Print(1, kLog, object, format, args);
    va_end(args);
}

void NetworkLog(Object* object, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Print(kFullLogLevel, kLog, object, format, args);
    va_end(args);
}

// Lets a caller skip building costly arguments for NetworkLog, which evaluates them even when
// nothing is printed.
bool NetworkLogEnabled()
{
    return CurrentDebugLevel() >= kFullLogLevel;
}

// Timestamps count milliseconds: 1500 becomes 1.5 seconds.
double TimestampToSeconds(uint64_t timestamp)
{
    return static_cast<double>(timestamp) / 1000.0;
}

NetworkManager::NetworkManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
    , m_MessageQueueRunning(true)
    , m_Sendrate(15.0f)
    , m_LastSendTime(-1.0f)
    , m_PeerType(kDisconnected)
    , m_PlayerID(-1)
    , m_HighestPlayerID(0)
    , m_MinimumAllocatableViewIDs(kDefaultMinimumViewIDs)
    , m_Peer(std::make_unique<NetKit::Peer>())
    , m_Packet(nullptr)
    , m_LevelPrefix(0)
    , m_DebugLevel(0)
    , m_SendingEnabled(0)
    , m_UseNat(false)
    , m_FacilitatorID(0, kFacilitatorPort)
    , m_NATConnectPending(false)
    , m_NATConnectStart(0)
    , m_ConnTestResult(-1)
    , m_ConnTesterID(0, kConnectionTesterPort)
    , m_MaxConnections(0)
    , m_ProxyID(0, kProxyPort)
    , m_UseProxy(false)
    , m_RelayPort(0)
{
    // The handlers are registered on the peer once and for the life of the manager, since sessions
    // start and stop the same Peer object rather than making a new one.
    m_Peer->RegisterAsRemoteProcedureCall("__RPCNetworkInstantiate",
                                          &NetworkManagerRPCNetworkInstantiate);
    m_Peer->RegisterAsRemoteProcedureCall("__RPCReceiveViewIDBatch",
                                          &NetworkManagerRPCReceiveViewIDBatch);
    m_Peer->RegisterAsRemoteProcedureCall("__RPCRequestViewIDBatch",
                                          &NetworkManagerRPCRequestViewIDBatch);
    m_Peer->RegisterAsRemoteProcedureCall("__RPCNetworkDestroy", &NetworkManagerRPCNetworkDestroy);
    m_Peer->SetOccasionalPing(true);
    // Has to happen before any packet can reach the handlers, because they find their manager
    // through this list with FindByPeer.
    g_Managers.push_back(this);
    m_NetworkViewIDAllocator.Clear(kDefaultBatchSize, kDefaultMinimumViewIDs, 0, -1);
    // Brings the members to the same idle state that ends a session. No view is told of a
    // disconnection, since m_PeerType is still kDisconnected.
    Disconnect(0, true);
}

NetworkManager::~NetworkManager()
{
    // The constructor put this manager in the list, so find succeeds. It is taken out first, so
    // that FindByPeer cannot return a manager whose peer is being shut down.
    g_Managers.erase(std::find(g_Managers.begin(), g_Managers.end(), this));
    m_Peer->Shutdown(0);
    // The ping thread is dealt with before the queue is emptied. The pings still queued were
    // retained by PingWrapper and never started, so their references are released here.
    m_PingThread.WaitForExit(false);
    for (Ping* ping : m_PingQueue)
        ping->Release();
    m_PingQueue.clear();
    m_RPCBuffer.clear();
    m_Sources.clear();
    m_NonSyncSources.clear();
    m_AllSources.clear();
}

void NetworkManager::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // m_PrefabToAsset is the inverse of the loaded map and is rebuilt from it after each load.
    // Instantiate looks up the GUID in it, while a receiver goes from GUID to prefab in the other.
    m_PrefabToAsset.clear();
    for (const auto& [guid, prefab] : m_AssetToPrefab)
        m_PrefabToAsset[prefab] = guid;
}

// Both maps are written together, so the prefab can be sent by this peer and found when another
// peer names its GUID.
void NetworkManager::AddPrefab(const VektuGUID& guid, PPtr<Vektu::GameObject> prefab)
{
    m_AssetToPrefab[guid] = prefab;
    m_PrefabToAsset[prefab] = guid;
}

// --- the frame -----------------------------------------------------------------------------------

void NetworkManager::NetworkUpdate()
{
    m_Packet = nullptr;
    // A paused queue leaves the packets in the peer, where they wait until the queue runs again.
    // Timeouts, the connection test, pings and state updates below go on meanwhile.
    NetKit::Packet* packet = m_MessageQueueRunning ? m_Peer->ReceiveIgnoreRPC() : nullptr;
    CheckConnectAttemptTimeout();
    if (m_ConnTester != nullptr)
        m_ConnTestResult = m_ConnTester->Update();
    StartQueuedPing();
    while (packet != nullptr)
    {
        DispatchPacket(*packet);
        // The packet is about to be freed, so the member that points to it is cleared first.
        // Handlers may use m_Packet only while DispatchPacket runs.
        m_Packet = nullptr;
        m_Peer->DeallocatePacket(packet);
        // The flag is read again for each packet, because a handler or a script it called may have
        // paused the queue. The remaining packets then stay with the peer for a later update.
        packet = m_MessageQueueRunning ? m_Peer->ReceiveIgnoreRPC() : nullptr;
    }
    // Handling the packets may have shut the peer down, so its state is tested after the loop and
    // not before it.
    if (!m_Peer->IsActive())
        return;
    SendStateUpdates();
    NetKit::Sleep(0);
}

void NetworkManager::DispatchPacket(NetKit::Packet& packet)
{
    m_Packet = &packet;
    // An empty packet gets number 0 instead of reading past its data.
    uint8_t number = packet.length > 0 ? packet.data[0] : 0;
    // A timestamped packet starts with a marker byte and eight bytes of time, so its real type is
    // at index 1 + 8 = 9. A packet of nine bytes or fewer has no such byte and keeps the marker as
    // its number.
    if (number == NetKit::kMessageTimestamp && packet.length > 9)
        number = packet.data[9];
    MasterServerInterface* master = GetMasterServerInterfacePtr();
    // Routing goes by sender address, not by message type, because the master server uses the same
    // kit messages as players do. Such a packet does not reach ProcessPacket.
    if (master != nullptr && packet.systemAddress == master->GetMasterServerID())
        master->ProcessPacket(packet);
    else
        ProcessPacket(number);
}

void NetworkManager::CheckConnectAttemptTimeout()
{
    // Applies to the connect call with several addresses, which waits for a first pong. An elapsed
    // time equal to the limit still waits; only a longer one fails the attempt. The flag is
    // cleared before the views are told, so the failure is reported once.
    if (!m_NATConnectPending ||
        NetworkWallClockSeconds() - m_NATConnectStart <= kConnectAttemptSeconds)
        return;
    m_NATConnectPending = false;
    NetworkError(nullptr, "Unable to connect internally to NAT target(s), no response.");
    SendToAllNetworkViews(kConnectionAttemptFailed, -5);
}

void NetworkManager::StartQueuedPing()
{
    // Starts at most one ping per update, and only when the thread is idle, since the manager has
    // a single ping thread.
    if (m_PingQueue.empty() || m_PingThread.IsRunning())
        return;
    Ping* ping = m_PingQueue.front();
    m_PingQueue.pop_front();
    // The finished run is waited for before the same thread object is started again.
    m_PingThread.WaitForExit(false);
    m_PingThread.Run(&PingThreadEntry, ping);
}

void NetworkManager::SendStateUpdates()
{
    const float now = static_cast<float>(GetTimeManager().GetRealtime());
    // With the default rate of 15 the interval is 1 / 15, about 0.067 s, so after a send at 10.0
    // the next is due once the clock passes 10.067. A rate of 0 makes the interval infinite and
    // stops the updates. Returning for lack of players leaves m_LastSendTime alone, so a first
    // player need not wait for a new interval.
    if (!(1.0f / m_Sendrate + m_LastSendTime < now) || m_Players.empty())
        return;
    const SystemAddress own = m_Peer->GetInternalID();
    // A send may take a view out of the list; the next node is taken before it runs.
    for (NetworkViewList::iterator it = m_Sources.begin(); it != m_Sources.end();)
    {
        NetworkView& view = *(*it).GetData();
        ++it;
        if (!MaySend(view.GetGroup()))
            continue;
        // The server sends each permitted view on to all but its owner, who already has the state.
        // A client sends only the views it owns, and only to the server.
        if (IsServer())
            view.SendToAllButOwner();
        else if (view.GetOwnerAddress() == own)
            view.Send(m_ServerAddress, false);
    }
    m_LastSendTime = now;
}

// --- the kit's messages --------------------------------------------------------------------------

void NetworkManager::ProcessPacket(uint8_t number)
{
    // Copied, together with its text form, so that the messages below do not depend on the packet.
    const SystemAddress sender = m_Packet->systemAddress;
    const std::string from = sender.ToString();
    switch (number)
    {
    case 1:
        return;
    case NetKit::kMessageRPC:
        // ReceiveIgnoreRPC hands RPC packets over unprocessed, so they are run here, in order with
        // the other messages. A returned string describes the failure, and null means success.
        if (const char* error = m_Peer->HandleRPCPacket(m_Packet->data, m_Packet->length, sender))
            NetworkError(nullptr, "%s", error);
        return;
    case NetKit::kMessageConnectionAccepted:
        ProcessConnectionAccepted();
        return;
    case NetKit::kMessageConnectionAttemptFailed:
        NetworkError(nullptr,
                     "The connection request to %s failed. Are you sure the server can be "
                     "connected to?",
                     from.c_str());
        ReportConnectionFailure(number);
        return;
    case NetKit::kMessageAlreadyConnected:
        NetworkError(nullptr,
                     "Failed to connect to %s because this system is already connected. This can "
                     "occur when the network connection is disconnected too quickly for the remote "
                     "system to receive the disconnect notification, for example when using "
                     "Network.Disconnect(0).",
                     from.c_str());
        ReportConnectionFailure(number);
        return;
    case NetKit::kMessageNewIncomingConnection:
        // An incoming connection from the tester's address is the proof the running test is
        // waiting for, not a player. Without a tester object the connection is ignored.
        if (sender == m_ConnTesterID)
        {
            if (m_ConnTester != nullptr)
            {
                m_ConnTestResult = 2;
                m_ConnTester->ReportTestSucceeded();
            }
        }
        else if (IsServer())
            NetworkInfo(nullptr, "New connection established (%s)", from.c_str());
        else
        {
            // Only a server accepts players, so a connection made to any other peer is closed
            // again, with a notice to the other side.
            m_Peer->CloseConnection(sender, true, 0, NetKit::kLowPriority);
            NetworkError(nullptr, "New incoming connection but not a server.");
        }
        return;
    case NetKit::kMessageNoFreeIncomingConnections:
        NetworkError(nullptr,
                     "The system we attempted to connect to is not accepting new connections.");
        ReportConnectionFailure(number);
        return;
    case NetKit::kMessageDisconnectionNotice:
    case NetKit::kMessageConnectionLost:
        ProcessDisconnection(number);
        return;
    case 21:
        NetworkError(nullptr, "We preset an RSA public key which does not match what the system "
                              "we connected to is using.");
        ReportConnectionFailure(number);
        return;
    case 22:
        NetworkError(nullptr, "We are banned from the system we attempted to connect to.");
        ReportConnectionFailure(number);
        return;
    case NetKit::kMessageInvalidPassword:
        // The same message can come from the proxy or from the server, and each has its own
        // password, so the text says which one was wrong.
        if (sender == m_ProxyID)
            NetworkError(nullptr, "The proxy server is using a password and has refused our "
                                  "connection because we did not set it correctly.");
        else
            NetworkError(nullptr, "The remote system is using a password and has refused our "
                                  "connection because we did not set the correct password.");
        ReportConnectionFailure(number);
        return;
    case 26:
        NetworkError(nullptr, "A packet has been tampered with in transit.");
        return;
    case NetKit::kMessagePong:
        ProcessPong();
        return;
    case 69:
    case 71:
    case 73:
    case 74:
        ProcessNATMessage(number);
        return;
    // The engine's own message numbers share the type byte with the kit's, and must not collide
    // with the cases above.
    case kStateUpdate:
    case kStateUpdateInitial:
    case kClientInit:
    case kRemoveRPCs:
    case kRequestConnect:
    case kProxyDelivered:
    case kProxyRegistration:
        ProcessEngineMessage(number);
        return;
    default:
        NetworkError(nullptr, "Unhandled message %d from %s", number, from.c_str());
        return;
    }
}

void NetworkManager::ReportConnectionFailure(int number)
{
    // The kit's message number, or the negative code of a local failure, is handed to the views as
    // the reason.
    SendToAllNetworkViews(kConnectionAttemptFailed, number);
}

void NetworkManager::ProcessConnectionAccepted()
{
    const SystemAddress sender = m_Packet->systemAddress;
    // A client on the NAT path is not at its server yet. It asks the facilitator to open the way
    // to the target stored by Connect, and the real connection follows in ProcessNATMessage. A
    // server only keeps this connection open.
    if (sender == m_FacilitatorID)
    {
        if (IsServer())
        {
            NetworkInfo(nullptr, "Connected to facilitator at %s\n", sender.ToString().c_str());
            return;
        }
        if (m_UseNat)
        {
            NetworkInfo(nullptr, "Connected to facilitator at %s\n", sender.ToString().c_str());
            NetworkInfo(nullptr, "Doing NAT punch through to %s using %s\n",
                        m_NATTargetGUID.ToString().c_str(), m_FacilitatorID.ToString().c_str());
            m_NatPunchthrough.OpenNAT(m_NATTargetGUID, m_FacilitatorID);
            return;
        }
    }
    if (IsServer())
    {
        // A server gets this message for connections it opened itself, and of these only the proxy
        // needs an answer: the registration that asks it to relay for this server.
        if (sender != m_ProxyID)
            return;
        if (!m_UseProxy)
            NetworkError(nullptr, "Connected to proxy server but proxy support not enabled.");
        else
            SendProxyRegistration();
        return;
    }
    // The request goes to whoever accepted the connection, so to the proxy when one is used. In
    // that case m_ServerAddress keeps the real server's address from InnerConnect; otherwise the
    // accepting system is the server and is stored here.
    SystemAddress target = sender;
    m_BitStream.Reset();
    if (m_UseProxy)
    {
        SendProxiedConnectRequest();
        NetworkInfo(nullptr, "Sending init req. to %s, relayed through proxy",
                    m_ServerAddress.ToString().c_str());
    }
    else
    {
        m_BitStream.Write(static_cast<uint8_t>(kRequestConnect));
        m_BitStream.Write(static_cast<int32_t>(1));
        m_ServerAddress = sender;
    }
    if (!m_Peer->Send(&m_BitStream, NetKit::kHighPriority, NetKit::kReliableOrdered, 0, target,
                      false))
        NetworkError(nullptr, "Failed to send client init to server.");
    NetworkInfo(nullptr, "Connected to %s\n", sender.ToString().c_str());
}

void NetworkManager::ProcessDisconnection(uint8_t number)
{
    const SystemAddress sender = m_Packet->systemAddress;
    // SwapFacilitatorID closes the old connection on purpose, so its loss is no event. This test
    // has to come before the ones below, or the server would treat the service as a lost player.
    if (IsServer() && (sender == m_OldMasterServerID || sender == m_OldFacilitatorID))
        return;
    if (sender == m_ConnTesterID)
        return;
    // A server needs the facilitator for as long as it runs, so that later clients can still reach
    // it, and it reconnects at once.
    if (sender == m_FacilitatorID && IsServer())
    {
        if (ConnectToService(m_FacilitatorID, std::string()))
            LogString("Connection lost to NAT facilitator, reconnecting.\n");
        else
            NetworkError(nullptr, "Failed to reconnect to NAT facilitator at %s\n",
                         m_FacilitatorID.ToString().c_str());
        return;
    }
    if (sender == m_ProxyID)
    {
        NetworkLog(nullptr, "Lost connection to proxy server at %s", sender.ToString().c_str());
        if (IsClient())
            SendToAllNetworkViews(kDisconnectedFromServer, number);
        return;
    }
    if (IsServer())
    {
        // The entry may be missing for a system that connected but never became a player; the log
        // then shows -1.
        const PlayerTable* player = GetPlayerEntry(sender);
        NetworkInfo(nullptr, "A client has disconnected from this server. Player ID %d, IP %s",
                    player != nullptr ? player->playerIndex : -1, sender.ToString().c_str());
        MsgClientDidDisconnect(sender);
        return;
    }
    // Only the server's own connection ends the client's session; the facilitator's or any
    // other is not the loss of the server.
    if (sender != m_ServerAddress)
    {
        LogString(Format("Lost the connection to %s, which is not the server.",
                         sender.ToString().c_str()));
        return;
    }
    LogString("The server has disconnected from the client. Most likely the server has shut down.");
    ClientConnectionDisconnected(number);
}

void NetworkManager::ProcessPong()
{
    const SystemAddress sender = m_Packet->systemAddress;
    LogString(Format("Received pong from %s", sender.ToString().c_str()));
    // The first pong decides which address is used. Clearing the flag also ends the timeout, and
    // pongs from the other addresses are then only logged.
    if (!m_NATConnectPending)
        return;
    m_NATConnectPending = false;
    // Connects to the address the pong came from, with the password saved by the multi-address
    // Connect, since that call has long returned.
    InnerConnect(sender.ToString(false), sender.port, m_ConnectPassword);
}

void NetworkManager::ProcessNATMessage(uint8_t number)
{
    const SystemAddress sender = m_Packet->systemAddress;
    m_BitStream.Reset();
    m_BitStream.WriteBytes(m_Packet->data, m_Packet->length);
    // Skips the type byte, so that the reads below start at the message's content.
    m_BitStream.IgnoreBits(8);
    if (number == 69 || number == 71)
    {
        // Starts as the unassigned GUID, so a packet too short to hold one still gives a defined
        // value for the message.
        uint64_t guid = NetKit::kUnassignedPeerGUID.g;
        m_BitStream.Read(guid);
        const std::string target = NetKit::PeerGUID(guid).ToString();
        if (number == 69)
            NetworkError(nullptr, "NAT target %s not connected to NAT facilitator %s\n",
                         target.c_str(), sender.ToString().c_str());
        else
            NetworkError(nullptr, "Connection to target %s lost\n", target.c_str());
        ReportConnectionFailure(number);
        return;
    }
    if (number == 73)
    {
        bool weInitiated = false;
        m_BitStream.Read(weInitiated);
        const std::string target = m_Packet->guid.ToString();
        // Both ends learn of a failed punchthrough, but only the one that started it has a connect
        // attempt to report as failed.
        if (weInitiated)
        {
            NetworkError(nullptr, "Initiating NAT punchthrough attempt to target %s failed\n",
                         target.c_str());
            ReportConnectionFailure(number);
        }
        else
            NetworkError(nullptr, "Receiving NAT punchthrough attempt from target %s failed\n",
                         target.c_str());
        return;
    }
    // A nonzero second byte means this side started the punchthrough, and it must now open the
    // connection. The other side just waits for it. The length is tested first so that a one-byte
    // packet is not read past its end.
    if (m_Packet->length > 1 && m_Packet->data[1] != 0)
    {
        NetworkInfo(nullptr, "Successfully performed NAT punchthrough to %s\n",
                    sender.ToString().c_str());
        // The address the punchthrough opened is the server's, and it is stored before connecting
        // so that ProcessDisconnection can recognise the server by it.
        m_ServerAddress = sender;
        if (!ConnectToService(sender, m_ConnectPassword))
            NetworkError(nullptr, "Failed to connect. This is caused by an incorrect parameters, "
                                  "internal error or too many existing connections.");
    }
    else
        NetworkInfo(nullptr, "Successfully accepted NAT punchthrough connection from %s\n",
                    sender.ToString().c_str());
}

void NetworkManager::MsgClientDidDisconnect(SystemAddress address)
{
    PlayerTable* player = GetPlayerEntry(address);
    if (player == nullptr)
    {
        NetworkError(nullptr,
                     "A client which was not in the connected player list disconnected. ???");
        return;
    }
    // Set before the scripts run, so that code they call can already see the player as gone while
    // its entry is still in the table.
    player->isDisconnected = true;
    SendToAllNetworkViews(kPlayerDisconnected, player->playerIndex);
    // Scripts may have changed the table while they ran.
    std::vector<PlayerTable>::iterator it =
        std::find_if(m_Players.begin(), m_Players.end(),
                     [&](const PlayerTable& entry) { return entry.playerAddress == address; });
    // The pointer from above may dangle once scripts have changed the vector, so the entry is
    // searched again by address. If they removed it, for instance by disconnecting, there is
    // nothing left to erase.
    if (it == m_Players.end())
        return;
    // Frees the player's init index for a later player. The range test covers an entry without an
    // index and a bit set that was cleared or is shorter.
    if (it->initIndex >= 0 && static_cast<size_t>(it->initIndex) < m_UsedInitIndices.size())
        m_UsedInitIndices.reset(it->initIndex);
    m_Players.erase(it);
}

void NetworkManager::ClientConnectionDisconnected(int reason)
{
    // The views are told first, while the peer type and the player table still describe the
    // session that ended.
    SendToAllNetworkViews(kDisconnectedFromServer, reason);
    m_PeerType = kDisconnected;
    m_Players.clear();
}

// --- server and connection -----------------------------------------------------------------------

bool NetworkManager::StartPeer(int maxConnections, int listenPort)
{
    // The clamp keeps the value in 16 bits: 70000 becomes 65535, where a plain cast would wrap it
    // to 4464. At least one connection is always allowed.
    return m_Peer->Startup(static_cast<uint16_t>(std::clamp(maxConnections, 1, 0xFFFF)), 1,
                           static_cast<uint16_t>(listenPort), kThreadPriority);
}

bool NetworkManager::ConnectToService(SystemAddress address, const std::string& password)
{
    // True means only that the request was started. Whether the service answers is learned later
    // from a packet. An empty password is passed as null.
    return m_Peer->Connect(
        address.ToString(false).c_str(), address.port, password.empty() ? nullptr : password.data(),
        static_cast<int>(password.size()), 0, kNATConnectAttempts, kNATConnectIntervalMs, 0);
}

int NetworkManager::InitializeServer(int connections, int listenPort, bool useNat)
{
    // Any earlier session ends first. The parameters are kept, so an incoming password or security
    // set up before this call stays in force for the new server.
    Disconnect(kDisconnectBeforeStartMs, false);
    m_MaxConnections = connections;
    SetUseNat(useNat);
    // A game for 32 players gets 32 + 2 = 34 connections, but only 32 incoming ones are allowed
    // below, so players cannot take the room meant for the services.
    if (!StartPeer(connections + kServicePeers, listenPort))
    {
        NetworkError(nullptr,
                     "Failed to initialize network interface. Is the listen port already in use?");
        return -2;
    }
    m_Peer->SetMaximumIncomingConnections(static_cast<uint16_t>(std::max(connections, 0)));
    // Sets all 32 bits, so sending is enabled for each group; ResetPlayerState clears them again.
    m_SendingEnabled = 0xFFFFFFFFU;
    m_PlayerID = 0;
    m_HighestPlayerID = 0;
    // The server is player 0 and hands itself the first batch of view IDs directly. It can
    // therefore allocate IDs at once, without a request over the network.
    m_NetworkViewIDAllocator.Clear(kDefaultBatchSize, m_MinimumAllocatableViewIDs, 0, -1);
    m_NetworkViewIDAllocator.FeedAvailableBatchOnServer(m_NetworkViewIDAllocator.AllocateBatch(0));
    m_PeerType = kServer;
    NetworkInfo(nullptr, "Running as server. Player ID is 0.");
    if (m_UseNat && !m_Peer->IsConnected(m_FacilitatorID, false, false))
    {
        ResolveFacilitatorAddress();
        // Failing to reach the facilitator is logged but does not stop the server, which can still
        // take direct connections.
        if (!ConnectToService(m_FacilitatorID, std::string()))
            NetworkError(nullptr, "Failed to connect to NAT facilitator\n");
    }
    // Without a proxy the server is ready now and the views are told so. With one, the call
    // returns while the connection is still being made, and registration follows when the proxy
    // accepts it.
    if (!m_UseProxy)
    {
        SendToAllNetworkViews(kServerInitialized, 0);
        return 0;
    }
    ResolveProxyAddress();
    if (!ConnectToService(m_ProxyID, m_ProxyPassword))
        NetworkError(nullptr, "Failed to connect to proxy server at %s.",
                     m_ProxyID.ToString().c_str());
    return 0;
}

int NetworkManager::Connect(const std::string& ip, int remotePort, int listenPort,
                            const std::string& password)
{
    // Resets the parameters too, unlike InitializeServer: an incoming password or security left
    // over from an earlier server is of no use to a client.
    Disconnect(kDisconnectBeforeStartMs, true);
    if (!StartPeer(kClientPeers, listenPort))
    {
        NetworkError(nullptr, "Failed to initialize network connection before connecting.");
        return -2;
    }
    return InnerConnect(ip, remotePort, password);
}

int NetworkManager::InnerConnect(const std::string& ip, int remotePort, const std::string& password)
{
    // This path connects straight to an address or to the proxy, so the punchthrough plugin is
    // detached if an earlier attempt left it on.
    SetUseNat(false);
    if (m_UseProxy)
    {
        ResolveProxyAddress();
        if (!ConnectToService(m_ProxyID, m_ProxyPassword))
        {
            NetworkError(nullptr, "Failed to connect to proxy server at %s\n",
                         m_ProxyID.ToString().c_str());
            return -2;
        }
        NetworkInfo(nullptr, "Sent connect request to proxy at %s\n", m_ProxyID.ToString().c_str());
        // The peer connects to the proxy only, so the real server's address is kept for the
        // connect request sent after the proxy accepts. The port is set last because the
        // unassigned address replaces the whole value when the text cannot be parsed.
        SystemAddress server(0, static_cast<uint16_t>(remotePort));
        if (!server.SetBinaryAddress(ip.c_str()))
            server = NetKit::kUnassignedSystemAddress;
        server.port = static_cast<uint16_t>(remotePort);
        m_ServerAddress = server;
        // An empty password leaves the stored one unchanged, which matters when ProcessPong passes
        // the stored password back in.
        if (!password.empty())
            m_ConnectPassword = password;
    }
    else if (!m_Peer->Connect(ip.c_str(), static_cast<uint16_t>(remotePort),
                              password.empty() ? nullptr : password.data(),
                              static_cast<int>(password.size()), 0, kNATConnectAttempts,
                              kNATConnectIntervalMs, 0))
    {
        NetworkError(nullptr, "Failed to connect. This is caused by an incorrect parameters, "
                              "internal error or too many existing connections.");
        return -3;
    }
    NetworkInfo(nullptr, "Running as client. No player ID set yet.");
    // Zero means the request is on its way, not that the client is connected. Later success or
    // failure comes through ProcessPacket.
    return 0;
}

int NetworkManager::Connect(const std::vector<std::string>& ips, int remotePort, int listenPort,
                            const std::string& password)
{
    // One address needs no probing and takes the direct path.
    if (ips.size() == 1)
        return Connect(ips.front(), remotePort, listenPort, password);
    if (ips.empty())
    {
        NetworkError(nullptr, "Empty host IP list given in Connect\n");
        return -4;
    }
    // Kept because the connection is opened only when a pong arrives, after this call has
    // returned.
    if (!password.empty())
        m_ConnectPassword = password;
    for (const std::string& ip : ips)
    {
        if (ip.empty())
            continue;
        // The peer is started by the first address that is not empty and reused for the rest.
        if (!m_Peer->IsActive() && !StartPeer(kClientPeers, listenPort))
        {
            NetworkError(nullptr, "Failed to initialize network connection before connecting.");
            return -2;
        }
        // All candidates are pinged, and the one that answers first is connected to. This suits a
        // host that lists several addresses of which only some can be reached from here.
        m_Peer->Ping(ip.c_str(), static_cast<uint16_t>(remotePort), false);
        m_NATConnectPending = true;
        // Set again for each ping, so the time limit counts from the last one.
        m_NATConnectStart = NetworkWallClockSeconds();
    }
    return 0;
}

int NetworkManager::Connect(NetKit::PeerGUID target, int listenPort, const std::string& password)
{
    // The plugin is attached before the peer starts, so it is in place when the facilitator
    // answers.
    SetUseNat(true);
    Disconnect(kDisconnectBeforeStartMs, true);
    if (!StartPeer(kClientPeers, listenPort))
    {
        NetworkError(nullptr, "Failed to initialize network connection before connecting.");
        return -2;
    }
    ResolveFacilitatorAddress();
    if (!ConnectToService(m_FacilitatorID, std::string()))
    {
        NetworkError(nullptr, "Failed to connect to NAT facilitator at %s\n",
                     m_FacilitatorID.ToString().c_str());
        return -2;
    }
    NetworkInfo(nullptr, "Sent connect request to facilitator at %s\n",
                m_FacilitatorID.ToString().c_str());
    // Stored after Disconnect, which would have cleared the password. Both are read later, the
    // target when the facilitator accepts and the password when the punchthrough succeeds.
    m_NATTargetGUID = target;
    m_ConnectPassword = password;
    return 0;
}

void NetworkManager::Disconnect(int timeoutMs, bool resetParameters)
{
    if (MasterServerInterface* master = GetMasterServerInterfacePtr())
    {
        // Comes before the shutdown below, because the host's row at the master server is written
        // through this manager's peer and could not be removed once the peer is down.
        master->UnregisterHost();
        master->Disconnect();
    }
    // A negative timeout is taken as 0 instead of turning into a huge unsigned value.
    m_Peer->Shutdown(static_cast<uint32_t>(std::max(timeoutMs, 0)), 0, NetKit::kLowPriority);
    // The peer is already down, but m_PeerType still has its old value, which tells whether there
    // was a session to end. A manager that was never connected sends no message.
    if (m_PeerType == kServer || m_PeerType == kClient)
        SendToAllNetworkViews(kDisconnectedFromServer, NetKit::kMessageDisconnectionNotice);
    if (resetParameters)
    {
        m_Peer->DisableSecurity();
        m_Peer->SetIncomingPassword(nullptr, 0);
    }
    // Last, because it sets the peer type that the test above depends on and clears the player
    // table.
    ResetPlayerState();
}

void NetworkManager::ResetPlayerState()
{
    m_Players.clear();
    m_PeerType = kDisconnected;
    // A queue paused in the old session would otherwise keep the next one from receiving anything,
    // its connection messages included.
    m_MessageQueueRunning = true;
    m_SendingEnabled = 0;
    m_LevelPrefix = 0;
    m_RPCBuffer.clear();
    m_ServerAddress = NetKit::kUnassignedSystemAddress;
    m_ConnectPassword.clear();
    m_PlayerID = -1;
    m_HighestPlayerID = 0;
    // Before any possible clock value, so the first state update of the next session is not held
    // back by the last one.
    m_LastSendTime = -1.0f;
    m_NATConnectPending = false;
    m_UsedInitIndices.clear();
    // Views outlive the session, so what they remember of the old players is cleared. m_AllSources
    // is used so that views without state synchronization are covered too.
    for (ListNode<NetworkView>& node : m_AllSources)
        node.GetData()->ClearInitStateAndOwner();
}

void NetworkManager::CloseConnection(int player, bool sendDisconnectionNotification)
{
    const PlayerTable* entry = GetPlayerEntry(player);
    if (entry == nullptr)
    {
        NetworkError(nullptr, "Couldn't close connection because the player is not connected.");
        return;
    }
    // Only the connection is closed; the entry is not taken out of m_Players here.
    m_Peer->CloseConnection(entry->playerAddress, sendDisconnectionNotification, 0,
                            NetKit::kLowPriority);
}

void NetworkManager::NetworkOnApplicationQuit()
{
    InputManager* input = GetInputManagerPtr();
    // A quit can be called off, so nothing is torn down unless the input manager still wants to
    // quit.
    if (input == nullptr || !input->ShouldQuit())
        return;
    Disconnect(kQuitDisconnectMs, true);
    SetMinimumAllocatableViewIDs(kDefaultMinimumViewIDs);
    SetUseNat(false);
    // Address 0 with the default port is the state the constructor starts from. Custom service
    // addresses set during the run are dropped.
    m_FacilitatorID = SystemAddress(0, kFacilitatorPort);
    m_ConnTesterID = SystemAddress(0, kConnectionTesterPort);
    m_ConnTester.reset();
    m_ConnTestResult = -1;
    m_MaxConnections = 0;
    m_PingThread.WaitForExit(false);
    m_ProxyID = SystemAddress(0, kProxyPort);
    m_UseProxy = false;
    m_ProxyPassword.clear();
}

// --- settings ------------------------------------------------------------------------------------

void NetworkManager::SetMaxConnections(int count)
{
    // With -1 the limit becomes the present number of connections, so the players already in stay
    // and no one else can join.
    if (count == -1)
        count = GetConnectionCount();
    m_Peer->SetMaximumIncomingConnections(static_cast<uint16_t>(count));
    m_MaxConnections = count;
}

void NetworkManager::SetIncomingPassword(const std::string& password)
{
    // The length is passed along with the pointer, so a password may contain zero bytes. An empty
    // string removes the password.
    m_Peer->SetIncomingPassword(password.empty() ? nullptr : password.data(),
                                static_cast<int>(password.size()));
}

std::string NetworkManager::GetIncomingPassword() const
{
    int length = 0;
    // Asked twice: the first call with no buffer yields only the length, the second fills a string
    // of that size.
    m_Peer->GetIncomingPassword(nullptr, &length);
    std::string password(static_cast<size_t>(std::max(length, 0)), '\0');
    m_Peer->GetIncomingPassword(password.data(), &length);
    return password;
}

bool NetworkManager::IsPasswordProtected() const
{
    int length = 0;
    m_Peer->GetIncomingPassword(nullptr, &length);
    return length != 0;
}

void NetworkManager::InitializeSecurity()
{
    // Security has to be chosen before the peer starts, so the call is refused while it is active.
    if (m_Peer->IsActive())
    {
        NetworkError(nullptr, "You may not be connected when initializing security layer.");
        return;
    }
    m_Peer->InitializeSecurity(nullptr, nullptr, nullptr, nullptr);
}

void NetworkManager::SetUseNat(bool useNat)
{
    // Returning when nothing changes keeps the plugin from being attached twice or detached when
    // it is not attached.
    if (useNat == m_UseNat)
        return;
    if (useNat)
        m_Peer->AttachPlugin(&m_NatPunchthrough);
    else
        m_Peer->DetachPlugin(&m_NatPunchthrough);
    m_UseNat = useNat;
}

void NetworkManager::SetMinimumAllocatableViewIDs(int count)
{
    // Kept here as well as in the allocator, because InitializeServer clears the allocator and
    // passes this value in again.
    m_MinimumAllocatableViewIDs = count;
    m_NetworkViewIDAllocator.SetMinimumViewIDs(count);
}

void NetworkManager::SetConnTesterAddress(SystemAddress address)
{
    m_ConnTesterID = address;
    if (m_ConnTester == nullptr)
        m_ConnTester = std::make_unique<ConnectionTester>(m_ConnTesterID);
    m_ConnTester->SetAddress(address);
    // A result belongs to the tester that produced it. Setting -1 makes the next TestConnection
    // run a new test.
    m_ConnTestResult = -1;
}

int NetworkManager::TestConnection(bool forceNATType, bool forceTest)
{
    // Any value but -1 is a result already known and is returned without a new test unless one is
    // forced. While a test runs, NetworkUpdate refreshes the value, so scripts can call this
    // repeatedly to poll it.
    if (m_ConnTestResult != -1 && !forceTest)
        return m_ConnTestResult;
    if (m_ConnTester == nullptr)
        m_ConnTester = std::make_unique<ConnectionTester>(m_ConnTesterID);
    m_ConnTestResult = m_ConnTester->RunTest(forceNATType);
    return m_ConnTestResult;
}

void NetworkManager::RegisterRPC(const char* name, NetKit::RPCFunction function)
{
    m_Peer->RegisterAsRemoteProcedureCall(name, function);
}

void NetworkManager::SwapFacilitatorID(SystemAddress address)
{
    // Read before the close, which would make it false. A server that was not using the
    // facilitator does not start to just because the address changed.
    const bool wasConnected = m_Peer->IsConnected(m_FacilitatorID, false, false);
    m_Peer->CloseConnection(m_FacilitatorID, false, 0, NetKit::kLowPriority);
    // Remembered so that ProcessDisconnection can tell this intended close from the loss of a
    // player.
    m_OldFacilitatorID = m_FacilitatorID;
    m_FacilitatorID = address;
    if (wasConnected && !ConnectToService(m_FacilitatorID, std::string()))
        NetworkError(nullptr, "Internal problem connecting to new facilitator address");
}

void NetworkManager::ResolveFacilitatorAddress()
{
    ResolveAddress(m_FacilitatorID, GetFacilitatorHost().c_str(), "", kFacilitatorResolveError);
}

void NetworkManager::ResolveProxyAddress()
{
    ResolveAddress(m_ProxyID, GetProxyHost().c_str(), "", kProxyResolveError);
}

SystemAddress NetworkManager::GetFacilitatorAddress(bool resolve)
{
    if (resolve)
        ResolveFacilitatorAddress();
    return m_FacilitatorID;
}

NetworkManager* NetworkManager::FindByPeer(NetKit::Peer* peer)
{
    // The kit's handlers are plain functions that know only the peer that called them, and this
    // gives them their manager. Null means no live manager owns that peer.
    for (NetworkManager* manager : g_Managers)
        if (manager->m_Peer.get() == peer)
            return manager;
    return nullptr;
}

void NetworkManager::SetWallClockForTests(WallClockFunction clock)
{
    g_NetworkWallClock = clock;
}

// --- addresses and players -----------------------------------------------------------------------

SystemAddress NetworkManager::GetPlayerAddress() const
{
    return m_Peer->GetInternalID(NetKit::kUnassignedSystemAddress, 0);
}

int NetworkManager::GetPort() const
{
    // An inactive peer has no bound port, so 0 is returned.
    return m_Peer->IsActive() ? GetPlayerAddress().port : 0;
}

std::string NetworkManager::GetExternalIP() const
{
    return m_Peer->GetExternalID(NetKit::kUnassignedSystemAddress).ToString(false);
}

int NetworkManager::GetExternalPort() const
{
    return m_Peer->GetExternalID(NetKit::kUnassignedSystemAddress).port;
}

std::string NetworkManager::GetGUID() const
{
    return m_Peer->GetMyGUID().ToString();
}

PlayerTable* NetworkManager::GetPlayerEntry(int index)
{
    // The pointer goes into the m_Players vector and is valid only until the table changes, so it
    // must not be held across calls that run scripts.
    for (PlayerTable& player : m_Players)
        if (player.playerIndex == index)
            return &player;
    return nullptr;
}

PlayerTable* NetworkManager::GetPlayerEntry(SystemAddress address)
{
    for (PlayerTable& player : m_Players)
        if (player.playerAddress == address)
            return &player;
    return nullptr;
}

int NetworkManager::GetIndexFromSystemAddress(SystemAddress address) const
{
    for (const PlayerTable& player : m_Players)
        if (player.playerAddress == address)
            return player.playerIndex;
    // Callers test for a negative index to recognise a sender who is not a player; index 0 is the
    // server.
    return -1;
}

SystemAddress NetworkManager::GetSystemAddressFromIndex(int index) const
{
    for (const PlayerTable& player : m_Players)
        if (player.playerIndex == index)
            return player.playerAddress;
    return NetKit::kUnassignedSystemAddress;
}

std::string NetworkManager::GetIPAddress(int player) const
{
    // On a server behind a proxy, -2 asks for the address under which others reach it. This gives
    // the proxy's IP, and GetPort gives the relay port to go with it.
    if (player == -2 && IsServer() && m_UseProxy)
        return m_ProxyID.ToString(false);
    const SystemAddress address = GetSystemAddressFromIndex(player);
    // An unknown player gives an empty string rather than the text of the unassigned address.
    return address == NetKit::kUnassignedSystemAddress ? std::string() : address.ToString(false);
}

int NetworkManager::GetPort(int player) const
{
    if (player == -2 && IsServer() && m_UseProxy)
        return m_RelayPort;
    const SystemAddress address = GetSystemAddressFromIndex(player);
    return address == NetKit::kUnassignedSystemAddress ? 0 : address.port;
}

std::string NetworkManager::GetGUID(int player) const
{
    if (player == -2 && IsServer() && m_UseProxy)
        return m_Peer->GetGuidFromSystemAddress(m_ProxyID).ToString();
    for (const PlayerTable& entry : m_Players)
        if (entry.playerIndex == player)
            return entry.guid;
    return "0";
}

int NetworkManager::GetAveragePing(int player) const
{
    return GetLastPing(player);
}

int NetworkManager::GetLastPing(int player) const
{
    return m_Peer->GetLastPing(GetSystemAddressFromIndex(player));
}

void NetworkManager::GetConnections(int* out) const
{
    // The caller must supply room for one int per entry of m_Players, since no size is passed or
    // checked.
    for (const PlayerTable& player : m_Players)
        *out++ = player.playerIndex;
}

// --- time and pings ------------------------------------------------------------------------------

double NetworkManager::GetTime() const
{
    return TimestampToSeconds(GetTimestamp());
}

uint64_t NetworkManager::GetTimestamp() const
{
    return m_Peer->GetTime();
}

void NetworkManager::PingWrapper(Ping* ping)
{
    // The reference keeps the ping alive while it waits in the queue or is used by the thread,
    // even if the script drops its own.
    ping->Retain();
    if (m_PingThread.IsRunning())
    {
        // One ping runs at a time. Those queued are started in order by NetworkUpdate, one per
        // update once the thread is free.
        m_PingQueue.push_back(ping);
        return;
    }
    m_PingThread.WaitForExit(false);
    m_PingThread.Run(&PingThreadEntry, ping);
}

NetworkManager& GetNetworkManager()
{
    // For code that runs only when the manager exists. Code that can run earlier or later, such as
    // the logging above, uses the pointer form and tests it.
    return static_cast<NetworkManager&>(GetManagerFromContext(ManagerContext::kNetworkManager));
}

NetworkManager* GetNetworkManagerPtr()
{
    return static_cast<NetworkManager*>(GetManagerPtrFromContext(ManagerContext::kNetworkManager));
}
