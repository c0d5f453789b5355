#include "Runtime/Animation/AnimationManager.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Input/TimeManager.h"

IMPLEMENT_CLASS(AnimationManager)
IMPLEMENT_OBJECT_SERIALIZE(AnimationManager)

AnimationManager::AnimationManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
{
}

AnimationManager::~AnimationManager()
{
    m_UpdateList.clear();
    m_FixedUpdateList.clear();
}

void AnimationManager::Update()
{
    TimeManager& time = GetTimeManager();
    const double now = time.GetCurTime();
    AnimationList& list = time.IsInsideFixedStep() ? m_FixedUpdateList : m_UpdateList;
    // Each node goes back just before its component updates, so a component that leaves during
    // its update is simply gone, and one that joins waits behind the walk.
    AnimationList walk;
    walk.swap(list);
    while (!walk.empty())
    {
        ListNode<Animation>& node = *walk.begin();
        list.push_back(node);
        node.GetData()->UpdateAnimation(now);
    }
}

AnimationManager* GetAnimationManagerPtr()
{
    return static_cast<AnimationManager*>(
        GetManagerPtrFromContext(ManagerContext::kAnimationManager));
}
