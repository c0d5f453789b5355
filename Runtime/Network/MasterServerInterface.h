#pragma once

#include "Platform/NetKit/Peer.h"
#include "Platform/NetKit/SystemAddress.h"
#include "Platform/NetKit/TableClient.h"
#include "Platform/NetKit/TableSerializer.h"
#include "Runtime/BaseClasses/GameManager.h"

#include <ctime>
#include <memory>
#include <string>
#include <vector>

// One game of a master server's host list.
struct HostData
{
    int32_t useNat = 0;
    std::string gameType;
    std::string gameName;
    int32_t connectedPlayers = 0;
    int32_t playerLimit = 0;
    std::vector<std::string> IP;
    int32_t port = 0;
    bool passwordProtected = false;
    std::string comment;
    std::string guid;
};

// The global manager of slot 16 (class 155) through which a host announces its game to the
// master server, a table service of the kit: a game type is a table and a hosted game a row of
// it, written through the network manager's peer while the host runs. Players fetch a type's
// host list through a peer of this manager's own, shut down when idle. Scripts hear the outcome
// through "OnMasterServerEvent", "OnFailedToConnectToMasterServer" and
// "OnDisconnectedFromMasterServer". Every packet of the master server is checked where it enters.
// Main thread only.
class MasterServerInterface : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(MasterServerInterface, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()

public:
    typedef time_t (*WallClockFunction)();

    static constexpr uint16_t kDefaultPort = 23466;
    static constexpr int kDefaultUpdateRate = 10;
    static constexpr int kCellCount = 8;
    // Seconds between two registrations, and of idleness before the query peer shuts down.
    static constexpr int kRegisterInterval = 2;
    static constexpr int kIdleShutdownSeconds = 20;

    MasterServerInterface(MemLabelId label, ObjectCreationMode mode);
    ~MasterServerInterface() override;

    void NetworkUpdate() override;
    void NetworkOnApplicationQuit() override;

    // --- host side -----------------------------------------------------------------------------
    void RegisterHost(const std::string& gameType, const std::string& gameName,
                      const std::string& comment);
    void UnregisterHost();
    void SendHostUpdate();

    // --- client side ---------------------------------------------------------------------------
    void QueryHostList(const std::string& gameType);
    void QueryHostList() { QueryHostList(m_GameType); }
    std::vector<HostData> PollHostList() const { return m_HostList; }
    void ClearHostList() { m_HostList.clear(); }
    void Disconnect();

    // One packet of the master server, on either peer.
    void ProcessPacket(NetKit::Packet& packet);

    // --- settings ------------------------------------------------------------------------------
    NetKit::SystemAddress GetMasterServerID() const { return m_MasterServerID; }
    void SetMasterServerID(NetKit::SystemAddress address) { m_MasterServerID = address; }
    std::string GetIPAddress() const { return m_MasterServerID.ToString(false); }
    int GetUpdateRate() const { return m_UpdateRate; }
    void SetUpdateRate(int seconds) { m_UpdateRate = seconds; }
    bool GetDedicatedServer() const { return m_IsDedicatedServer; }
    void SetDedicatedServer(bool dedicated) { m_IsDedicatedServer = dedicated; }

    // --- state, for the tests ------------------------------------------------------------------
    bool IsRegistered() const { return m_Registered; }
    bool IsRegisterPending() const { return m_PendingRegister; }
    bool IsQueryPending() const { return m_PendingQuery; }
    int GetRowID() const { return m_RowID; }
    const NetKit::TableCellUpdate* GetHostCells() const { return m_HostCells; }
    NetKit::Peer& GetQueryPeer() { return *m_Peer; }
    // Wall-clock seconds of every time here; null restores the system clock.
    static void SetWallClockForTests(WallClockFunction clock);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

private:
    void ResolveMasterServerAddress();
    bool CheckServerConnection();
    void ServerConnect();
    void ClientConnect();
    bool PopulateUpdate();
    void SendRowUpdate(bool withRowID);
    void ProcessConnectionMessage(uint8_t number, const std::string& sender);
    void ProcessHostList(const NetKit::Packet& packet);
    bool ReadHost(const NetKit::TableRow& row, HostData& host) const;
    void ProcessRedirection(const NetKit::Packet& packet);
    void ProcessMessageText(const NetKit::Packet& packet);

    std::unique_ptr<NetKit::Peer> m_Peer;
    std::unique_ptr<NetKit::TableClient> m_QueryClient;
    std::unique_ptr<NetKit::TableClient> m_RegisterClient;
    bool m_PendingRegister;
    bool m_PendingQuery;
    std::string m_GameType;
    std::string m_GameName;
    std::string m_Comment;
    std::vector<HostData> m_HostList;
    int32_t m_RowID;
    bool m_Registered;
    time_t m_LastHostUpdateTime;
    NetKit::SystemAddress m_MasterServerID;
    uint8_t m_VersionTag[3];
    int32_t m_UpdateRate;
    NetKit::TableCellUpdate m_HostCells[kCellCount];
    bool m_IsDedicatedServer;
    time_t m_LastQueryTime;
};

MasterServerInterface& GetMasterServerInterface();
MasterServerInterface* GetMasterServerInterfacePtr();
