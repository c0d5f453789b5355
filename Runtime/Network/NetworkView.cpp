/*
 * Keeps the bookkeeping that lets a view take part in networking: its ID and owner, its group, its
 * place in the manager's lists, and two bit sets indexed by a player's initIndex. Loading lists
 * the view and settles a scene ID, while the add and remove hooks link and unlink a second node
 * for state synchronisation. SetViewID works out the owner from the ID, so the two stay in step
 * only when the ID is changed through it. The bit sets grow on demand, and each setter decides
 * what a slot past the end means.
 */
#include "Runtime/Network/NetworkView.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Network/NetworkManager.h"

IMPLEMENT_CLASS_HAS_INIT(NetworkView)
IMPLEMENT_OBJECT_SERIALIZE(NetworkView)

namespace
{
// An owner address of 0 names nobody: the view is nobody's until an ID is set.
constexpr NetKit::SystemAddress kNoOwner(0, 0);
constexpr unsigned kGroupCount = 32;
} // namespace

void NetworkView::InitializeClass()
{
    MonoScript::ms_RegisterMonoRPC = &RegisterRPC;
}

void NetworkView::RegisterRPC(const char* name)
{
    // A name that arrives while there is no manager is not kept here for later.
    if (NetworkManager* manager = GetNetworkManagerPtr())
        manager->RegisterRPC(name, &NetworkViewRPCCallScript);
}

NetworkView::NetworkView(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode)
    , m_OwnerAddress(kNoOwner)
    , m_Group(0)
    , m_StateSynchronization(kSyncReliableDeltaCompressed)
    , m_Node(this)
    , m_AllNode(this)
    , m_HasReceivedInitialState(false)
{
}

NetworkView::~NetworkView()
{
    // Both nodes are members of the view, so they must leave the manager's lists before the view's
    // memory goes.
    m_Node.RemoveFromList();
    m_AllNode.RemoveFromList();
}

void NetworkView::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr)
        return;
    // This comes before the active check, so an inactive view is listed too, although its scene ID
    // is not settled here.
    manager->AddAllNetworkView(m_AllNode);
    if (IsActive())
        SetupSceneViewID();
    // Must follow SetupSceneViewID, which can replace the whole ID, prefix included.
    if ((mode & kDidLoadFromDisk) != 0 && m_ViewID.IsSceneID())
        m_ViewID.ReplaceLevelPrefix(manager->GetLevelPrefix());
    // Sets all three words to zero, so a prefab's view ends up unassigned whatever the steps above
    // gave it.
    if (IsPrefabParent())
        m_ViewID.SetAllocatedID(0);
}

void NetworkView::SetupSceneViewID()
{
    if (IsWorldPlaying())
        return;
    NetworkManager& manager = GetNetworkManager();
    if (m_ViewID == NetworkViewID())
    {
        if (manager.GetDebugLevel() > 0)
            LogString("Allocating scene view ID to new object");
        m_ViewID = manager.AllocateSceneViewID();
    }
    else
        m_ViewID = manager.ValidateSceneViewID(this, m_ViewID);
}

void NetworkView::Reset()
{
    Super::Reset();
    Vektu::GameObject* gameObject = GetGameObject();
    if (m_Observed.IsNull() && gameObject != nullptr)
        m_Observed = gameObject->QueryComponentT<Transform>();
}

void NetworkView::AddToManager()
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr)
        return;
    // Both lists use the same node, so RemoveFromManager need not know which one the view joined.
    if (m_StateSynchronization != kSyncOff)
        manager->AddNetworkView(m_Node);
    else
        manager->AddNonSyncNetworkView(m_Node);
}

void NetworkView::RemoveFromManager()
{
    m_Node.RemoveFromList();
}

Vektu::Component* NetworkView::GetObserved() const
{
    return m_Observed;
}

void NetworkView::SetObserved(Vektu::Component* component)
{
    m_Observed = component;
}

