#pragma once

#include "Platform/PhysicsKit/KitMemory.h"

#include <unordered_map>
#include <vector>

namespace physicskit
{
class Actor;
class CapsuleController;
class MemoryCallbacks;
class Scene;
struct CapsuleControllerDescription;

// The character controllers of the process, in the order they were made. Everything the
// controllers are made of comes from the memory callbacks given; their actors are their scenes'.
// Main thread only.
class ControllerManager
{
public:
    // Null when the memory callbacks have no memory for it. They serve every controller until
    // Release.
    static ControllerManager* Create(MemoryCallbacks& memory);
    // Releases every controller that is left, then the manager.
    void Release();

    // A controller with a kinematic actor of its own in the scene; null, with a report to the
    // scene's SDK, for a description that is not valid or when the actor cannot be made.
    CapsuleController* CreateController(Scene& scene,
                                        const CapsuleControllerDescription& description);
    // Releases the controller and its actor.
    void ReleaseController(CapsuleController& controller);
    int GetControllerCount() const { return static_cast<int>(m_Controllers.size()); }
    CapsuleController* GetController(int index) const
    {
        return m_Controllers[static_cast<size_t>(index)];
    }
    // Once per frame: every controller's filtered position follows its position.
    void UpdateControllers();

    // For the kit's own parts: the controller whose actor this is, or null.
    CapsuleController* FindController(const Actor& actor) const;
    MemoryCallbacks& GetMemory() const { return m_Memory; }

private:
    typedef std::unordered_map<
        const Actor*, CapsuleController*, std::hash<const Actor*>, std::equal_to<const Actor*>,
        CallbackStlAllocator<std::pair<const Actor* const, CapsuleController*>>>
        ActorControllers;

    explicit ControllerManager(MemoryCallbacks& memory);
    ~ControllerManager() = default;
    ControllerManager(const ControllerManager&) = delete;
    ControllerManager& operator=(const ControllerManager&) = delete;

    MemoryCallbacks& m_Memory;
    std::vector<CapsuleController*, CallbackStlAllocator<CapsuleController*>> m_Controllers;
    ActorControllers m_ByActor;
};
} // namespace physicskit
