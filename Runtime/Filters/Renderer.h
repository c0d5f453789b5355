#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/BaseRenderer.h"

class LODGroup;
namespace Vektu
{
class Material;
}

// The renderer component (class 25): a component with the rendering data of BaseRenderer. What
// is here is what the scene and the level-of-detail groups need of it: its layer, the handle of
// its scene node (-1 while it is in no scene) and the group that stamped it. Leaving the world
// (destruction) takes it out of its scene and its group. Its stored record, materials and the
// per-frame upkeep of its node land with the renderers.
class Renderer : public Vektu::Component, public BaseRenderer
{
    REGISTER_DERIVED_CLASS(Renderer, Vektu::Component)

public:
    Renderer(RendererType type, MemLabelId label, ObjectCreationMode mode);
    ~Renderer() override;

    // Stores the material in an existing slot of the material list.
    void SetMaterial(PPtr<Vektu::Material> material, int index);

    // The frame's update of every renderer whose transform or state changed.
    static void UpdateAllRenderers();
    // The renderers' shared static resources, made once graphics is up and freed at clean-up.
    static void InitStaticObjects();
    static void CleanupStaticObjects();

    // The rule of SetLightmapIndexIntNoDirty.
    void SetLightmapIndexInt(int index);

    // The game object's layer; 0 without one.
    int GetLayer() const override;

    int GetSceneHandle() const { return m_SceneHandle; }
    bool IsInScene() const { return m_SceneHandle != -1; }
    // The scene now knows the renderer's node under this handle; -1 when it dropped it.
    void NotifySceneHandleChange(int handle) { m_SceneHandle = handle; }

    // Set and cleared by the group as it stamps and unstamps the renderer.
    LODGroup* GetLODGroup() const { return m_LODGroup; }
    void SetLODGroup(LODGroup* group) { m_LODGroup = group; }

private:
    int m_SceneHandle;
    LODGroup* m_LODGroup;
};