void NetworkView::SetGroup(unsigned group)
{
    // A negative number converted to unsigned is huge, so it is refused here as well.
    if (group >= kGroupCount)
    {
        ErrorString("Groups must be between 0 and 31.");
        return;
    }
    m_Group = static_cast<int32_t>(group);
}

void NetworkView::SetViewID(NetworkViewID viewID)
{
    NetworkLog(this, "Assigning a view ID: old view ID '%s', new view ID '%s'\n",
               m_ViewID.ToString().c_str(), viewID.ToString().c_str());
    NetworkManager& manager = GetNetworkManager();
    // Only the server looks up another player's address from the ID; a client records no owner for
    // an ID it did not allocate.
    if (manager.WasViewIdAllocatedByMe(viewID))
        m_OwnerAddress = manager.GetPlayerAddress();
    else if (manager.IsServer())
        m_OwnerAddress = manager.GetSystemAddressFromIndex(manager.GetNetworkViewIDOwner(viewID));
    else
        m_OwnerAddress = kNoOwner;
    // Only added slots start in scope; existing ones keep their bit, so an earlier SetScope to
    // false outlives a change of ID.
    m_Scope.resize(manager.GetUsedInitIndices().size(), true);
    m_ViewID = viewID;
}

void NetworkView::SetScope(unsigned initIndex, bool relevant)
{
    const char* inOrOut = relevant ? "in" : "out of";
    if (initIndex < m_Scope.size())
    {
        m_Scope.set(initIndex, relevant);
        NetworkInfo(this, "Scope index %u is now %s scope for %s", initIndex, inOrOut,
                    m_ViewID.ToString().c_str());
        return;
    }
    // Slots skipped by the growth start out of scope: SetScope(5, true) on a set of 2 gives 6
    // slots, with 2 to 4 false and 5 true.
    m_Scope.resize(initIndex + 1, false);
    m_Scope.set(initIndex, relevant);
    NetworkInfo(this, "New scope index %u is now %s scope for %s", initIndex, inOrOut,
                m_ViewID.ToString().c_str());
}

bool NetworkView::CheckScope(int initIndex)
{
    // Must come before the unsigned conversions: -1 would reach SetScope as the largest unsigned
    // value, and initIndex + 1 would wrap to 0.
    if (initIndex < 0)
        return false;
    if (static_cast<size_t>(initIndex) < m_Scope.size())
        return m_Scope.test(initIndex);
    SetScope(initIndex, true);
    return true;
}

bool NetworkView::SetPlayerScope(int playerIndex, bool relevant)
{
    // A process without the network manager has no players.
    NetworkManager* manager = GetNetworkManagerPtr();
    PlayerTable* player = manager != nullptr ? manager->GetPlayerEntry(playerIndex) : nullptr;
    // An initIndex of -1 means the player has no slot, which is reported like an unknown player.
    if (player != nullptr && player->initIndex != -1)
    {
        SetScope(player->initIndex, relevant);
        return true;
    }
    NetworkError(this, "Player index %d not found when setting scope in network view %s",
                 playerIndex, m_ViewID.ToString().c_str());
    return false;
}

void NetworkView::SetInitState(int initIndex, bool sent)
{
    if (initIndex < 0)
        return;
    if (static_cast<size_t>(initIndex) < m_InitState.size())
    {
        m_InitState.set(initIndex, sent);
        NetworkInfo(this, "Initial state being sent to index %d", initIndex);
    }
    else if (sent)
    {
        // Clearing a slot past the end needs no growth, since GetInitStateStatus already reads it
        // as not sent.
        m_InitState.resize(initIndex + 1, false);
        m_InitState.set(initIndex, true);
    }
}

bool NetworkView::GetInitStateStatus(int initIndex) const
{
    return initIndex >= 0 && static_cast<size_t>(initIndex) < m_InitState.size() &&
           m_InitState.test(initIndex);
}

void NetworkView::ClearInitStateAndOwner()
{
    m_InitState.clear();
    m_OwnerAddress = kNoOwner;
}
