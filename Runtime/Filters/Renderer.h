#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/PPtr.h"

namespace Vektu
{
class Material;
}

// Seam of the meshes and renderers: the renderer base (class 25), whose code is not in the
// player yet. Until it lands no renderer can exist, so nothing here is reached.
class Renderer : public Vektu::Component
{
public:
    using Component::Component;

    // Stores the material in an existing slot of the material list.
    void SetMaterial(PPtr<Vektu::Material> material, int index);

    // The frame's update of every renderer whose transform or state changed.
    static void UpdateAllRenderers();
    // The renderers' shared static resources, made once graphics is up and freed at clean-up.
    static void InitStaticObjects();
    static void CleanupStaticObjects();

    // Whether the renderer samples a lightmap when drawn.
    bool IsLightmappedForRendering() const;
    int GetLightmapIndexInt() const;
    void SetLightmapIndexInt(int index);
};
