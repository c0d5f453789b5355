/*
 * Runs one camera's render: takes over the camera data for the frame, splits the visible nodes'
 * materials into an opaque and a transparent list, draws the opaque one, then the sky and the
 * after-opaque filters, then the transparent one. PrepareFrame has to come first, because building
 * the lists reads the view matrix and camera position it stores. The loop also holds the image
 * filters and the temporary buffers handed to it, which CleanupAfterRenderLoop gives back. A
 * global flag tells other code whether a render loop is drawing.
 */
#include "Runtime/Camera/RenderLoops/RenderLoop.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/Culler.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/RenderLoops/ForwardVertexRenderLoop.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShadeFormRuntime.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cstdint>

namespace
{
// A plain flag, not a count: one EndRenderLoop clears it however many starts came before.
bool gInsideRenderLoop = false;

// Each list starts a frame with room for this many objects; lists keep what they grew to.
const size_t kRenderObjectsReserved = 256;

// The shaders of the materials met so far in a frame's lists: resolving a material's shader
// reference looks the shader up by instance ID, and most objects share a few materials.
class MaterialShaders
{
public:
    // A small direct-mapped cache: the material's address picks the entry, so 0x1230 gives 0x123 %
    // 16 = 3. Two materials that share an entry replace each other, which costs another lookup but
    // does not give a wrong shader. The cache lives for one DoRenderLoop call, so a changed shader
    // is seen in the next.
    Shader* Of(Vektu::Material& material)
    {
        Entry& entry = m_Entries[(reinterpret_cast<uintptr_t>(&material) >> 4) % kEntryCount];
        if (entry.material != &material)
            entry = Entry{&material, material.GetShader()};
        return entry.shader;
    }

private:
    static const size_t kEntryCount = 16;
    struct Entry
    {
        Vektu::Material* material = nullptr;
        Shader* shader = nullptr;
    };
    Entry m_Entries[kEntryCount];
};

void AppendRenderObjects(RenderLoop& loop, VisibleNode& node, MaterialShaders& shaders)
{
    BaseRenderer* renderer = node.renderer;
    if (renderer == nullptr)
        return;
    const Vector3f center = node.transformInfo.worldAABB.GetCenter();
    const float* m = loop.viewMatrix.GetPtr();
    // The third row of the column-major view matrix applied to the centre. Points in front of the
    // camera come out negative, hence the minus for viewDepth below.
    const float viewZ = center.x * m[2] + center.y * m[6] + center.z * m[10] + m[14];
    // Both forms grow towards the camera: in perspective, objects 3 and 5 units away give -9 and
    // -25. The sort keys rely on this direction.
    const float distance =
        loop.isOrthographic ? viewZ : -SqrMagnitude(loop.cameraPosition - center);
    // A positive fudge makes the object count as farther away.
    const float sortDistance = distance - renderer->GetSortingFudge();
    const int staticBatchIndex = renderer->GetStaticBatchIndex();
    const int count = renderer->GetMaterialCount();
    // One entry per material, so a renderer with an opaque and a transparent material lands in
    // both lists.
    for (int i = 0; i < count; ++i)
    {
        // An empty slot draws with the default material and is left out only when there is none.
        Vektu::Material* material = renderer->GetMaterial(i);
        if (material == nullptr)
            material = Vektu::Material::GetDefault();
        if (material == nullptr)
            continue;
        const int queue = material->GetRenderQueue();
        RenderObjectData data;
        data.material = material;
        // The sort key is built from this 16-bit value, so a queue has to fit a signed 16-bit
        // number.
        data.queue = static_cast<int16_t>(queue);
        data.subsetIndex = static_cast<int16_t>(renderer->GetSubsetIndex(i));
        data.materialIndex = i;
        data.staticBatchIndex = staticBatchIndex;
        data.sortDistance = sortDistance;
        data.viewDepth = -viewZ;
        // Points into the caller's vector, which must not be resized until both lists are drawn.
        data.visibleNode = &node;
        data.shader = shaders.Of(*material);
        (queue <= kOpaqueQueueLast ? loop.opaqueObjects : loop.transparentObjects).push_back(data);
    }
}

// The sky and the filters that run between opaque and transparent objects.
void RenderSkyboxAndAfterOpaqueFilters(RenderLoop& loop, bool linear)
{
    GfxDevice& device = GetGfxDevice();
    // In linear colour space sRGB writing is on for the sky and off again before the filters run.
    device.SetSRGBWrite(linear);
    loop.camera->RenderSkybox();
    device.SetSRGBWrite(false);
    RenderImageFilters(loop, loop.camera->GetTargetTexture(), true);
}

const char* const kForwardPathError =
    "Forward rendering loop should never happen on this platform!";
const char* const kPrePassPathError =
    "Pre-pass rendering loop should never happen on this platform!";
} // namespace

RenderLoop::RenderLoop(Camera& owner)
    : opaqueObjects(kMemRenderer)
    , transparentObjects(kMemRenderer)
    , imageFilters(VEKTU_NEW(ImageFilters, kMemRenderer)())
    , forwardLoop(CreateForwardVertexRenderLoop())
    , temporaryBuffers{}
    , temporaryBufferCount(0)
{
    camera = &owner;
    opaqueObjects.reserve(kRenderObjectsReserved);
    transparentObjects.reserve(kRenderObjectsReserved);
}

RenderLoop::~RenderLoop()
{
    // Runs before the deletes, as it still releases targets through imageFilters.
    CleanupAfterRenderLoop(*this);
    DeleteForwardVertexRenderLoop(forwardLoop);
    VEKTU_DELETE(imageFilters, kMemRenderer);
}

