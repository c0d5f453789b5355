#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Utilities/LinkedList.h"

class Animation;

// Keeps every animation component that should play in one of two lists, updated by the player
// loop: the frame list once a frame, the fixed list (components animating physics) in each fixed
// step. A component may leave its list (or be removed) while it updates; one that joins during a
// walk waits for the next. Stores nothing. Global manager of slot 8; main thread only.
class AnimationManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(AnimationManager, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()

public:
    typedef List<ListNode<Animation>> AnimationList;

    AnimationManager(MemLabelId label, ObjectCreationMode mode);
    ~AnimationManager() override;

    // Updates the fixed list inside a fixed step, else the frame list, in adding order.
    void Update();

    AnimationList& GetUpdateList() { return m_UpdateList; }
    AnimationList& GetFixedUpdateList() { return m_FixedUpdateList; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

private:
    AnimationList m_UpdateList;
    AnimationList m_FixedUpdateList;
};

// Null while slot 8 is empty.
AnimationManager* GetAnimationManagerPtr();
