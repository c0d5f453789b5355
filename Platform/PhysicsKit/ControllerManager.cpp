/*
 * Makes, finds and releases character controllers, each paired with a kinematic capsule actor in a
 * scene. The manager, its containers and the controllers all draw on the memory callbacks handed
 * to Create. The list keeps creation order and drives the update, while the index leads from an
 * actor back to its controller; creation and release change both together, so they hold the same
 * controllers. A controller goes back through the manager that made it, and Release ends the
 * manager itself.
 */
#include "Platform/PhysicsKit/ControllerManager.h"

#include "Platform/PhysicsKit/Actor.h"
#include "Platform/PhysicsKit/BodyDescription.h"
#include "Platform/PhysicsKit/CapsuleController.h"
#include "Platform/PhysicsKit/KitMessages.h"
#include "Platform/PhysicsKit/Scene.h"
#include "Platform/PhysicsKit/Sdk.h"
#include "Platform/PhysicsKit/Shape.h"

#include <algorithm>
#include <new>

namespace physicskit
{
ControllerManager* ControllerManager::Create(MemoryCallbacks& memory)
{
    void* block = kitmemory::AllocateFrom(&memory, sizeof(ControllerManager));
    if (block == nullptr)
    {
        KIT_ERROR(kitmessages::GetInstalled(), kErrorOutOfMemory,
                  "the physics kit has no memory for a controller manager");
        return nullptr;
    }
    return new (block) ControllerManager(memory);
}

ControllerManager::ControllerManager(MemoryCallbacks& memory)
    : m_Memory(memory)
    , m_Controllers(CallbackStlAllocator<CapsuleController*>(&memory))
    , m_ByActor(0, std::hash<const Actor*>(), std::equal_to<const Actor*>(),
                ActorControllers::allocator_type(&memory))
{
}

// Empties the list from the back: ReleaseController erases the entry it is given, so the loop
// moves on by itself and no later entries have to shift.
void ControllerManager::Release()
{
    while (!m_Controllers.empty())
        ReleaseController(*m_Controllers.back());
    // The manager was built in a raw block, so its destructor is called by hand. It must run
    // before the block is freed, as the containers still hold memory of their own.
    this->~ControllerManager();
    kitmemory::Free(this);
}

CapsuleController*
ControllerManager::CreateController(Scene& scene, const CapsuleControllerDescription& description)
{
    MessageSink* messages = &scene.GetSdk().GetMessages();
    if (!description.IsValid())
    {
        KIT_ERROR(messages, kErrorInvalidParameter, "the controller description is not valid");
        return nullptr;
    }
    // A body that only its controller moves, of the controller's capsule.
    BodyDescription body;
    body.mass = 1.0f;
    body.massSpaceInertia = Vec3{1.0f, 1.0f, 1.0f};
    body.flags |= kBodyKinematic | kBodyDisableGravity;
    ShapeDescription shape;
    shape.kind = kShapeCapsule;
    shape.radius = description.radius;
    shape.height = description.height;
    ActorDescription actorDescription;
    actorDescription.body = &body;
    // The pose holds floats, so a far position is rounded for the actor: 16777217.0 becomes
    // 16777216.0. The controller gets the description itself, with the position as given.
    actorDescription.pose.position =
        Vec3{static_cast<float>(description.position.x), static_cast<float>(description.position.y),
             static_cast<float>(description.position.z)};
    // The description only points at the body and the shape, so both locals must live until
    // CreateActor has returned.
    actorDescription.shapes = &shape;
    actorDescription.shapeCount = 1;
    Actor* actor = scene.CreateActor(actorDescription);
    if (actor == nullptr)
        return nullptr;
    void* block =
        kitmemory::AllocateFrom(&m_Memory, sizeof(CapsuleController), alignof(CapsuleController));
    if (block == nullptr)
    {
        // The actor is already in the scene but belongs to no controller yet; without this release
        // nothing here would ever remove it.
        scene.ReleaseActor(*actor);
        KIT_ERROR(messages, kErrorOutOfMemory, "the physics kit has no memory for a controller");
        return nullptr;
    }
    CapsuleController* controller =
        new (block) CapsuleController(*this, scene, *actor, description);
    m_Controllers.push_back(controller);
    m_ByActor[actor] = controller;
    return controller;
}

void ControllerManager::ReleaseController(CapsuleController& controller)
{
    const auto found = std::find(m_Controllers.begin(), m_Controllers.end(), &controller);
    if (found == m_Controllers.end())
    {
        KIT_ASSERT_VIOLATION(&controller.GetScene().GetSdk().GetMessages(),
                             "a controller of another manager was to be released");
        return;
    }
    // The order matters: the index key and the scene are read through the controller, so it is
    // destroyed only after both entries and the actor are gone.
    m_Controllers.erase(found);
    m_ByActor.erase(&controller.GetActor());
    controller.GetScene().ReleaseActor(controller.GetActor());
    controller.~CapsuleController();
    kitmemory::Free(&controller);
}

void ControllerManager::UpdateControllers()
{
    for (CapsuleController* controller : m_Controllers)
        controller->UpdateFilteredPosition();
}

CapsuleController* ControllerManager::FindController(const Actor& actor) const
{
    const auto found = m_ByActor.find(&actor);
    return found != m_ByActor.end() ? found->second : nullptr;
}
} // namespace physicskit
