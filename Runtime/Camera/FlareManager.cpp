/*
 * Keeps a table of flares addressed by handle and, for each camera, a brightness per slot that
 * moves towards 1 while the flare is on screen and unobstructed and towards 0 otherwise.
 * RenderFlares updates the current camera's values first, then draws the used flares that are
 * brighter than zero. The brightness vectors run parallel to the flare table, so adding a flare
 * touches each camera's vector. A camera has to be added before its flares are updated or drawn.
 */
#include "Runtime/Camera/FlareManager.h"

#include "External/shadeform/Library/fastpropertyname.h"
#include "External/shadeform/Library/properties.h"
#include "External/shadeform/Library/shadeform.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/Flare.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

#include <algorithm>
#include <cmath>

namespace
{
// By instance ID: a run that destroyed the material (a test's clean-up) gets a new one.
int gFlareMaterial = 0;

// Points exactly on the border count as outside, and so does a NaN coordinate.
bool InsideViewport(const Vector3f& point)
{
    return point.x > 0.0F && point.x < 1.0F && point.y > 0.0F && point.y < 1.0F;
}

// True when a collider on a layer of the mask lies on the ray; the level may have no physics.
bool Occluded(const Vector3f& origin, const Vector3f& direction, float distance, uint32_t mask)
{
    Object* physics = GetManagerPtrFromContext(ManagerContext::kPhysicsManager);
    if (physics == nullptr || !physics->IsDerivedFrom(ClassID(GameManager)))
        return false;
    // The direction is normalised below so that the distance is in world units; a zero or NaN
    // length is turned away before the division.
    const float length = Magnitude(direction);
    if (!(length > 0.0F))
        return false;
    return static_cast<GameManager*>(physics)->PhysicsRaycastTest(Ray(origin, direction / length),
                                                                  distance, static_cast<int>(mask));
}
} // namespace

Flare* ResolveFlare(const PPtr<Flare>& flare)
{
    return flare;
}

FlareManager& FlareManager::Get()
{
    static FlareManager manager;
    // Checked on each call, not just the first, so a destroyed material is replaced the next time
    // the manager is fetched. If the shader is not found there is no material, and RenderFlares
    // draws nothing.
    if (GetFlareMaterial() == nullptr)
        if (Shader* shader = GetBuiltinResource<Shader>("Internal-Flare.shader"))
            gFlareMaterial =
                Vektu::Material::CreateMaterial(*shader, Object::kInternalObject)->GetInstanceID();
    return manager;
}

Vektu::Material* FlareManager::GetFlareMaterial()
{
    return PPtr<Vektu::Material>(gFlareMaterial);
}

int FlareManager::AddFlare()
{
    const auto freeSlot = std::find_if(m_Flares.begin(), m_Flares.end(),
                                       [](const FlareEntry& entry) { return !entry.used; });
    // Taken before the table grows, which would invalidate the iterator. With three slots all in
    // use it is 3, the index of the entry about to be appended.
    const int handle = static_cast<int>(freeSlot - m_Flares.begin());
    if (freeSlot != m_Flares.end())
    {
        freeSlot->used = true;
        // Starts the new flare dark for each camera; otherwise it would take over the brightness
        // of the slot's former owner.
        for (auto& camera : m_Brightness)
            camera.second[handle] = 0.0F;
        return handle;
    }
    m_Flares.emplace_back();
    for (auto& camera : m_Brightness)
        camera.second.push_back(0.0F);
    return handle;
}

void FlareManager::DeleteFlare(int handle)
{
    // The slot is only marked free: erasing it would shift the later entries and break the handles
    // their owners hold.
    if (handle >= 0 && handle < static_cast<int>(m_Flares.size()))
        m_Flares[handle].used = false;
}

void FlareManager::UpdateFlare(int handle, Flare* flare, const Vector3f& position, bool infinite,
                               float brightness, const ColorRGBAf& color, uint32_t layers,
                               uint32_t ignoreLayers)
{
    if (handle < 0 || handle >= static_cast<int>(m_Flares.size()))
        return;
    FlareEntry& entry = m_Flares[handle];
    entry.flare = PPtr<Flare>(flare);
    entry.position = position;
    entry.infinite = infinite;
    entry.brightness = brightness;
    entry.color = color;
    entry.layers = layers;
    entry.ignoreLayers = ignoreLayers;
}

void FlareManager::AddCamera(const Camera& camera)
{
    // One zero per existing slot, so that handles index the vector at once. Adding a known camera
    // again restarts its fades.
    m_Brightness[camera.GetInstanceID()].assign(m_Flares.size(), 0.0F);
}

void FlareManager::RemoveCamera(int cameraInstanceID)
{
    m_Brightness.erase(cameraInstanceID);
}

const std::vector<float>* FlareManager::GetBrightness(int cameraInstanceID) const
{
    const auto found = m_Brightness.find(cameraInstanceID);
    return found != m_Brightness.end() ? &found->second : nullptr;
}

