/*
 * Gives script tests a graphics device and, on request, an empty level on it. The device and the
 * managers set up with it are opened once and reused; a new level destroys the game objects,
 * replaces the scene and its settings, and resets the screen, window, camera and active target.
 * The remaining helpers make shaders, materials and mesh objects for such a level and leave their
 * lifetime to the caller.
 */
#include "Tests/Support/Runtime/ScriptLevelForTests.h"

#include "External/shadeform/Library/shadeform.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/ManagerLoading.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Support/Runtime/HeadlessGfxDevice.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace
{
void DestroyEveryGameObject()
{
    std::vector<Object*> found;
    Object::FindObjectsOfType(ClassID(GameObject), &found, false);
    // IDs are collected first because destroying one object can take others with it, such as a
    // parent its children; pointers to those would dangle, while their IDs just look up as null.
    std::vector<int> instanceIDs;
    for (Object* object : found)
        instanceIDs.push_back(object->GetInstanceID());
    for (int instanceID : instanceIDs)
        if (Object* object = Object::IDToPointer(instanceID))
            DestroyObjectHighLevel(object);
    Renderer::UpdateAllRenderers();
}

void ReplaceLevelManager(ManagerContext::Slot slot, int classID)
{
    Object* previous = GetManagerPtrFromContext(slot);
    // The slot is emptied before the old manager is destroyed, and the new one is created after
    // that, so the two never exist side by side.
    SetManagerPtrInContext(slot, nullptr);
    if (previous != nullptr)
        DestroySingleObject(previous);
    SetManagerPtrInContext(slot, CreateManager(classID));
}
} // namespace

bool OpenScriptLevelDevice()
{
    return OpenScriptLevelDevice(kScriptLevelSurfaceSize, kScriptLevelSurfaceSize);
}

bool OpenScriptLevelDevice(int width, int height)
{
    // Lives until the program ends. The first call fixes the size: after opening at 64 x 64, a
    // call for 128 x 32 still gets the 64 x 64 device. If the first opening failed, later calls
    // report that failure again without retrying.
    static std::unique_ptr<HeadlessGfxDevice> device;
    if (device != nullptr)
        return device->IsOpen();
    device = std::make_unique<HeadlessGfxDevice>(width, height);
    ShadeForm::InitShadeForm();
    if (GetRenderBufferManagerPtr() == nullptr)
        RenderBufferManager::InitRenderBufferManager();
    if (GetScreenManagerPtr() == nullptr)
        InitScreenManager();
    if (GetQualitySettingsPtr() == nullptr)
        SetManagerPtrInContext(ManagerContext::kQualitySettings,
                               CreateManager(ClassID(QualitySettings)));
    return device->IsOpen();
}

bool NewScriptLevel()
{
    return NewScriptLevel(kScriptLevelSurfaceSize, kScriptLevelSurfaceSize);
}

bool NewScriptLevel(int width, int height)
{
    // The device must be there before the level is built on it. Its state is returned at the end,
    // and the level is rebuilt even when it is not open.
    const bool open = OpenScriptLevelDevice(width, height);
    // Game objects go while the old scene and settings are still in their slots, before those are
    // replaced.
    DestroyEveryGameObject();
    ReplaceLevelManager(ManagerContext::kScene, ClassID(Scene));
    ReplaceLevelManager(ManagerContext::kRenderSettings, ClassID(RenderSettings));
    ReplaceLevelManager(ManagerContext::kLightmapSettings, ClassID(LightmapSettings));
    GetScreenManager().SetupScreenManagerEditor(width, height);
    GetRenderManager().SetWindowRect(
        Rectf(0.0F, 0.0F, static_cast<float>(width), static_cast<float>(height)));
    GetRenderManager().SetCurrentCamera(nullptr);
    RenderTexture::SetActive(nullptr);
    return open;
}

std::string UnlitColorShaderText(const ColorRGBAf& color)
{
    // Long enough for any finite colour: the fixed text takes 45 characters and %g at most 12 for
    // each float, 93 in all. A colour of (1, 0.5, 0, 1) is written as "Color (1, 0.5, 0, 1)".
    char pass[160];
    std::snprintf(pass, sizeof(pass), "Pass { Cull Off Lighting Off Color (%g, %g, %g, %g) }",
                  color.r, color.g, color.b, color.a);
    return std::string("Shader \"Test/Colour\" { SubShader { ") + pass + " } }";
}

Shader& NewShaderFromText(const std::string& text)
{
    Shader* shader = CreateObjectFromCode<Shader>();
    shader->SetScript(text);
    return *shader;
}

Vektu::Material* NewMaterialFromShaderText(const std::string& text)
{
    // Each call makes a new shader as well as a new material, even for the same text.
    return Vektu::Material::CreateMaterial(NewShaderFromText(text), 0);
}

Vektu::GameObject& NewMeshObject(const std::string& name, const Vector3f& position, Mesh& mesh,
                                 Shader& shader)
{
    Vektu::GameObject& gameObject = CreateGameObject(name, "MeshFilter", "MeshRenderer", nullptr);
    gameObject.GetComponentT<Transform>().SetPosition(position);
    gameObject.GetComponentT<MeshFilter>().SetSharedMesh(&mesh);
    MeshRenderer& renderer = gameObject.GetComponentT<MeshRenderer>();
    renderer.SetMaterialCount(1);
    // Each object gets a material of its own, so changing one object's colour leaves others made
    // from the same shader alone. The mesh, by contrast, is shared between the objects it is given
    // to.
    renderer.SetMaterial(Vektu::Material::CreateMaterial(shader, 0), 0);
    return gameObject;
}
