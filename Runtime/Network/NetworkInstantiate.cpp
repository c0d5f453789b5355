// Network instantiation and destruction of the network manager, and its lookup of views by ID.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/CloneObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Network/BitStreamPacker.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/PackMonoRPC.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

using NetKit::SystemAddress;

namespace
{
// The component index a record carries when the prefab itself was passed rather than one of its
// components. IndexOfComponent returns the same value when it finds nothing, so a real index has
// to stay below 255.
constexpr uint8_t kWholeGameObject = 255;
// The smallest wire form of a view ID.
constexpr uint32_t kMinViewIDBits = 16;

// One instantiation record, in wire order.
struct InstantiationRecord
{
    // First on the wire, which lets RPCNetworkInstantiate read the group alone before the rest of
    // the record is parsed.
    uint32_t group = 0;
    // Key into m_AssetToPrefab. Each peer finds its own copy of the prefab by it, since a pointer
    // means nothing on another machine.
    VektuGUID guid;
    // Position in the prefab's component list of the component to clone from, or kWholeGameObject.
    uint8_t componentIndex = kWholeGameObject;
    Vector3f position = Vector3f::zero;
    Quaternionf rotation = Quaternionf::identity;
    // One ID for each NetworkView of the prefab, in the depth-first order of GetSetNetworkViewIDs.
    // Sender and receiver must walk the hierarchy alike, or the same ID lands on different views.
    std::vector<NetworkViewID> viewIDs;
};

// Field order and types must match ReadRecord exactly, so a change here needs the same change
// there. The record is not const because the packer uses one Serialize for both directions: its
// flag is false to write and true to read into the variable.
void WriteRecord(InstantiationRecord& record, NetKit::BitStream& stream)
{
    BitstreamPacker packer(stream, false);
    packer.Serialize(record.group);
    for (uint32_t& word : record.guid.data)
        packer.Serialize(word);
    packer.Serialize(record.componentIndex);
    packer.Serialize(record.position, 0.0f);
    packer.Serialize(record.rotation, 0.0f);
    // Sent as a fixed 32-bit value, so the wire size does not depend on the platform's size_t.
    uint32_t count = static_cast<uint32_t>(record.viewIDs.size());
    packer.Serialize(count);
    for (NetworkViewID& viewID : record.viewIDs)
        packer.Serialize(viewID);
}

// False for a record cut short, or one whose count its bits cannot hold.
bool ReadRecord(NetKit::BitStream& stream, InstantiationRecord* record)
{
    BitstreamPacker packer(stream, true);
    packer.Serialize(record->group);
    for (uint32_t& word : record->guid.data)
        packer.Serialize(word);
    packer.Serialize(record->componentIndex);
    packer.Serialize(record->position, 0.0f);
    packer.Serialize(record->rotation, 0.0f);
    uint32_t count = 0;
    packer.Serialize(count);
    // The count comes from the sender, so it is bounded before resize allocates for it. With 160
    // unread bits at most 160 / 16 = 10 IDs can follow, and a count of 11 is refused even when it
    // is under kMaxInstantiateViewIDs.
    if (!packer.NoErrors() || count > NetworkManager::kMaxInstantiateViewIDs ||
        count > stream.GetNumberOfUnreadBits() / kMinViewIDBits)
        return false;
    record->viewIDs.resize(count);
    for (NetworkViewID& viewID : record->viewIDs)
        packer.Serialize(viewID);
    // An ID may take more than the minimum of 16 bits, so the stream can still run out in the loop
    // above; the packer's state is checked a second time for that.
    return packer.NoErrors();
}

// Counts the views of a hierarchy depth first, or gives them the IDs in that order; count ends
// at 0 when the IDs matched the views, above it when IDs were left, at -1 when views were.
void GetSetNetworkViewIDs(Transform& transform, const NetworkViewID*& ids, int& count, bool set)
{
    Vektu::GameObject& gameObject = *transform.GetGameObject();
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (gameObject.GetComponentClassIDAtIndex(i) != ClassID(NetworkView))
            continue;
        if (!set)
        {
            ++count;
            continue;
        }
        // The IDs have run out while a view is left. With two IDs and three views the count goes
        // 2, 1, 0 and then -1 at the third view. As -1 is also below 1, later views in the
        // recursion stop here too and the ID array is not read past its end.
        if (count < 1)
        {
            count = -1;
            return;
        }
        // The pointer and the count are references shared by the whole recursion, so a child goes
        // on where its parent stopped. With the IDs A, B and C, a view on the root gets A, one on
        // its first child B and one on the next child C.
        static_cast<NetworkView&>(gameObject.GetComponentAtIndex(i)).SetViewID(*ids++);
        --count;
    }
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        if (Transform* child = transform.GetChild(i))
            GetSetNetworkViewIDs(*child, ids, count, set);
}

