/*
 * Implements a behaviour that records when it is called and how often it joins or leaves the
 * managers. AddToManager links one list node into each of three behaviour managers, whose runs
 * come back through Update, FixedUpdate and LateUpdate; RemoveFromManager unlinks the same nodes.
 */
#include "Tests/Runtime/GameCode/TestBehaviour.h"

#include "Runtime/GameCode/BehaviourManager.h"

IMPLEMENT_CLASS(TestBehaviour)

namespace
{
// Registers the class during static initialisation, before a test can produce one.
const int kTestBehaviourRegisteredTestClass = RegisterClass_TestBehaviour();
} // namespace

std::vector<std::string>& BehaviourEvents()
{
    static std::vector<std::string> events;
    return events;
}

// Each manager needs a node of its own, since a list node can be linked into one list at a time.
TestBehaviour::TestBehaviour(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode)
    , m_UpdateNode(this)
    , m_FixedUpdateNode(this)
    , m_LateUpdateNode(this)
{
}

TestBehaviour::~TestBehaviour() = default;

void TestBehaviour::Update()
{
    BehaviourEvents().push_back(label + ":Update");
    // The hook may destroy this behaviour, and with it the member.
    const std::function<void(TestBehaviour&)> hook = onUpdate;
    // The hook is optional, and calling an empty std::function throws.
    if (hook)
        hook(*this);
}

void TestBehaviour::FixedUpdate()
{
    BehaviourEvents().push_back(label + ":FixedUpdate");
}

void TestBehaviour::LateUpdate()
{
    BehaviourEvents().push_back(label + ":LateUpdate");
}

void TestBehaviour::AddToManager()
{
    ++addCalls;
    GetBehaviourManager().AddBehaviour(m_UpdateNode, executionOrder);
    GetFixedBehaviourManager().AddBehaviour(m_FixedUpdateNode, executionOrder);
    GetLateBehaviourManager().AddBehaviour(m_LateUpdateNode, executionOrder);
}

void TestBehaviour::RemoveFromManager()
{
    ++removeCalls;
    GetBehaviourManager().RemoveBehaviour(m_UpdateNode);
    GetFixedBehaviourManager().RemoveBehaviour(m_FixedUpdateNode);
    GetLateBehaviourManager().RemoveBehaviour(m_LateUpdateNode);
}
