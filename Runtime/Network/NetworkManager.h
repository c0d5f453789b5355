#pragma once

#include "Platform/NetKit/BitStream.h"
#include "Platform/NetKit/Peer.h"
#include "Platform/NetKit/PeerGUID.h"
#include "Platform/NetKit/PunchThroughClient.h"
#include "Platform/NetKit/SystemAddress.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Network/NetworkViewIDAllocator.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LinkedList.h"
#include "Runtime/Utilities/VektuGUID.h"
#include "Runtime/Utilities/dynamic_bitset.h"

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

class ConnectionTester;
class NetworkView;
class Ping;
class Transform;
namespace Vektu
{
class GameObject;
}

// The kit's handlers of the manager's named RPCs.
void NetworkManagerRPCRequestViewIDBatch(NetKit::RPCParameters* parameters);
void NetworkManagerRPCReceiveViewIDBatch(NetKit::RPCParameters* parameters);
void NetworkManagerRPCNetworkInstantiate(NetKit::RPCParameters* parameters);
void NetworkManagerRPCNetworkDestroy(NetKit::RPCParameters* parameters);

// Orders GUIDs word by word, the order of the stored prefab map.
struct VektuGUIDLess
{
    bool operator()(const VektuGUID& a, const VektuGUID& b) const
    {
        return std::lexicographical_compare(a.data, a.data + 4, b.data, b.data + 4);
    }
};

// The engine's own message numbers, behind the kit's.
enum NetworkMessage : uint8_t
{
    kStateUpdate = 127,
    kStateUpdateInitial = 128,
    kClientInit = 129,
    kRemoveRPCs = 130,
    kRequestConnect = 131,
    kProxyConnect = 132,
    kProxyToServerEnvelope = 133,
    kProxyToClientEnvelope = 134,
    kProxyDelivered = 135,
    kProxyRegistration = 136,
};

// RPC modes: the low two bits name the targets, bit 2 buffers the call for later joiners.
enum RPCMode
{
    kRPCServer = 0,
    kRPCOthers = 1,
    kRPCAll = 2,
    kRPCSpecificTarget = 3,
    kRPCTargetMask = 3,
    kRPCBuffered = 4,
};

// One connected player, as the server or a client keeps it.
struct PlayerTable
{
    int32_t playerIndex = 0;
    int32_t initIndex = 0;
    NetKit::SystemAddress playerAddress;
    uint32_t mayReceiveGroups = 0xFFFFFFFFU;
    uint32_t maySendGroups = 0xFFFFFFFFU;
    bool isDisconnected = false;
    bool relayed = false;
    std::string guid;
};

// One RPC the server keeps for players who connect later; the entry owns its parameter copy.
struct RPCMsg
{
    std::string name;
    NetworkViewID viewID;
    int32_t sender = 0;
    uint32_t group = 0;
    std::unique_ptr<NetKit::BitStream> stream;
};