// Unlike the ID walk, this one does not depend on its order, since each view gets the same group.
void SetNetworkViewGroups(Transform& transform, uint32_t group)
{
    Vektu::GameObject& gameObject = *transform.GetGameObject();
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        if (gameObject.GetComponentClassIDAtIndex(i) == ClassID(NetworkView))
            static_cast<NetworkView&>(gameObject.GetComponentAtIndex(i)).SetGroup(group);
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        if (Transform* child = transform.GetChild(i))
            SetNetworkViewGroups(*child, group);
}

// Uses the ID walk in counting mode, so the number of IDs that Instantiate allocates comes from
// the same traversal that later hands them out. The null pointer is not read because set is false.
int CountNetworkViews(Transform& transform)
{
    const NetworkViewID* none = nullptr;
    int count = 0;
    GetSetNetworkViewIDs(transform, none, count, false);
    return count;
}

// Compares addresses rather than class IDs, because one object can hold several components of the
// same class.
int IndexOfComponent(Vektu::GameObject& gameObject, const Vektu::Component& component)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        if (&gameObject.GetComponentAtIndex(i) == &component)
            return i;
    return kWholeGameObject;
}
} // namespace

// --- instantiation -------------------------------------------------------------------------------

Object* NetworkManager::Instantiate(Object& prefab, Vector3f position, Quaternionf rotation,
                                    uint32_t group)
{
    // Tested before any view ID is allocated, so a call refused for lack of a session uses none
    // up.
    if (m_PeerType == kDisconnected)
    {
        NetworkError(nullptr, "Failed Network.Instantiate because we are not connected.");
        return nullptr;
    }
    // The caller may pass a component of the prefab. Its game object is then the one looked up,
    // and the component's index travels in the record so that the other peers clone from the same
    // component.
    Vektu::Component* component = dynamic_cast<Vektu::Component*>(&prefab);
    Vektu::GameObject* gameObject = component != nullptr
                                        ? component->GetGameObject()
                                        : dynamic_cast<Vektu::GameObject*>(&prefab);
    if (gameObject == nullptr)
    {
        NetworkError(nullptr, "The prefab '%s' reference must be a component or game object.",
                     prefab.GetName());
        return nullptr;
    }
    // Only a registered prefab has a GUID that other peers can resolve, so an object that is not
    // in the map is refused. The Transform is needed because the walk over the views starts from
    // it.
    PrefabToAsset::const_iterator asset = m_PrefabToAsset.find(PPtr<Vektu::GameObject>(gameObject));
    Transform* transform = gameObject->QueryComponentT<Transform>();
    if (asset == m_PrefabToAsset.end() || transform == nullptr)
    {
        NetworkError(nullptr, "The object %s must be a prefab in the project view.",
                     gameObject->GetName());
        return nullptr;
    }
    InstantiationRecord record;
    record.group = group;
    record.guid = asset->second;
    record.componentIndex = component != nullptr
                                ? static_cast<uint8_t>(IndexOfComponent(*gameObject, *component))
                                : kWholeGameObject;
    record.position = position;
    record.rotation = rotation;
    // The IDs are chosen here, before anything is cloned, because all peers must give the same IDs
    // to their own clones.
    record.viewIDs.resize(static_cast<size_t>(CountNetworkViews(*transform)));
    for (NetworkViewID& viewID : record.viewIDs)
    {
        viewID = AllocateViewID();
        // An unassigned ID would name no view on any peer.
        if (viewID == NetworkViewID())
        {
            NetworkError(nullptr, "Network.Instantiate of %s failed: no view IDs are available.",
                         gameObject->GetName());
            return nullptr;
        }
    }
    NetKit::BitStream stream;
    WriteRecord(record, stream);
    PerformRPC("__RPCNetworkInstantiate", kRPCAll | kRPCBuffered, stream,
               record.viewIDs.empty() ? NetworkViewID() : record.viewIDs.front(), group);
    // The local clone is made from the very bytes that were sent, so the caller's object and the
    // remote ones are built by the same code. The pointer is rewound first because
    // NetworkInstantiateImpl reads from the start of the record.
    stream.ResetReadPointer();
    return NetworkInstantiateImpl(stream, GetPlayerAddress(), GetTimestamp());
}

