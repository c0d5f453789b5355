/*
 * Holds the one kit controller manager and the heap allocator it is created with. Creating twice
 * or cleaning up twice has no further effect, since the global pointer is tested first and nulled
 * after the release, which also lets a later create make a new manager.
 */
#include "Runtime/Dynamics/CharacterControllerManager.h"

#include "Runtime/Dynamics/CharacterController.h"

#include <cstdlib>

namespace
{
ControllerManagerAllocator gControllerAllocator;
physicskit::ControllerManager* gControllerManager = nullptr;
} // namespace

void* ControllerManagerAllocator::Allocate(size_t size)
{
    return std::malloc(size);
}

void* ControllerManagerAllocator::Reallocate(void* memory, size_t size)
{
    return std::realloc(memory, size);
}

void ControllerManagerAllocator::Free(void* memory)
{
    std::free(memory);
}

void CreateControllerManager()
{
    if (gControllerManager == nullptr)
        gControllerManager = physicskit::ControllerManager::Create(gControllerAllocator);
}

void CleanupControllerManager()
{
    if (gControllerManager == nullptr)
        return;
    // Components still alive lose their kit controllers before the manager goes.
    CharacterController::ReleaseKitControllers();
    gControllerManager->Release();
    gControllerManager = nullptr;
}

physicskit::ControllerManager* GetControllerManager()
{
    return gControllerManager;
}

void UpdateCharacterControllers()
{
    CharacterController::UpdateControllers();
}
