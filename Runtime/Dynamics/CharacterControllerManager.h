#pragma once

#include "Platform/PhysicsKit/PhysicsKit.h"

// What the kit's controller library is given for its memory: every request served by the system
// heap (its blocks are 16-aligned on this platform).
class ControllerManagerAllocator : public physicskit::MemoryCallbacks
{
public:
    void* Allocate(size_t size) override;
    void* Reallocate(void* memory, size_t size) override;
    void Free(void* memory) override;
};

// The one controller manager of the character controllers: made by the physics manager's class
// initialisation after the kit's SDK, cooking and active scene, released first at its clean-up.
void CreateControllerManager();
void CleanupControllerManager();
// Null while there is none.
physicskit::ControllerManager* GetControllerManager();

// The per-frame write-back of every character controller.
void UpdateCharacterControllers();
