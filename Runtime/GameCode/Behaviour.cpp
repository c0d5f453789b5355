/*
 * Keeps a behaviour's registration in step with its switch and its game object's activity.
 * SetEnabled, AwakeFromLoad and Deactivate all go through UpdateEnabledState, which calls the
 * manager hooks only when the wanted state differs from the recorded one, so repeated calls do not
 * register twice.
 */
#include "Runtime/GameCode/Behaviour.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/BehaviourManager.h"

IMPLEMENT_ABSTRACT_CLASS_HAS_INIT(Behaviour)
IMPLEMENT_OBJECT_SERIALIZE(Behaviour)

Behaviour::Behaviour(MemLabelId label, ObjectCreationMode mode)
    : Component(label, mode)
    , m_Enabled(true)
    , m_AddedToManager(false)
{
}

Behaviour::~Behaviour() = default;

void Behaviour::SetEnabled(bool enabled)
{
    if (enabled == m_Enabled)
        return;
    m_Enabled = enabled;
    UpdateEnabledState(IsActive());
}

void Behaviour::UpdateEnabledState(bool active)
{
    const bool wanted = active && m_Enabled;
    if (wanted == m_AddedToManager)
        return;
    m_AddedToManager = wanted;
    if (wanted)
        AddToManager();
    else
        RemoveFromManager();
}

void Behaviour::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    UpdateEnabledState(IsActive());
}

void Behaviour::Deactivate(DeactivateOperation)
{
    // Unregisters without asking IsActive and leaves m_Enabled as it is, so a later awake can
    // register again.
    UpdateEnabledState(false);
}

void Behaviour::InitializeClass()
{
    CreateBehaviourManagers();
}

void Behaviour::CleanupClass()
{
    DestroyBehaviourManagers();
}