Object* NetworkManager::NetworkInstantiateImpl(NetKit::BitStream& stream, SystemAddress sender,
                                               uint64_t timestamp)
{
    // Serves both the local call and the received RPC, and expects the stream at the start of a
    // record. A malformed record, an unknown GUID, a missing prefab or a bad component index
    // returns null before anything has been cloned.
    InstantiationRecord record;
    if (!ReadRecord(stream, &record))
    {
        NetworkError(nullptr, "Network.Instantiate from %s ignored: the record is malformed.",
                     sender.ToString().c_str());
        return nullptr;
    }
    AssetToPrefab::const_iterator found = m_AssetToPrefab.find(record.guid);
    if (found == m_AssetToPrefab.end())
    {
        NetworkError(nullptr, "Network.Instantiate on the receiving client failed because the "
                              "asset couldn't be found in the project");
        return nullptr;
    }
    // The GUID can be in the map while the reference stored for it yields no object, so the
    // pointer is tested apart from the lookup.
    Vektu::GameObject* prefab = found->second;
    if (prefab == nullptr)
    {
        NetworkError(nullptr,
                     "Network.Instantiate sent component but found asset is not a prefab.");
        return nullptr;
    }
    Object* source = prefab;
    if (record.componentIndex != kWholeGameObject)
    {
        // The index was computed on the sender's prefab and is checked against the local one. With
        // three components 0 to 2 pass and 3 is refused.
        if (record.componentIndex >= prefab->GetComponentCount())
        {
            NetworkError(nullptr, "Network.Instantiate component index is out of bounds.");
            return nullptr;
        }
        source = &prefab->GetComponentAtIndex(record.componentIndex);
    }
    TempRemapTable remap;
    // The clones are not awake yet; AwakeAndActivateClonedObjects does that on both paths below.
    // View IDs and groups are set in between, so they are in place by the time the clones awake.
    Object* clone = InstantiateObject(*source, record.position, record.rotation, remap);
    Vektu::GameObject* cloneObject = clone != nullptr ? GetGameObjectPtr(*clone) : nullptr;
    Transform* transform =
        cloneObject != nullptr ? cloneObject->QueryComponentT<Transform>() : nullptr;
    // Without a Transform there is no hierarchy to give IDs to, but whatever was cloned must still
    // be awakened.
    if (transform == nullptr)
    {
        AwakeAndActivateClonedObjects(remap);
        return clone;
    }
    const NetworkViewID* ids = record.viewIDs.data();
    int count = static_cast<int>(record.viewIDs.size());
    GetSetNetworkViewIDs(*transform, ids, count, true);
    // The views go in the group they were made in, so that they are sent, received, buffered and
    // removed with it on every peer.
    SetNetworkViewGroups(*transform, record.group);
    // A mismatch is reported but does not undo the clone, which is still awakened and returned.
    // Three IDs for two views leave a count of 1, and two IDs for three views leave -1, with the
    // last view given no ID here.
    if (count != 0)
        NetworkError(nullptr, "Network.Instantiate received non-matching number of view id's as "
                              "contained in prefab");
    AwakeAndActivateClonedObjects(remap);
    // Comes after the awakening, so that OnNetworkInstantiate runs on objects that are already
    // active.
    RecursiveOnNetworkInstantiate(*transform, timestamp, sender);
    return clone;
}

void NetworkManager::RecursiveOnNetworkInstantiate(Transform& transform, uint64_t timestamp,
                                                   SystemAddress sender)
{
    Vektu::GameObject& gameObject = *transform.GetGameObject();
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (gameObject.GetComponentClassIDAtIndex(i) != ClassID(MonoBehaviour))
            continue;
        MonoBehaviour& behaviour = static_cast<MonoBehaviour&>(gameObject.GetComponentAtIndex(i));
        // A behaviour without an instance has no script object to call. It is reported, and the
        // walk goes on with the next component.
        if (behaviour.GetInstance() == nullptr)
        {
            NetworkError(&behaviour,
                         "Network instantiated object, %s, has a missing script component "
                         "attached",
                         gameObject.GetName());
            continue;
        }
        if (MonoMethod* method = behaviour.FindMethod("OnNetworkInstantiate"))
        {
            // The RPC invoker is reused with an empty stream: the method gets no arguments from
            // the wire, only the sender and timestamp passed beside it.
            NetKit::BitStream noParameters;
            UnpackAndInvokeRPCMethod(behaviour, method, noParameters, sender, NetworkViewID(),
                                     timestamp, &behaviour);
        }
    }
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        if (Transform* child = transform.GetChild(i))
            RecursiveOnNetworkInstantiate(*child, timestamp, sender);
}

