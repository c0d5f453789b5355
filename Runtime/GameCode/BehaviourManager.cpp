/*
 * Calls the behaviours' update functions, one execution order after another. AddBehaviour places a
 * node in its order's pending list, and CommonUpdate moves pending nodes to the active lists
 * before it walks them with the operation its manager chose. The four managers are process-wide,
 * and their getters may be used only between CreateBehaviourManagers and DestroyBehaviourManagers.
 */
#include "Runtime/GameCode/BehaviourManager.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Utilities/SafeListIterator.h"

namespace
{
BehaviourManager* gBehaviourManager = nullptr;
FixedBehaviourManager* gFixedBehaviourManager = nullptr;
LateBehaviourManager* gLateBehaviourManager = nullptr;
UpdateManager* gUpdateManager = nullptr;

template <class Manager>
void Create(Manager*& manager)
{
    // A repeated call keeps the existing manager and its registrations.
    if (manager == nullptr)
        manager = VEKTU_NEW(Manager, kMemBaseObject)();
}

template <class Manager>
void Destroy(Manager*& manager)
{
    VEKTU_DELETE(manager, kMemBaseObject);
    // Lets a later Create build a new manager.
    manager = nullptr;
}
} // namespace

BaseBehaviourManager::~BaseBehaviourManager()
{
    // The map holds plain pointers to lists allocated in AddBehaviour, so they are released here.
    for (std::pair<const int, Lists>& entry : m_Lists)
    {
        VEKTU_DELETE(entry.second.active, kMemBaseObject);
        VEKTU_DELETE(entry.second.pending, kMemBaseObject);
    }
}

void BaseBehaviourManager::AddBehaviour(BehaviourListNode& node, int executionOrder)
{
    ListsByOrder::iterator found = m_Lists.find(executionOrder);
    if (found == m_Lists.end())
    {
        // Both lists are made together, so the passes can dereference either without a null test.
        const Lists lists = {VEKTU_NEW(BehaviourList, kMemBaseObject)(),
                             VEKTU_NEW(BehaviourList, kMemBaseObject)()};
        found = m_Lists.emplace(executionOrder, lists).first;
    }
    // A behaviour added during a pass is not called in that pass, since pending nodes are taken
    // over only when the next one starts.
    found->second.pending->push_back(node);
}

void BaseBehaviourManager::RemoveBehaviour(BehaviourListNode& node)
{
    // Needs no execution order and no knowledge of whether the node is still pending or already
    // active.
    BehaviourList::RemoveNode(node);
}

void BaseBehaviourManager::IntegrateLists()
{
    for (std::pair<const int, Lists>& entry : m_Lists)
        entry.second.active->append(*entry.second.pending);
}

// Orders created during the pass are visited: the map is advanced only after an order's walk.
void BaseBehaviourManager::CommonUpdate(void (Behaviour::*operation)())
{
    IntegrateLists();
    // An order created in mid-pass still has an empty active list, as its nodes wait in the
    // pending one.
    for (ListsByOrder::iterator entry = m_Lists.begin(); entry != m_Lists.end(); ++entry)
    {
        // A called behaviour may unregister itself or others, so the walk has to survive nodes
        // leaving the list.
        SafeListIterator<Behaviour> iterator(*entry->second.active);
        while (iterator.Next())
            (iterator->GetData()->*operation)();
    }
}

void BehaviourManager::Update()
{
    CommonUpdate(&Behaviour::Update);
}

void FixedBehaviourManager::Update()
{
    CommonUpdate(&Behaviour::FixedUpdate);
}

void LateBehaviourManager::Update()
{
    CommonUpdate(&Behaviour::LateUpdate);
}

void UpdateManager::Update()
{
    // Runs the same callback as BehaviourManager, but over this manager's own lists.
    CommonUpdate(&Behaviour::Update);
}

BehaviourManager& GetBehaviourManager()
{
    return *gBehaviourManager;
}

FixedBehaviourManager& GetFixedBehaviourManager()
{
    return *gFixedBehaviourManager;
}

LateBehaviourManager& GetLateBehaviourManager()
{
    return *gLateBehaviourManager;
}

UpdateManager& GetUpdateManager()
{
    return *gUpdateManager;
}

void CreateBehaviourManagers()
{
    Create(gBehaviourManager);
    Create(gFixedBehaviourManager);
    Create(gLateBehaviourManager);
    Create(gUpdateManager);
}

void DestroyBehaviourManagers()
{
    Destroy(gBehaviourManager);
    Destroy(gFixedBehaviourManager);
    Destroy(gLateBehaviourManager);
    Destroy(gUpdateManager);
}