// The answer is only ever 0 or 1; Update turns it into a gradual fade.
float FlareManager::TargetVisibility(const Camera& camera, const FlareEntry& entry) const
{
    const Vector3f cameraPosition = camera.GetPosition();
    Vector3f screen;
    if (entry.infinite)
        screen = camera.WorldToViewportPoint(cameraPosition + entry.position);
    else
    {
        screen = camera.WorldToViewportPoint(entry.position);
        // Written as a negation so that a NaN depth also counts as beyond the far plane.
        if (!(screen.z < camera.GetFar()))
            return 0.0F;
    }
    if (!InsideViewport(screen))
        return 0.0F;
    // Colliders on the ignored layers do not block the flare.
    const uint32_t mask = ~entry.ignoreLayers;
    // An infinite flare's position is a direction, not a point: the ray towards the light runs
    // against it, for a fixed length.
    if (entry.infinite)
        return Occluded(cameraPosition, -entry.position, kInfiniteRayLength, mask) ? 0.0F : 1.0F;
    // The ray ends at the flare, so colliders behind it do not hide it.
    const Vector3f toFlare = entry.position - cameraPosition;
    return Occluded(cameraPosition, toFlare, Magnitude(toFlare), mask) ? 0.0F : 1.0F;
}

void FlareManager::Update()
{
    const Camera* camera = GetRenderManager().GetCurrentCamera();
    if (camera == nullptr)
        return;
    const auto found = m_Brightness.find(camera->GetInstanceID());
    if (found == m_Brightness.end())
        return;
    std::vector<float>& brightness = found->second;
    const TimeManager* time = GetTimeManagerPtr();
    // While the world plays, the step follows the frame time; otherwise each update moves by the
    // whole of kFadeSpeed.
    const float fadeIn =
        IsWorldPlaying() && time != nullptr ? kFadeSpeed * time->GetDeltaTime() : kFadeSpeed;
    const float fadeOut = fadeIn / 2.0F;
    for (size_t slot = 0; slot < m_Flares.size() && slot < brightness.size(); ++slot)
    {
        const FlareEntry& entry = m_Flares[slot];
        // A skipped slot keeps the brightness it had.
        if (!entry.used || (entry.layers & ~entry.ignoreLayers) == 0)
            continue;
        const float target = TargetVisibility(*camera, entry);
        float& b = brightness[slot];
        // The clamps stop a step from overshooting. With fadeIn 0.2, 0.9 rises to 1 rather than
        // 1.1, and with fadeOut 0.1, 0.05 falls to 0.
        if (target > b)
            b = std::min(b + fadeIn, 1.0F);
        else if (target < b)
            b = std::max(b - fadeOut, 0.0F);
    }
}

void FlareManager::RenderFlares()
{
    Vektu::Material* material = GetFlareMaterial();
    Camera* camera = GetRenderManager().GetCurrentCamera();
    if (material == nullptr || camera == nullptr)
        return;
    Shader* shader = material->GetShader();
    const float nearPlane = camera->GetNear();
    // Must come before the drawing loop, which reads the values it changes.
    Update();
    const std::vector<float>* brightness = GetBrightness(camera->GetInstanceID());
    if (brightness == nullptr)
        return;

    GfxDevice& device = GetGfxDevice();
    // Has to be constructed before the view is replaced, or it would save the identity and restore
    // that at the end.
    DeviceMVPMatricesState savedMatrices;
    // The positions below are already in camera space; the camera's view would transform them a
    // second time.
    device.SetViewMatrix(Matrix4x4f::identity.GetPtr());
    const Matrix4x4f& worldToCamera = camera->GetWorldToCameraMatrix();
    const Texture* previousTexture = nullptr;
    const ShadeForm::ChannelAssigns* channels = nullptr;
    const ShadeForm::FastPropertyName textureName("_FlareTexture");
    for (size_t slot = 0; slot < m_Flares.size() && slot < brightness->size(); ++slot)
    {
        const FlareEntry& entry = m_Flares[slot];
        const float b = (*brightness)[slot];
        Flare* flare = entry.flare;
        if (!entry.used || !(b > 0.0F) || flare == nullptr)
            continue;
        // A direction takes no translation, hence MultiplyVector3. With a near plane of 0.3 the
        // factor is -0.6, which puts a unit direction straight ahead at twice the near distance,
        // clear of the near plane. Flare sizes scale with depth, so being this close does not
        // enlarge them.
        const Vector3f position =
            entry.infinite ? worldToCamera.MultiplyVector3(entry.position * (-2.0F * nearPlane))
                           : worldToCamera.MultiplyPoint3(entry.position);
        Texture* texture = flare->GetTexture();
        if (texture == nullptr)
            continue;
        // Consecutive flares with the same texture share one pass setup. The texture is set before
        // the pass so that the pass picks it up.
        if (texture != previousTexture)
        {
            ShadeForm::g_GlobalProperties->SetTexture(textureName, texture);
            channels = material->SetPassWithShader(0, shader, 0);
            previousTexture = texture;
        }
        // The camera's fade value scales the flare's own brightness. Without channels the pass was
        // not set, so nothing is drawn.
        if (channels != nullptr)
            flare->Render(position, b * entry.brightness, entry.color, *channels);
    }
}
