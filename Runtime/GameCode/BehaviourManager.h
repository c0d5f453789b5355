#pragma once

#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/Utilities/LinkedList.h"

#include <map>
#include <utility>

class Behaviour;

// The per-frame call lists of behaviours, grouped by execution order and called in ascending
// order. A member joins its order's pending list and is first called in the manager's next pass;
// within one order members are called in the order they joined. The lists stay correct while
// members add or remove themselves or others from inside their calls. The four managers differ
// only in the operation a pass calls: BehaviourManager and UpdateManager call Update,
// FixedBehaviourManager FixedUpdate and LateBehaviourManager LateUpdate. Main thread only; a pass
// allocates nothing, only the first use of an execution order does.
class BaseBehaviourManager
{
public:
    typedef ListNode<Behaviour> BehaviourListNode;
    typedef List<BehaviourListNode> BehaviourList;

    BaseBehaviourManager() = default;
    // Unlinks every member and frees the lists.
    virtual ~BaseBehaviourManager();
    BaseBehaviourManager(const BaseBehaviourManager&) = delete;
    BaseBehaviourManager& operator=(const BaseBehaviourManager&) = delete;

    // One pass over every member.
    virtual void Update() = 0;

    void AddBehaviour(BehaviourListNode& node, int executionOrder);
    // The node leaves whichever list it is in: active, pending or a running pass's.
    void RemoveBehaviour(BehaviourListNode& node);
    // Moves every pending member to the end of its order's active list.
    void IntegrateLists();

protected:
    // The pass: integrate, then every order ascending, calling the operation on each member.
    void CommonUpdate(void (Behaviour::*operation)());

private:
    struct Lists
    {
        BehaviourList* active;
        BehaviourList* pending;
    };
    typedef std::map<int, Lists, std::less<int>,
                     stl_allocator<std::pair<const int, Lists>, kMemBaseObject>>
        ListsByOrder;

    ListsByOrder m_Lists;
};

class BehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

class FixedBehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

class LateBehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

class UpdateManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

// The process-wide managers, which exist between CreateBehaviourManagers and
// DestroyBehaviourManagers (the behaviour class's initialisation and clean-up).
BehaviourManager& GetBehaviourManager();
FixedBehaviourManager& GetFixedBehaviourManager();
LateBehaviourManager& GetLateBehaviourManager();
UpdateManager& GetUpdateManager();
void CreateBehaviourManagers();
void DestroyBehaviourManagers();