void RenderLoop::PrepareFrame(bool skipRenderables)
{
    viewMatrix = camera->GetWorldToCameraMatrix();
    cameraPosition = camera->GetPosition();
    isOrthographic = camera->GetOrthographic();
    skipCameraRenderables = skipRenderables;
    SetupShadowCullData(*camera, cameraPosition, shadowCullDataStore);
    // Points into the loop itself, so it lasts as long as the loop does.
    shadowCullData = &shadowCullDataStore;
    opaqueObjects.resize_uninitialized(0);
    transparentObjects.resize_uninitialized(0);
}

RenderLoop* CreateRenderLoop(Camera& camera)
{
    return VEKTU_NEW(RenderLoop, kMemRenderer)(camera);
}

void DeleteRenderLoop(RenderLoop* loop)
{
    VEKTU_DELETE(loop, kMemRenderer);
}

ImageFilters& GetRenderLoopImageFilters(RenderLoop& loop)
{
    return *loop.imageFilters;
}

void DoRenderLoop(RenderLoop& loop, RenderingPath path, std::vector<VisibleNode>& nodes,
                  bool skipRenderables)
{
    loop.PrepareFrame(skipRenderables);
    LightManager* lights = GetLightManagerPtr();
    if (lights != nullptr)
        lights->BeginRendering(*loop.shadowCullData);

    MaterialShaders shaders;
    for (VisibleNode& node : nodes)
        AppendRenderObjects(loop, node, shaders);

    const bool linear = GetActiveColorSpace() == kLinearColorSpace;
    // The opaque range ends where the transparent one starts, so a camera renderable on the border
    // draws with the transparent list.
    loop.queueStart = kOpaqueQueueStart;
    loop.queueEnd = kTransparentQueueStart;
    // Stays true on the pre-pass path, which therefore reports a second error in the transparent
    // step.
    bool drawTransparent = true;
    switch (path)
    {
    case kRenderPathVertex:
        DoForwardVertexRenderLoop(*loop.forwardLoop, loop, loop.opaqueObjects, true, linear);
        break;
    case kRenderPathPrePass:
        ErrorString(kPrePassPathError);
        break;
    default:
        ErrorString(kForwardPathError);
        drawTransparent = false;
        break;
    }
    RenderSkyboxAndAfterOpaqueFilters(loop, linear);

    if (drawTransparent)
    {
        loop.queueStart = kTransparentQueueStart;
        loop.queueEnd = kTransparentQueueEnd;
        if (path == kRenderPathVertex)
            DoForwardVertexRenderLoop(*loop.forwardLoop, loop, loop.transparentObjects, false,
                                      linear);
        else
            ErrorString(kForwardPathError);
    }
    if (lights != nullptr)
        lights->EndRendering();
}

void RenderImageFilters(RenderLoop& loop, RenderTexture* target, bool afterOpaque)
{
    Camera& camera = *loop.camera;
    ImageFilters& filters = *loop.imageFilters;
    const bool needsRT = camera.CalculateNeedsToRenderIntoRT();
    const bool usesScreen = filters.HasImageFilter() && camera.GetUsesScreenForCompositing(needsRT);
    // When compositing uses the screen, the camera's viewport is first copied into the filters'
    // source texture, so that they have the picture drawn so far to work on.
    if (usesScreen)
    {
        RenderTexture* source = afterOpaque ? filters.GetTargetBeforeOpaque()
                                            : filters.GetTargetAfterOpaque(needsRT, true);
        if (source != nullptr)
        {
            const Rectf rect = camera.GetScreenViewportRect();
            int viewport[4];
            RectfToViewport(rect, viewport);
            source->GrabPixels(viewport[0], viewport[1], viewport[2], viewport[3]);
            source->CorrectVerticalTexelSize(false);
        }
    }
    filters.DoRender(target, needsRT, afterOpaque, usesScreen,
                     camera.GetHDR() && camera.GetUsingHDR());
    // Without the screen, the transparent objects continue in the filters' after-opaque target.
    // RendersIntoSRGBTarget asks the camera for its current target when the next list is drawn.
    if (afterOpaque && !usesScreen)
        camera.SetCurrentTargetTexture(filters.GetTargetAfterOpaque(needsRT, false));
}

// On success the loop keeps the texture until CleanupAfterRenderLoop returns it to the pool. When
// the array is full the texture is not recorded, and giving it back stays with the caller.
bool AddRenderLoopTemporaryBuffer(RenderLoop& loop, RenderTexture* texture)
{
    if (loop.temporaryBufferCount >= RenderLoop::kMaxTemporaryBuffers)
    {
        ErrorString("A camera render can keep at most 8 temporary render textures");
        return false;
    }
    loop.temporaryBuffers[loop.temporaryBufferCount++] = texture;
    return true;
}

// Can run repeatedly, as the destructor calls it too: the count drops to 0, so a recorded buffer
// goes back to the pool once. Without a pool the pointers are just forgotten.
void CleanupAfterRenderLoop(RenderLoop& loop)
{
    RenderBufferManager* pool = GetRenderBufferManagerPtr();
    for (int i = 0; i < loop.temporaryBufferCount; ++i)
    {
        if (pool != nullptr)
            pool->ReleaseTempBuffer(loop.temporaryBuffers[i]);
        loop.temporaryBuffers[i] = nullptr;
    }
    loop.temporaryBufferCount = 0;
    loop.imageFilters->ReleaseTargets();
    ShadeForm::ClearGrabPassFrameState();
}

void StartRenderLoop()
{
    gInsideRenderLoop = true;
}

void EndRenderLoop()
{
    gInsideRenderLoop = false;
}

bool IsInsideRenderLoop()
{
    return gInsideRenderLoop;
}