// The engine's client/server networking over one kit peer (global manager, slot 15): starts a
// server or a connection, runs the handshake and the player table, takes the peer's packets once
// a frame and routes connection, engine and RPC messages, relays and buffers RPCs, instantiates
// and destroys prefabs across the network and sends the synchronised views' state at the send
// rate. Every peer message is checked where it enters: its sender (a state update from the
// view's owner only, proxy messages from the proxy only, the handshake from the expected side),
// its lengths and its counts; what fails is printed and dropped. Scripts hear of connection
// events through messages to every active game object. Main thread only, but for the ping thread.
class NetworkManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(NetworkManager, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()

public:
    typedef List<ListNode<NetworkView>> NetworkViewList;
    typedef std::map<VektuGUID, PPtr<Vektu::GameObject>, VektuGUIDLess> AssetToPrefab;
    typedef std::map<PPtr<Vektu::GameObject>, VektuGUID> PrefabToAsset;
    typedef time_t (*WallClockFunction)();

    // The default ports of the outside services.
    static constexpr uint16_t kFacilitatorPort = 50005;
    static constexpr uint16_t kConnectionTesterPort = 10737;
    static constexpr uint16_t kProxyPort = 10746;
    // Seconds a LAN-ping or NAT-target attempt waits for its first answer.
    static constexpr int kConnectAttemptSeconds = 5;
    // A peer may hold at most this many view ID batches and buffer this many RPCs: a hostile
    // client must not exhaust the ID space or the server's memory.
    static constexpr int kMaxBatchesPerPlayer = 64;
    static constexpr int kMaxBufferedRPCsPerPlayer = 4096;
    // The most view IDs one instantiation record carries.
    static constexpr uint32_t kMaxInstantiateViewIDs = 1024;

    NetworkManager(MemLabelId label, ObjectCreationMode mode);
    ~NetworkManager() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    bool ShouldIgnoreInGarbageDependencyTracking() override { return true; }
    void NetworkOnApplicationQuit() override;
    void NetworkUpdate() override;

    // --- server and connection -----------------------------------------------------------------
    // 0, or -2 when the peer cannot start.
    int InitializeServer(int connections, int listenPort, bool useNat);
    // 0; -2 when the peer cannot start or the proxy refuses the request; -3 when the kit refuses
    // the connection request.
    int Connect(const std::string& ip, int remotePort, int listenPort, const std::string& password);
    // Candidate addresses of one host: each is pinged and the first to answer is connected to.
    // -4 for an empty list; one address is a plain Connect.
    int Connect(const std::vector<std::string>& ips, int remotePort, int listenPort,
                const std::string& password);
    // A server reached by NAT punch-through through the facilitator.
    int Connect(NetKit::PeerGUID target, int listenPort, const std::string& password);
    void Disconnect(int timeoutMs, bool resetParameters);
    void CloseConnection(int player, bool sendDisconnectionNotification);

    // --- settings and state --------------------------------------------------------------------
    void SetMessageQueueRunning(bool running) { m_MessageQueueRunning = running; }
    bool GetMessageQueueRunning() const { return m_MessageQueueRunning; }
    float GetSendRate() const { return m_Sendrate; }
    void SetSendRate(float rate) { m_Sendrate = rate; }
    float GetLastSendTime() const { return m_LastSendTime; }
    void SetDebugLevel(int level) { m_DebugLevel = level; }
    int GetDebugLevel() const { return m_DebugLevel; }
    int GetPeerType() const { return m_PeerType; }
    bool IsServer() const { return m_PeerType == kServer; }
    bool IsClient() const { return m_PeerType == kClient; }
    int GetPlayerID() const { return m_PlayerID; }
    int GetMaxConnections() const { return m_MaxConnections; }
    // -1 means the current number of players.
    void SetMaxConnections(int count);
    void SetIncomingPassword(const std::string& password);
    std::string GetIncomingPassword() const;
    bool IsPasswordProtected() const;
    void InitializeSecurity();
    void SetUseNat(bool useNat);
    bool GetUseNat() const { return m_UseNat; }
    int GetMinimumAllocatableViewIDs() const { return m_MinimumAllocatableViewIDs; }
    void SetMinimumAllocatableViewIDs(int count);
    NetKit::SystemAddress GetFacilitatorAddress(bool resolve);
    void SetFacilitatorAddress(NetKit::SystemAddress address) { m_FacilitatorID = address; }
    NetKit::SystemAddress GetProxyAddress() const { return m_ProxyID; }
    void SetProxyAddress(NetKit::SystemAddress address) { m_ProxyID = address; }
    bool GetUseProxy() const { return m_UseProxy; }
    void SetUseProxy(bool useProxy) { m_UseProxy = useProxy; }
    const std::string& GetProxyPassword() const { return m_ProxyPassword; }
    void SetProxyPassword(const std::string& password) { m_ProxyPassword = password; }
    NetKit::SystemAddress GetConnTesterAddress() const { return m_ConnTesterID; }
    void SetConnTesterAddress(NetKit::SystemAddress address);
    int TestConnection(bool forceNATType, bool forceTest);
    // Null until a test or a tester address needed it.
    const ConnectionTester* GetConnectionTester() const { return m_ConnTester.get(); }
    NetKit::Peer* GetPeer() { return m_Peer.get(); }
    void RegisterRPC(const char* name, NetKit::RPCFunction function);
    NetKit::SystemAddress GetServerAddress() const { return m_ServerAddress; }
    int GetLevelPrefix() const { return m_LevelPrefix; }
    void SetLevelPrefix(int prefix) { m_LevelPrefix = prefix; }

    // --- addresses and players -----------------------------------------------------------------
    NetKit::SystemAddress GetPlayerAddress() const;
    int GetPort() const;
    std::string GetExternalIP() const;
    int GetExternalPort() const;
    std::string GetGUID() const;
    PlayerTable* GetPlayerEntry(int index);
    PlayerTable* GetPlayerEntry(NetKit::SystemAddress address);
    int GetIndexFromSystemAddress(NetKit::SystemAddress address) const;
    NetKit::SystemAddress GetSystemAddressFromIndex(int index) const;
    // -2 on a server that uses the proxy is this server as seen through the proxy.
    std::string GetIPAddress(int player) const;
    int GetPort(int player) const;
    std::string GetGUID(int player) const;
    int GetAveragePing(int player) const;
    int GetLastPing(int player) const;
    int GetConnectionCount() const { return static_cast<int>(m_Players.size()); }
    void GetConnections(int* out) const;
    std::vector<PlayerTable> GetPlayerAddresses() const { return m_Players; }
    const dynamic_bitset& GetUsedInitIndices() const { return m_UsedInitIndices; }

    void AddNetworkView(ListNode<NetworkView>& node) { m_Sources.push_back(node); }
    void AddNonSyncNetworkView(ListNode<NetworkView>& node) { m_NonSyncSources.push_back(node); }
    void AddAllNetworkView(ListNode<NetworkView>& node) { m_AllSources.push_back(node); }

    // --- time and pings ------------------------------------------------------------------------
    double GetTime() const;
    uint64_t GetTimestamp() const;
    void PingWrapper(Ping* ping);

    // --- view IDs ------------------------------------------------------------------------------
    NetworkViewID AllocateViewID();
    int GetNetworkViewIDOwner(const NetworkViewID& viewID) const;
    bool WasViewIdAllocatedByMe(const NetworkViewID& viewID) const;
    bool WasViewIdAllocatedByPlayer(const NetworkViewID& viewID, int player) const;
    NetworkViewID AllocateSceneViewID();
    NetworkViewID ValidateSceneViewID(NetworkView* view, NetworkViewID id);
    NetworkViewIDAllocator& GetViewIDAllocator() { return m_NetworkViewIDAllocator; }

    // --- remote calls --------------------------------------------------------------------------
    void PerformRPC(const std::string& name, int mode, NetKit::BitStream& parameters,
                    NetworkViewID viewID, uint32_t group);
    void PerformRPCSpecificTarget(const char* name, PlayerTable* player,
                                  NetKit::BitStream& parameters, uint32_t group);
    int BroadcastRPC(const char* name, const NetKit::BitStream* parameters,
                     NetKit::PacketPriority priority, NetKit::SystemAddress except,
                     const uint64_t* timestamp, uint32_t group);
    void PeformRPCRelayAll(const char* name, int mode, NetworkViewID viewID, uint32_t group,
                           uint64_t timestamp, NetKit::SystemAddress sender,
                           NetKit::BitStream& parameters);
    void PerformRPCRelaySpecific(const char* name, NetKit::BitStream* parameters, int player);
    void AddRPC(const std::string& name, int sender, NetworkViewID viewID, uint32_t group,
                NetKit::BitStream& parameters);
    void SendRPCBuffer(PlayerTable& player);
    void RemoveRPCs(int player, NetworkViewID viewID, uint32_t groupMask);
    const std::list<RPCMsg>& GetRPCBuffer() const { return m_RPCBuffer; }

    // --- network instantiation and destruction -------------------------------------------------
    Object* Instantiate(Object& prefab, Vector3f position, Quaternionf rotation, uint32_t group);
    Object* NetworkInstantiateImpl(NetKit::BitStream& record, NetKit::SystemAddress sender,
                                   uint64_t timestamp);
    void DestroyDelayed(NetworkViewID viewID);
    void DestroyPlayerObjects(int player);
    NetworkView* ViewIDToNetworkView(const NetworkViewID& viewID);
    static NetworkViewID NetworkViewToViewID(NetworkView* view);
    const AssetToPrefab& GetAssetToPrefab() const { return m_AssetToPrefab; }
    void AddPrefab(const VektuGUID& guid, PPtr<Vektu::GameObject> prefab);

    // --- groups --------------------------------------------------------------------------------
    void SetSendingGroupEnabled(int group, bool enabled);
    void SetSendingGroupEnabled(int player, int group, bool enabled);
    void SetReceivingGroupEnabled(int player, int group, bool enabled);
    bool MaySend(int group) const;
    bool MaySendToPlayer(NetKit::SystemAddress address, int group);
    bool MayReceiveFromPlayer(NetKit::SystemAddress address, int group);

    // --- addresses the master server interface changes -----------------------------------------
    void SetOldMasterServerAddress(NetKit::SystemAddress address) { m_OldMasterServerID = address; }
    void SwapFacilitatorID(NetKit::SystemAddress address);
    void ResolveFacilitatorAddress();
    void ResolveProxyAddress();

    // The live manager that owns the peer, or null.
    static NetworkManager* FindByPeer(NetKit::Peer* peer);
    // Wall-clock seconds of the connection attempts' time-out; null restores the system clock.
    static void SetWallClockForTests(WallClockFunction clock);
    // The packet the dispatch is on, or null.
    NetKit::Packet* GetCurrentPacket() const { return m_Packet; }
    // Dispatches one packet as NetworkUpdate does, for a packet from outside the peer.
    void DispatchPacket(NetKit::Packet& packet);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_DebugLevel, "m_DebugLevel");
        transfer.Transfer(m_Sendrate, "m_Sendrate");
        transfer.Transfer(m_AssetToPrefab, "m_AssetToPrefab");
    }

    enum PeerType
    {
        kDisconnected = 0,
        kServer = 1,
        kClient = 2,
    };

