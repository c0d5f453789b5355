#pragma once

#include "Runtime/BaseClasses/Object.h"

struct Ray;

// The engine's singletons that are also stored objects. Each manager lives in a fixed slot of
// the manager context; destroying it empties every slot that holds it. The physics and network
// hooks are called by the player loop on the managers that implement them; here they do nothing.
// Managers store no fields of their own at this level.
class GameManager : public Object
{
    REGISTER_DERIVED_CLASS(GameManager, Object)
    DECLARE_OBJECT_SERIALIZE()

public:
    GameManager(MemLabelId label, ObjectCreationMode mode);
    ~GameManager() override;

    // A manager read from a file applies its invariants (CheckConsistency) before it wakes.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    virtual void PhysicsUpdateCharacterControllers() {}
    virtual void PhysicsResetInterpolatedTransformPosition() {}
    virtual void PhysicsSkinnedClothUpdate() {}
    virtual void PhysicsFixedUpdate() {}
    virtual void PhysicsDynamicUpdate() {}
    virtual void PhysicsRecreateScene() {}
    virtual bool PhysicsRaycastTest(const Ray&, float, int) { return false; }
    virtual void PhysicsRefreshWhenPaused() {}
    virtual void NetworkOnApplicationQuit() {}
    virtual void NetworkUpdate() {}

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }
};

// A manager loaded once from the main data file that lives for the whole run (slots 0 to 17).
class GlobalGameManager : public GameManager
{
    REGISTER_DERIVED_CLASS(GlobalGameManager, GameManager)
    DECLARE_OBJECT_SERIALIZE()

public:
    GlobalGameManager(MemLabelId label, ObjectCreationMode mode);
    ~GlobalGameManager() override;

    // The class name.
    const char* GetName() const override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }
};

// A manager that comes with each level and is replaced by the next one (slots 18 to 22).
class LevelGameManager : public GameManager
{
    REGISTER_DERIVED_CLASS(LevelGameManager, GameManager)
    DECLARE_OBJECT_SERIALIZE()

public:
    LevelGameManager(MemLabelId label, ObjectCreationMode mode);
    ~LevelGameManager() override;

    // The class name.
    const char* GetName() const override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }
};
