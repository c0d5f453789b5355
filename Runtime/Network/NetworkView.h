#pragma once

#include "Platform/NetKit/BitStream.h"
#include "Platform/NetKit/Peer.h"
#include "Platform/NetKit/SystemAddress.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Network/BitStreamPacker.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Utilities/LinkedList.h"
#include "Runtime/Utilities/dynamic_bitset.h"

#include <string>
#include <vector>

struct PlayerTable;
class NetworkManager;

// The kit's handler of every script RPC: reads the view ID and the mode, relays a client's call
// for one other player, or finds the view, passes the call on as its mode asks (on a server) and
// invokes the script method. A call for a view that does not exist, from a player whose group is
// not accepted, or cut short is dropped with its text.
void NetworkViewRPCCallScript(NetKit::RPCParameters* parameters);

// What a script hears with a received state or RPC.
struct NetworkMessageInfo
{
    double timestamp;
    int32_t sender;
    NetworkViewID viewID;
};

// The component that makes a game object take part in the networking (class 148): it carries
// the object's view ID, names the observed component whose state is streamed, and keeps per
// player slot (initIndex) whether the initial state went out and whether the player is in scope.
// A view is in the manager's list of all views from its awake until destruction, and in the
// synchronised or the unsynchronised list while enabled. Main thread only.
class NetworkView : public Behaviour
{
    REGISTER_DERIVED_CLASS(NetworkView, Behaviour)
    DECLARE_OBJECT_SERIALIZE()

public:
    enum StateSynchronization
    {
        kSyncOff = 0,
        kSyncReliableDeltaCompressed = 1,
        kSyncUnreliable = 2,
    };

    NetworkView(MemLabelId label, ObjectCreationMode mode);
    ~NetworkView() override;

    // Script methods with the RPC attribute are registered with the manager as they load.
    static void InitializeClass();
    static void CleanupClass() {}
    // Registers a script method name: the kit delivers its calls to NetworkViewRPCCallScript.
    static void RegisterRPC(const char* name);

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // Observes the object's Transform when nothing is observed yet.
    void Reset() override;

    NetworkViewID GetViewID() const { return m_ViewID; }
    // The owner follows who allocated the ID; the scope covers every slot in use, in scope.
    void SetViewID(NetworkViewID viewID);
    NetKit::SystemAddress GetOwnerAddress() const { return m_OwnerAddress; }
    Vektu::Component* GetObserved() const;
    void SetObserved(Vektu::Component* component);
    int GetStateSynchronization() const { return m_StateSynchronization; }
    // Takes effect the next time the view joins the manager.
    void SetStateSynchronization(int mode) { m_StateSynchronization = mode; }
    unsigned GetGroup() const { return m_Group; }
    // 0 to 31; anything larger is refused.
    void SetGroup(unsigned group);

    void SetScope(unsigned initIndex, bool relevant);
    // A slot outside the set comes into scope.
    bool CheckScope(int initIndex);
    bool SetPlayerScope(int playerIndex, bool relevant);
    void SetInitState(int initIndex, bool sent);
    bool GetInitStateStatus(int initIndex) const;
    void ClearInitStateAndOwner();
    const dynamic_bitset& GetScope() const { return m_Scope; }
    const dynamic_bitset& GetInitState() const { return m_InitState; }

    // Sends the observed component's state to the matching players in scope: broadcast to all
    // but the target, else to the target alone. A player that has no initial state yet gets the
    // full state (128); the others get what changed (127). When a new player needs the full
    // state in reliable delta mode, everyone gets it, so that every receiver's record stays the
    // sender's.
    void Send(NetKit::SystemAddress target, bool broadcast);
    void SendToAllButOwner() { Send(m_OwnerAddress, true); }
    // Writes the message head and the state into the stream; false when there is nothing worth
    // sending. newState receives the state record in delta mode, against the last one given.
    bool Pack(NetKit::BitStream& stream, StateRecord* newState, const uint8_t* lastState,
              int lastStateSize, int messageID);
    // Applies a state whose head was read; in reliable delta mode an update before the first
    // full state is refused.
    void Unpack(NetKit::BitStream& stream, NetworkMessageInfo& info, int messageID);
    bool HasReceivedInitialState() const { return m_HasReceivedInitialState; }

    // Calls the named script method on the peers the mode's low two bits name (bit 2 asks the
    // server to buffer it); mode 2 runs it here first. Arguments that do not fit the method's
    // declaration send nothing.
    void RPCCall(const std::string& name, int mode, MonoArray* arguments);
    // Calls it on one player; a client's call for another client goes through the server.
    void RPCCallSpecificTarget(const std::string& name, int playerIndex, MonoArray* arguments);

    ListNode<NetworkView>& GetNode() { return m_Node; }
    ListNode<NetworkView>& GetAllNode() { return m_AllNode; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_StateSynchronization, "m_StateSynchronization");
        transfer.Transfer(m_Observed, "m_Observed");
        transfer.Transfer(m_ViewID, "m_ViewID", kMetaReadOnly);
    }

protected:
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    void SetupSceneViewID();
    // Whether a connection is up and the view's group may send; reported otherwise.
    bool MaySendRPC(NetworkManager* manager, const std::string& name);
    // The call's head (view ID, mode) in the stream, and the game object whose scripts declare
    // it; null when the call may not go out.
    Vektu::GameObject* BeginRPC(NetworkManager* manager, const std::string& name, uint32_t mode,
                                NetKit::BitStream& stream);
    // Runs the observed component's value sequence through the packer; false for a component
    // that cannot be synchronised (reported) or none.
    bool SerializeObserved(BitstreamPacker& packer, NetworkMessageInfo& info);
    void SendState(const std::vector<PlayerTable>& players, const NetKit::BitStream& stream,
                   bool reliable, bool initial);

    NetworkViewID m_ViewID;
    PPtr<Vektu::Component> m_Observed;
    NetKit::SystemAddress m_OwnerAddress;
    int32_t m_Group;
    int32_t m_StateSynchronization;
    StateRecord m_LastPackState;
    StateRecord m_LastUnpackState;
    dynamic_bitset m_InitState;
    dynamic_bitset m_Scope;
    ListNode<NetworkView> m_Node;
    ListNode<NetworkView> m_AllNode;
    bool m_HasReceivedInitialState;
};