private:
    friend void NetworkManagerRPCRequestViewIDBatch(NetKit::RPCParameters* parameters);
    friend void NetworkManagerRPCReceiveViewIDBatch(NetKit::RPCParameters* parameters);
    friend void NetworkManagerRPCNetworkInstantiate(NetKit::RPCParameters* parameters);
    friend void NetworkManagerRPCNetworkDestroy(NetKit::RPCParameters* parameters);

    // --- connection (NetworkManager.cpp) -------------------------------------------------------
    bool StartPeer(int maxConnections, int listenPort);
    int InnerConnect(const std::string& ip, int remotePort, const std::string& password);
    bool ConnectToService(NetKit::SystemAddress address, const std::string& password);
    // Whether the rest of a proxied connection request carries this server's password (always
    // so without one); a password longer than the kit's proxy takes is never matched.
    static constexpr int kMaxProxiedPasswordBytes = 4096;
    bool ProxiedClientGavePassword(NetKit::BitStream& stream) const;
    void ProcessPacket(uint8_t number);
    void ProcessConnectionAccepted();
    void ProcessDisconnection(uint8_t number);
    void ProcessPong();
    void ProcessNATMessage(uint8_t number);
    void SendStateUpdates();
    void CheckConnectAttemptTimeout();
    void StartQueuedPing();
    void MsgClientDidDisconnect(NetKit::SystemAddress address);
    void ClientConnectionDisconnected(int reason);
    void ReportConnectionFailure(int number);
    void SendEngineMessage(NetKit::SystemAddress target, const char* failureText);
    void ResetPlayerState();

    // --- engine messages (NetworkMessages.cpp) -------------------------------------------------
    void ProcessEngineMessage(uint8_t number);
    void MsgNewConnection(NetKit::SystemAddress proxiedClient);
    void MsgClientInit();
    void MsgRemoveRPCs();
    void MsgStateUpdate(NetKit::SystemAddress sender);
    void MsgProxyDelivered();
    void MsgProxyRegistration();
    void SendProxyRegistration();
    void SendProxiedConnectRequest();
    bool IsFromProxy(NetKit::SystemAddress sender) const;
    int GetValidInitIndex();
    void RPCRequestViewIDBatch(NetKit::RPCParameters& parameters);
    void RPCReceiveViewIDBatch(NetKit::RPCParameters& parameters);
    int CountBufferedRPCsOf(int sender) const;

    // --- instantiation (NetworkInstantiate.cpp) ------------------------------------------------
    void RPCNetworkInstantiate(NetKit::RPCParameters& parameters);
    void RPCNetworkDestroy(NetKit::RPCParameters& parameters);
    bool MayInstantiateFrom(NetKit::SystemAddress sender, NetKit::BitStream& record);
    bool MayDestroyFrom(NetKit::SystemAddress sender, NetworkView& view);
    void RecursiveOnNetworkInstantiate(Transform& transform, uint64_t timestamp,
                                       NetKit::SystemAddress sender);
    void DestroyViewObject(NetworkView& view);

    bool SendRPCTo(const char* name, const NetKit::BitStream* parameters,
                   NetKit::PacketPriority priority, const PlayerTable& player,
                   const uint64_t* timestamp);

    bool m_MessageQueueRunning;
    float m_Sendrate;
    float m_LastSendTime;
    int32_t m_PeerType;
    int32_t m_PlayerID;
    int32_t m_HighestPlayerID;
    int32_t m_MinimumAllocatableViewIDs;
    std::unique_ptr<NetKit::Peer> m_Peer;
    NetKit::Packet* m_Packet;
    int32_t m_LevelPrefix;
    NetKit::BitStream m_BitStream;
    NetKit::SystemAddress m_ServerAddress;
    std::string m_ConnectPassword;
    NetKit::PeerGUID m_NATTargetGUID;
    std::list<RPCMsg> m_RPCBuffer;
    NetworkViewList m_Sources;
    NetworkViewList m_NonSyncSources;
    NetworkViewList m_AllSources;
    std::vector<PlayerTable> m_Players;
    int32_t m_DebugLevel;
    NetworkViewIDAllocator m_NetworkViewIDAllocator;
    uint32_t m_SendingEnabled;
    bool m_UseNat;
    NetKit::PunchThroughClient m_NatPunchthrough;
    NetKit::SystemAddress m_FacilitatorID;
    bool m_NATConnectPending;
    time_t m_NATConnectStart;
    NetKit::SystemAddress m_OldMasterServerID;
    NetKit::SystemAddress m_OldFacilitatorID;
    dynamic_bitset m_UsedInitIndices;
    std::unique_ptr<ConnectionTester> m_ConnTester;
    int32_t m_ConnTestResult;
    NetKit::SystemAddress m_ConnTesterID;
    int32_t m_MaxConnections;
    Thread m_PingThread;
    std::deque<Ping*> m_PingQueue;
    NetKit::SystemAddress m_ProxyID;
    bool m_UseProxy;
    std::string m_ProxyPassword;
    uint16_t m_RelayPort;
    AssetToPrefab m_AssetToPrefab;
    PrefabToAsset m_PrefabToAsset;
};

// The manager of slot 15; GetNetworkManagerPtr is null while the slot is empty.
NetworkManager& GetNetworkManager();
NetworkManager* GetNetworkManagerPtr();

// Console output at the manager's debug level: errors and warnings at 0 and above, info lines
// at 1, log lines at 2; each with the object's instance ID (0 without one).
void NetworkError(Object* object, const char* format, ...) __attribute__((format(printf, 2, 3)));
void NetworkWarning(Object* object, const char* format, ...) __attribute__((format(printf, 2, 3)));
void NetworkInfo(Object* object, const char* format, ...) __attribute__((format(printf, 2, 3)));
void NetworkLog(Object* object, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Whether NetworkLog prints, so that the per-message paths skip building its texts.
bool NetworkLogEnabled();

// The kit's millisecond time as seconds.
double TimestampToSeconds(uint64_t timestamp);
