/*
 * Applies four stored vectors to the rigid body of the same game object on each fixed update. The
 * component's list node puts it in the fixed behaviour manager through AddToManager and takes it
 * out through RemoveFromManager.
 */
#include "Runtime/Dynamics/ConstantForce.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Dynamics/Rigidbody.h"

IMPLEMENT_CLASS(ConstantForce)
IMPLEMENT_OBJECT_SERIALIZE(ConstantForce)

ConstantForce::ConstantForce(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode)
    , m_Force(Vector3f::zero)
    , m_RelativeForce(Vector3f::zero)
    , m_Torque(Vector3f::zero)
    , m_RelativeTorque(Vector3f::zero)
    , m_FixedUpdateNode(this)
{
}

ConstantForce::~ConstantForce()
{
    // The node is a member, so it must leave its list before its memory goes, or the list would
    // keep a dangling link.
    m_FixedUpdateNode.RemoveFromList();
}

void ConstantForce::Reset()
{
    Super::Reset();
    m_Force = Vector3f::zero;
    m_RelativeForce = Vector3f::zero;
    m_Torque = Vector3f::zero;
    m_RelativeTorque = Vector3f::zero;
}

void ConstantForce::AddToManager()
{
    GetFixedBehaviourManager().AddBehaviour(m_FixedUpdateNode, kExecutionOrder);
}

void ConstantForce::RemoveFromManager()
{
    GetFixedBehaviourManager().RemoveBehaviour(m_FixedUpdateNode);
}

void ConstantForce::FixedUpdate()
{
    // The body is looked up on every step instead of being cached, so one added or removed later
    // is noticed. Without a body the step does nothing.
    Vektu::GameObject* gameObject = GetGameObject();
    Rigidbody* body = gameObject != nullptr ? gameObject->QueryComponentT<Rigidbody>() : nullptr;
    if (body == nullptr)
        return;
    body->AddForce(m_Force, physicskit::kForceModeForce);
    body->AddRelativeForce(m_RelativeForce, physicskit::kForceModeForce);
    body->AddTorque(m_Torque, physicskit::kForceModeForce);
    body->AddRelativeTorque(m_RelativeTorque, physicskit::kForceModeForce);
}