bool NetworkManager::MayInstantiateFrom(SystemAddress sender, NetKit::BitStream& stream)
{
    // A client does not look into the record; it is enough that the sender is in its player table.
    // The server reads the record to its end, so the caller has to rewind the stream before using
    // it again.
    if (IsClient())
        return GetPlayerEntry(sender) != nullptr;
    const int player = GetIndexFromSystemAddress(sender);
    InstantiationRecord record;
    if (player < 0 || !ReadRecord(stream, &record))
        return false;
    // One scene ID, or one ID from another player's batch, refuses the whole record. A record
    // without views has nothing to fail on and passes.
    for (const NetworkViewID& viewID : record.viewIDs)
        if (viewID.IsSceneID() || !WasViewIdAllocatedByPlayer(viewID, player))
            return false;
    return true;
}

void NetworkManager::RPCNetworkInstantiate(NetKit::RPCParameters& parameters)
{
    // The bit count is rounded up to whole bytes: 13 bits give (13 + 7) / 8 = 2. This one stream
    // serves four uses in turn, the group, the ownership check, the cloning and the relay, so it
    // is rewound before each one after the first.
    NetKit::BitStream stream(parameters.input, (parameters.numberOfBitsOfData + 7) / 8, true);
    uint32_t group = 0;
    if (!stream.Read(group))
    {
        NetworkError(nullptr, "Network.Instantiate from %s ignored: the record is malformed.",
                     parameters.sender.ToString().c_str());
        return;
    }
    // Returning here skips the relay as well, so a record dropped for its group is not passed on
    // to other players.
    if (!MayReceiveFromPlayer(parameters.sender, static_cast<int>(group)))
    {
        NetworkInfo(nullptr,
                    "Network.Instantiate was ignored since the group of the network view is "
                    "disabled.");
        return;
    }
    stream.ResetReadPointer();
    // A client names only view IDs of its own batches; a client hears only from its server.
    if (!MayInstantiateFrom(parameters.sender, stream))
    {
        NetworkError(nullptr,
                     "Network.Instantiate from %s ignored: it carries view IDs the sender does "
                     "not own.",
                     parameters.sender.ToString().c_str());
        return;
    }
    stream.ResetReadPointer();
    NetworkInstantiateImpl(stream, parameters.sender, parameters.remoteTimestamp);
    stream.ResetReadPointer();
    // The relay carries the original sender and timestamp, not those of the relaying peer. It does
    // not depend on whether the local instantiation succeeded.
    PeformRPCRelayAll("__RPCNetworkInstantiate", kRPCAll | kRPCBuffered, NetworkViewID(), group,
                      parameters.remoteTimestamp, parameters.sender, stream);
}

// --- destruction ---------------------------------------------------------------------------------

void NetworkManager::DestroyViewObject(NetworkView& view)
{
    // The game object that holds the view is destroyed, not just the view component.
    if (Vektu::GameObject* gameObject = view.GetGameObject())
        DestroyObjectFromScripting(gameObject->GetInstanceID(), -1.0f);
}

void NetworkManager::DestroyDelayed(NetworkViewID viewID)
{
    if (m_DebugLevel >= 1)
        LogString(Format("Destroying object with view ID '%s'", viewID.ToString().c_str()));
    NetworkView* view = ViewIDToNetworkView(viewID);
    if (view == nullptr)
    {
        NetworkError(nullptr,
                     "Couldn't destroy object because the associate network view was not found");
        return;
    }
    // Read before the destruction, since the view must not be touched afterwards but the message
    // still needs its group.
    const uint32_t group = view->GetGroup();
    DestroyViewObject(*view);
    // This is the manager's shared scratch stream, so whatever an earlier message left in it is
    // cleared first.
    m_BitStream.Reset();
    viewID.Write(m_BitStream);
    // A client sends only to player 0, the index InitializeServer gives the server, and
    // RPCNetworkDestroy relays from there. The server broadcasts itself, with no address to leave
    // out.
    if (IsClient())
        PerformRPCSpecificTarget("__RPCNetworkDestroy", GetPlayerEntry(0), m_BitStream, group);
    else
        BroadcastRPC("__RPCNetworkDestroy", &m_BitStream, NetKit::kHighPriority,
                     NetKit::kUnassignedSystemAddress, nullptr, group);
}

