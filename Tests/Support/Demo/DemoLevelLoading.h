#pragma once

#include "Runtime/Misc/PreloadLevelOperation.h"

#include <memory>

class MonoManager;
class PathNamePersistentManager;
class ScopedCurrentDirectory;
namespace Vektu
{
class GameObject;
}

// The built demo's main data loaded as the player loads it (the scene objects read on the
// loading thread and integrated on the main one), with the built-in resources and the
// shader-name map of the build, and then any of its other levels. A script manager of the
// demo's assemblies that is never woken stands in: the levels' scripts find no class and are not
// run. Needs a graphics device for the textures; Close destroys the world and unloads it all.
class DemoLevelLoading
{
public:
    DemoLevelLoading();
    ~DemoLevelLoading();

    // Records a failure when the main data has no script mapper.
    void Open();
    void LoadLevel(const char* level, const char* shared, int index,
                   PreloadLevelOperation::LoadingMode mode = PreloadLevelOperation::kLoadLevel);
    void Close();

private:
    std::unique_ptr<PathNamePersistentManager> m_Manager;
    std::unique_ptr<ScopedCurrentDirectory> m_Current;
    MonoManager* m_ScriptManager = nullptr;
};

// The first loaded game object of that name, or null.
Vektu::GameObject* FindLoadedGameObject(const char* name);
