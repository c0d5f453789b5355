/*
 * Stores halos under integer handles and draws them for the current camera in one triangle strip.
 * Waking registers the manager with the render manager and makes sure the shared material exists.
 * At render time each halo's position is moved into camera space, near or masked-out halos are
 * dropped, and the rest are faded and written as 21 vertices each into a dynamic buffer chunk,
 * which is then drawn with an identity view.
 */
#include "Runtime/Camera/HaloManager.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Misc/LineBuilder.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/VBO.h"

#include <algorithm>

IMPLEMENT_CLASS(HaloManager)
IMPLEMENT_OBJECT_SERIALIZE(HaloManager)

namespace
{
// The shared material by instance ID: it outlives every manager, and a run that destroyed it
// (a test's clean-up) gets a new one with the next manager.
int gHaloMaterial = 0;

// Moves the centre toward the viewer by a third of the size, as camera space has negative z in
// front.
const float kCentreLift = 0.333F;
// Taken off a negative value before the cast to int, which cuts toward zero: -0.5 becomes -1
// instead of 0.
const float kFadeRounding = 0.99999994F;

// One halo's square in camera space: the centre and the eight ring points around it.
void WriteHalo(StripVertex* out, const Vector3f& p, float s, const ColorRGBA32& color)
{
    const StripVertex centre = {Vector3f(p.x, p.y, p.z + kCentreLift * s), color,
                                Vector2f(0.5F, 0.5F)};
    const StripVertex ring[8] = {
        {Vector3f(p.x - s, p.y, p.z), color, Vector2f(0.0F, 0.5F)},
        {Vector3f(p.x - s, p.y - s, p.z), color, Vector2f(0.0F, 0.0F)},
        {Vector3f(p.x, p.y - s, p.z), color, Vector2f(0.5F, 0.0F)},
        {Vector3f(p.x + s, p.y - s, p.z), color, Vector2f(1.0F, 0.0F)},
        {Vector3f(p.x + s, p.y, p.z), color, Vector2f(1.0F, 0.5F)},
        {Vector3f(p.x + s, p.y + s, p.z), color, Vector2f(1.0F, 1.0F)},
        {Vector3f(p.x, p.y + s, p.z), color, Vector2f(0.5F, 1.0F)},
        {Vector3f(p.x - s, p.y + s, p.z), color, Vector2f(0.0F, 1.0F)},
    };
    // C, C, R0, C, R1, ..., C, R7, C, R0, C, C: the doubled centres join the halos with
    // degenerate triangles.
    int n = 0;
    // One leading centre, nine centre and ring pairs, and two closing centres make 21 vertices,
    // which must equal kVerticesPerHalo. The ninth pair wraps round to ring point 0 and closes the
    // square.
    out[n++] = centre;
    for (int i = 0; i <= 8; ++i)
    {
        out[n++] = centre;
        out[n++] = ring[i % 8];
    }
    out[n++] = centre;
    out[n++] = centre;
}
} // namespace

HaloManager::HaloManager(MemLabelId label, ObjectCreationMode mode)
    : LevelGameManager(label, mode)
{
}

HaloManager::~HaloManager()
{
    // The render manager holds a plain pointer to this object, so it must be taken out before the
    // object goes.
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->RemoveCameraRenderable(this);
}

void HaloManager::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    RenderManager& manager = GetRenderManager();
    // Removing first keeps a second awake from registering the manager twice.
    manager.RemoveCameraRenderable(this);
    manager.AddCameraRenderable(this, kRenderQueue);
    if (GetHaloMaterial() != nullptr)
        return;
    if (Shader* shader = GetBuiltinResource<Shader>("Internal-Halo.shader"))
        gHaloMaterial =
            Vektu::Material::CreateMaterial(*shader, Object::kInternalObject)->GetInstanceID();
}

Vektu::Material* HaloManager::GetHaloMaterial()
{
    // Looked up by instance ID on every call, so a destroyed material reads as null and the next
    // AwakeFromLoad makes a new one.
    return PPtr<Vektu::Material>(gHaloMaterial);
}

int HaloManager::AddHalo()
{
    Halo halo;
    // New halos go to the end, so the last handle is the largest: after 1, 2, 3 the next is 4.
    // Once 3 is deleted, though, 3 is handed out again, so an owner must forget its handle when it
    // deletes the halo.
    halo.handle = m_Halos.empty() ? 1 : m_Halos.back().handle + 1;
    m_Halos.push_back(halo);
    return halo.handle;
}