bool NetworkManager::MayDestroyFrom(SystemAddress sender, NetworkView& view)
{
    // The rule of MayInstantiateFrom applied to a single view: on a client the sender must be a
    // known player, on the server the view's ID must come from the sender's own batches and not be
    // a scene ID.
    if (IsClient())
        return GetPlayerEntry(sender) != nullptr;
    const int player = GetIndexFromSystemAddress(sender);
    return player >= 0 && !view.GetViewID().IsSceneID() &&
           WasViewIdAllocatedByPlayer(view.GetViewID(), player);
}

void NetworkManager::RPCNetworkDestroy(NetKit::RPCParameters& parameters)
{
    NetKit::BitStream stream(parameters.input, (parameters.numberOfBitsOfData + 7) / 8, true);
    NetworkViewID viewID;
    if (!viewID.Read(stream))
    {
        NetworkError(nullptr, "Network.Destroy from %s ignored: it names no view ID.",
                     parameters.sender.ToString().c_str());
        return;
    }
    NetworkLog(nullptr, "Network destroying view ID '%s'", viewID.ToString().c_str());
    uint32_t group = 0;
    if (NetworkView* view = ViewIDToNetworkView(viewID))
    {
        // A client destroys only its own objects; a client hears only from its server.
        if (!MayDestroyFrom(parameters.sender, *view))
        {
            NetworkError(view, "Network.Destroy of view '%s' from %s ignored: it does not own it.",
                         viewID.ToString().c_str(), parameters.sender.ToString().c_str());
            return;
        }
        group = view->GetGroup();
        DestroyViewObject(*view);
    }
    else
        NetworkError(nullptr,
                     "Couldn't perform remote Network.Destroy because the network view '%s' could "
                     "not be located.",
                     viewID.ToString().c_str());
    // The sender is left out of the broadcast because DestroyDelayed has already destroyed its own
    // object before sending.
    if (IsServer() && GetPlayerEntry(parameters.sender) != nullptr)
        BroadcastRPC("__RPCNetworkDestroy", &stream, NetKit::kHighPriority, parameters.sender,
                     nullptr, group);
}

void NetworkManager::DestroyPlayerObjects(int player)
{
    // A client may clean up only after itself, while the server may do so for any player.
    if (IsClient() && player != m_PlayerID)
    {
        NetworkError(nullptr,
                     "A client can only destroy his own player objects, %d is a remote player",
                     player);
        return;
    }
    NetworkInfo(nullptr, "Destroying objects belonging to player %d", player);
    // Destroying disables a view, which takes it out of its list: the IDs are taken first.
    std::vector<NetworkViewID> owned;
    for (NetworkViewList* list : {&m_Sources, &m_NonSyncSources})
        for (ListNode<NetworkView>& node : *list)
            if (WasViewIdAllocatedByPlayer(node.GetData()->GetViewID(), player))
                owned.push_back(node.GetData()->GetViewID());
    // DestroyDelayed looks each view up again and also tells the other peers, so this loop removes
    // the objects across the session and not just locally.
    for (const NetworkViewID& viewID : owned)
        DestroyDelayed(viewID);
    if (owned.empty())
        LogString(Format("No objects for the given player ID were deleted %d", player));
}

// --- lookup --------------------------------------------------------------------------------------

NetworkView* NetworkManager::ViewIDToNetworkView(const NetworkViewID& viewID)
{
    // A linear search over both lists, so a view that is in neither is not found. A miss is logged
    // here and returns null, and callers must test for that.
    for (NetworkViewList* list : {&m_Sources, &m_NonSyncSources})
        for (ListNode<NetworkView>& node : *list)
            if (node.GetData()->GetViewID() == viewID)
                return node.GetData();
    NetworkError(nullptr, "View ID %s not found during lookup. Strange behaviour may occur",
                 viewID.ToString().c_str());
    return nullptr;
}

NetworkViewID NetworkManager::NetworkViewToViewID(NetworkView* view)
{
    // A null view maps to the unassigned ID, the value Instantiate treats as naming no view.
    return view != nullptr ? view->GetViewID() : NetworkViewID();
}
