#pragma once

#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Utilities/LinkedList.h"
#include "Tests/Support/Runtime/TestClassIDs.h"

#include <functional>
#include <string>
#include <vector>

// A behaviour of this test program (under a class ID no class of the player uses) that joins the
// update, fixed-update and late-update managers with its execution order, writes every call into
// one shared log ("label:Update") and runs its hook from inside Update.

std::vector<std::string>& BehaviourEvents();

class TestBehaviour : public Behaviour
{
    REGISTER_DERIVED_CLASS(TestBehaviour, Behaviour)

public:
    TestBehaviour(MemLabelId label, ObjectCreationMode mode);
    ~TestBehaviour() override;

    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;

    std::string label;
    int executionOrder = 0;
    int addCalls = 0;
    int removeCalls = 0;
    std::function<void(TestBehaviour&)> onUpdate;

protected:
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    ListNode<Behaviour> m_UpdateNode;
    ListNode<Behaviour> m_FixedUpdateNode;
    ListNode<Behaviour> m_LateUpdateNode;
};