void HaloManager::UpdateHalo(int handle, const Vector3f& position, const ColorRGBA32& color,
                             float size, uint32_t layerMask)
{
    for (Halo& halo : m_Halos)
    {
        if (halo.handle != handle)
            continue;
        halo.position = position;
        halo.color = color;
        halo.size = size;
        halo.layers = layerMask;
        return;
    }
}

void HaloManager::DeleteHalo(int handle)
{
    const auto found = std::find_if(m_Halos.begin(), m_Halos.end(),
                                    [handle](const Halo& halo) { return halo.handle == handle; });
    // Erasing keeps the order of the others, on which AddHalo's choice of the next handle rests.
    if (found != m_Halos.end())
        m_Halos.erase(found);
}

ColorRGBA32 HaloManager::FadedColor(const ColorRGBA32& color, float z, float size)
{
    if (z <= -2.0F * size)
        return color;
    // Maps depth to a factor of about 0 to 255. For size 5 at z = -7.5 it is 382.5 - 255 + 0.5 =
    // 128, and a channel of 255 becomes 255 * 128 >> 8 = 127. Alpha fades with the colours.
    float scaled = z * -255.0F / size - 255.0F + 0.5F;
    if (scaled < 0.0F)
        scaled -= kFadeRounding;
    const int t = static_cast<int>(scaled);
    const auto fade = [t](uint8_t channel) { return static_cast<uint8_t>((channel * t) >> 8); };
    return ColorRGBA32(fade(color.r), fade(color.g), fade(color.b), fade(color.a));
}

void HaloManager::RenderRenderable()
{
    Camera* camera = GetRenderManager().GetCurrentCamera();
    Vektu::Material* material = GetHaloMaterial();
    if (m_Halos.empty() || camera == nullptr || material == nullptr)
        return;
    // The limit applies before culling, so halos past the first 3120 are not drawn even when
    // earlier ones are skipped.
    const int count = std::min(static_cast<int>(m_Halos.size()), kMaxHalos);
    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    void* memory = nullptr;
    if (!vbo.GetChunk(kStripVertexChannels, static_cast<uint32_t>(count * kVerticesPerHalo), 0,
                      DynamicVBO::kDrawTriangleStrip, &memory, nullptr))
        return;
    StripVertex* vertices = static_cast<StripVertex*>(memory);
    const Matrix4x4f& worldToCamera = camera->GetWorldToCameraMatrix();
    const uint32_t cullingMask = camera->GetCullingMask();
    int written = 0;
    for (int i = 0; i < count; ++i)
    {
        const Halo& halo = m_Halos[i];
        const Vector3f p = worldToCamera.MultiplyPoint3(halo.position);
        // Drops halos behind the camera or nearer than their own size, for which FadedColor would
        // give a negative factor: size 5 at z = -4 is skipped.
        if (p.z > -halo.size || (cullingMask & halo.layers) == 0)
            continue;
        WriteHalo(vertices + written * kVerticesPerHalo, p, halo.size,
                  FadedColor(halo.color, p.z, halo.size));
        ++written;
    }
    const uint32_t used = static_cast<uint32_t>(written * kVerticesPerHalo);
    // Comes before the early return because a chunk that was taken has to be released even when no
    // halo was written.
    vbo.ReleaseChunk(used, 0);
    if (written == 0)
        return;

    DeviceMVPMatricesState savedMatrices;
    // The vertices are already in camera space, so the camera's view matrix must not be applied
    // again.
    device.SetViewMatrix(Matrix4x4f::identity.GetPtr());
    // A strip of n vertices has n - 2 triangles: one halo's 21 give 19, two halos' 42 give 40.
    if (const ShadeForm::ChannelAssigns* channels =
            material->SetPassWithShader(0, material->GetShader(), 0))
        vbo.DrawChunk(*channels, static_cast<int>(used) - 2);
}

HaloManager* GetHaloManagerPtr()
{
    Object* manager = GetManagerPtrFromContext(ManagerContext::kHaloManager);
    return manager != nullptr && manager->IsDerivedFrom(ClassID(HaloManager))
               ? static_cast<HaloManager*>(manager)
               : nullptr;
}
