#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"

#include <cstdint>
#include <map>
#include <vector>

class Camera;
class Flare;
namespace Vektu
{
class Material;
}

// Null for a reference that does not resolve to a flare asset.
Flare* ResolveFlare(const PPtr<Flare>& flare);

// The registry of every lens flare of the running program: one slot per flare of a light or a
// lens flare component (handles are slot indices, -1 for none; freed slots are reused lowest
// first and the slot list never shrinks), and for every camera with a flare layer its own
// brightness of each slot, so that a flare fades in and out separately in every view. Cameras
// are known by instance ID, so a camera destroyed while registered leaves no key a new camera
// could inherit. Made on first use with the flare material (from the built-in
// "Internal-Flare.shader"); it lives until the program ends. Main thread only.
class FlareManager
{
public:
    struct FlareEntry
    {
        ColorRGBAf color = ColorRGBAf(0.0F, 0.0F, 0.0F, 0.0F);
        // An infinite flare's is the direction its light shines in.
        Vector3f position = Vector3f(0.0F, 0.0F, 0.0F);
        PPtr<Flare> flare;
        uint32_t layers = ~0U;
        // Layers whose colliders do not hide the flare.
        uint32_t ignoreLayers = ~0U;
        float brightness = 0.0F;
        bool infinite = false;
        bool used = true;
    };

    // Fade-in per second of play; fading out takes twice as long.
    static constexpr float kFadeSpeed = 3.0F;
    // How far an infinite flare's occlusion ray reaches.
    static constexpr float kInfiniteRayLength = 10000.0F;

    // The manager, with the flare material made again if there is none.
    static FlareManager& Get();

    int AddFlare();
    void DeleteFlare(int handle);
    // A null flare stores none.
    void UpdateFlare(int handle, Flare* flare, const Vector3f& position, bool infinite,
                     float brightness, const ColorRGBAf& color, uint32_t layers,
                     uint32_t ignoreLayers);

    // A fresh brightness of 0 for every slot; a camera added again starts over.
    void AddCamera(const Camera& camera);
    void RemoveCamera(int cameraInstanceID);

    // Visibility and fading of every flare for the render manager's current camera.
    void Update();
    // Update, then draws the flares the current camera sees.
    void RenderFlares();

    const std::vector<FlareEntry>& GetFlares() const { return m_Flares; }
    // The camera's brightness of each slot, null for a camera that is not registered.
    const std::vector<float>* GetBrightness(int cameraInstanceID) const;
    static Vektu::Material* GetFlareMaterial();

private:
    FlareManager() = default;
    // The visibility a camera should fade the slot towards: 1 or 0.
    float TargetVisibility(const Camera& camera, const FlareEntry& entry) const;

    std::map<int, std::vector<float>> m_Brightness;
    std::vector<FlareEntry> m_Flares;
};
