/*
 * Brings up enough of the engine to load the demo's levels, and takes it down again. Open sets up
 * the shader compiler, the persistent manager and the built-in resources, puts the script mapper
 * and script manager into the manager context and then loads the main data. LoadLevel needs that
 * state; Close undoes it, objects before the managers they came from.
 */
#include "Tests/Support/Demo/DemoLevelLoading.h"

#include "External/shadeform/Library/shadeform.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Misc/ManagerLoading.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Misc/ScriptMapper.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Support/Demo/DemoDataFolder.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

DemoLevelLoading::DemoLevelLoading() = default;

DemoLevelLoading::~DemoLevelLoading() = default;

void DemoLevelLoading::Open()
{
    ShadeForm::InitShadeForm();
    m_Manager = std::make_unique<PathNamePersistentManager>(0, 2);
    m_Manager->SetPathRemap(PersistentManager::kBuiltinResourcesPath,
                            BuiltDemoDataFolder() + "/vektu default resources");
    // The level files are named without a folder from here on, so the data folder has to be
    // current before the first of them is read.
    m_Current = std::make_unique<ScopedCurrentDirectory>(BuiltDemoDataFolder());
    GetBuiltinResourceManager().InitializeResources();
    // A manager's file ID in mainData is its context index plus one.
    Object* mapper = PPtr<Object>(
        m_Manager->GetInstanceIDFromPathAndFileID("mainData", ManagerContext::kScriptMapper + 1));
    // A null or wrongly typed mapper ends Open here, before there is a script manager or a level.
    ASSERT_NE(dynamic_pptr_cast<ScriptMapper>(mapper), nullptr);
    SetManagerPtrInContext(ManagerContext::kScriptMapper, mapper);
    m_ScriptManager = ProduceScriptManagerForTests(
        {"VektuEngine.dll", "VektuDemo.dll", "Parley3Vektu3D.dll", "Game.dll", "GamePlugins.dll"});
    SetManagerPtrInContext(ManagerContext::kMonoManager, m_ScriptManager);
    LoadLevel("mainData", "sharedassets0.assets", 0, PreloadLevelOperation::kLoadMainData);
}

void DemoLevelLoading::LoadLevel(const char* level, const char* shared, int index,
                                 PreloadLevelOperation::LoadingMode mode)
{
    AsyncOperation* operation = PreloadLevelOperation::LoadLevel(level, shared, index, mode, true);
    // Blocks until the load is done, so the level is there when LoadLevel returns; the operation
    // is released only afterwards.
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    operation->Release();
}

void DemoLevelLoading::Close()
{
    DestroyWorld(true);
    // The context lets go of both managers before the script manager is destroyed, so a lookup
    // cannot return a dead object.
    SetManagerPtrInContext(ManagerContext::kScriptMapper, nullptr);
    SetManagerPtrInContext(ManagerContext::kMonoManager, nullptr);
    // Still null when Open stopped at the script mapper.
    if (m_ScriptManager != nullptr)
        DestroySingleObject(m_ScriptManager);
    m_ScriptManager = nullptr;
    UnloadStoredObjectsForTests();
    Shader::CleanupDefaultShader();
    m_Current.reset();
    m_Manager.reset();
    GetBuiltinResourceManager().InitializeResources();
    ShadeForm::CleanupShadeForm();
}

Vektu::GameObject* FindLoadedGameObject(const char* name)
{
    std::vector<Object*> gameObjects;
    Object::FindObjectsOfType(ClassID(GameObject), &gameObjects, false);
    for (Object* object : gameObjects)
        if (std::string(static_cast<Vektu::GameObject*>(object)->GetName()) == name)
            return static_cast<Vektu::GameObject*>(object);
    return nullptr;
}
