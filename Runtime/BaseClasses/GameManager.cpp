/*
 * Takes a manager out of the context when it is destroyed, and makes one loaded from disk check
 * its stored values as part of its awake. The global and level variants add only a name, which is
 * that of their class.
 */
#include "Runtime/BaseClasses/GameManager.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"

#include "Runtime/BaseClasses/ManagerContext.h"

IMPLEMENT_ABSTRACT_CLASS(GameManager)
IMPLEMENT_OBJECT_SERIALIZE(GameManager)
IMPLEMENT_ABSTRACT_CLASS(GlobalGameManager)
IMPLEMENT_OBJECT_SERIALIZE(GlobalGameManager)
IMPLEMENT_ABSTRACT_CLASS(LevelGameManager)
IMPLEMENT_OBJECT_SERIALIZE(LevelGameManager)

GameManager::GameManager(MemLabelId label, ObjectCreationMode mode)
    : Object(label, mode)
{
}

GameManager::~GameManager()
{
    // Goes through every slot instead of stopping at the first match, so that a manager set in
    // several slots leaves no pointer to itself behind.
    for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot)
        if (GetManagerPtrFromContext(slot) == this)
            SetManagerPtrInContext(slot, nullptr);
}

// Stored settings come from files written elsewhere; each manager brings them into range before
// its own awake uses them.
void GameManager::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if ((mode & kDidLoadFromDisk) != 0)
        CheckConsistency();
}

GlobalGameManager::GlobalGameManager(MemLabelId label, ObjectCreationMode mode)
    : GameManager(label, mode)
{
}

GlobalGameManager::~GlobalGameManager() = default;

const char* GlobalGameManager::GetName() const
{
    return GetClassName().c_str();
}

LevelGameManager::LevelGameManager(MemLabelId label, ObjectCreationMode mode)
    : GameManager(label, mode)
{
}

LevelGameManager::~LevelGameManager() = default;

const char* LevelGameManager::GetName() const
{
    return GetClassName().c_str();
}
