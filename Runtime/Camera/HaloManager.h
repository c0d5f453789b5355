#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Camera/Renderable.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Vector3f.h"

#include <cstdint>
#include <vector>

namespace Vektu
{
class Material;
}

// The level's list of halos (class 127, level manager slot 20): soft glows around points, fed by
// halo components and by lights that draw a halo. It is a camera renderable at queue 3000 and
// draws every halo the current camera sees as one triangle strip of view-facing squares with the
// shared halo material (made once from the built-in "Internal-Halo.shader"; without that shader
// nothing is drawn). Handles follow list order: a new one is the last handle plus one (1 for an
// empty list), and 0 means none. Main thread only.
class HaloManager : public LevelGameManager, public Renderable
{
    REGISTER_DERIVED_CLASS(HaloManager, LevelGameManager)
    DECLARE_OBJECT_SERIALIZE()

public:
    static const int kRenderQueue = 3000;
    // What one strip of the dynamic buffer may hold.
    static const int kMaxHalos = 3120;
    static const int kVerticesPerHalo = 21;

    struct Halo
    {
        Vector3f position = Vector3f(0.0F, 0.0F, 0.0F);
        ColorRGBA32 color = ColorRGBA32(0, 0, 0, 255);
        float size = 1.0F;
        int handle = 0;
        uint32_t layers = 1;
    };

    HaloManager(MemLabelId label, ObjectCreationMode mode);
    ~HaloManager() override;

    // Registers as camera renderable and makes the shared halo material when there is none.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    int AddHalo();
    // Unknown handles change nothing.
    void UpdateHalo(int handle, const Vector3f& position, const ColorRGBA32& color, float size,
                    uint32_t layerMask);
    void DeleteHalo(int handle);
    const std::vector<Halo>& GetHalos() const { return m_Halos; }

    // The colour of a halo of that size at camera-space depth z (negative in front): full up to
    // twice its size away, fading to black at its size; callers skip nearer halos.
    static ColorRGBA32 FadedColor(const ColorRGBA32& color, float z, float size);

    void RenderRenderable() override;

    // The shared material, null while there is none.
    static Vektu::Material* GetHaloMaterial();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

private:
    std::vector<Halo> m_Halos;
};

// Null while the level has no halo manager.
HaloManager* GetHaloManagerPtr();
