#pragma once

#include "Runtime/Camera/ShadowCulling.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <vector>

class Camera;
class ForwardVertexRenderLoop;
class ImageFilters;
class RenderTexture;
class Shader;
struct VisibleNode;
namespace Vektu
{
class Material;
}

// The lighting paths a camera may ask for; only the vertex-lit one draws on this device.
enum RenderingPath
{
    kRenderPathVertex = 0,
    kRenderPathForward = 1,
    kRenderPathPrePass = 2,
};

// Render queues: up to kOpaqueQueueLast draws in the opaque pass, the rest in the transparent
// pass; each pass draws the camera renderables of its half-open range.
enum
{
    kOpaqueQueueLast = 2500,
    kOpaqueQueueStart = 0,
    kTransparentQueueStart = 2501,
    kTransparentQueueEnd = 5000,
};

// One renderer-material pair of a camera render.
struct RenderObjectData
{
    // The renderer's material at the index, or the default material for an empty slot.
    Vektu::Material* material;
    int16_t queue;
    int16_t subsetIndex;
    int materialIndex;
    // 0 when not statically batched.
    int staticBatchIndex;
    // Greater is nearer: orthographic, the view-space z of the bounds centre; perspective, minus
    // the squared distance to it; both less the renderer's sorting fudge.
    float sortDistance;
    // Positive in front of the camera.
    float viewDepth;
    VisibleNode* visibleNode;
    Shader* shader;
};
typedef dynamic_array<RenderObjectData> RenderObjectDataContainer;

// What the forward loop reads of the camera's render: the view taken at the start of the frame
// and the queue range being drawn.
struct RenderLoopContext
{
    Camera* camera = nullptr;
    const ShadowCullData* shadowCullData = nullptr;
    Matrix4x4f viewMatrix;
    Vector3f cameraPosition;
    bool isOrthographic = false;
    bool skipCameraRenderables = false;
    int queueStart = kOpaqueQueueStart;
    int queueEnd = kTransparentQueueStart;
};

// One per camera: the frame's render objects split at the opaque queue limit, the camera's image
// filters, its forward loop and the temporary render textures taken during one render, which go
// back to the pool when the render ends. Main thread only.
class RenderLoop : public RenderLoopContext
{
public:
    enum
    {
        kMaxTemporaryBuffers = 8
    };

    explicit RenderLoop(Camera& owner);
    ~RenderLoop();
    RenderLoop(const RenderLoop&) = delete;
    RenderLoop& operator=(const RenderLoop&) = delete;

    // Copies the camera's view for this frame and empties both lists.
    void PrepareFrame(bool skipRenderables);

    ShadowCullData shadowCullDataStore;
    RenderObjectDataContainer opaqueObjects;
    RenderObjectDataContainer transparentObjects;
    ImageFilters* imageFilters;
    ForwardVertexRenderLoop* forwardLoop;
    RenderTexture* temporaryBuffers[kMaxTemporaryBuffers];
    int temporaryBufferCount;
};

RenderLoop* CreateRenderLoop(Camera& camera);
void DeleteRenderLoop(RenderLoop* loop);
ImageFilters& GetRenderLoopImageFilters(RenderLoop& loop);

// Builds the frame's render objects from the visible nodes and draws them: the opaque pass, the
// skybox, the image filters after opaque geometry, the transparent pass. Only the vertex-lit path
// draws; the others report an error.
void DoRenderLoop(RenderLoop& loop, RenderingPath path, std::vector<VisibleNode>& nodes,
                  bool skipRenderables);
// One stage of the camera's image filters: after opaque geometry, or the final one.
void RenderImageFilters(RenderLoop& loop, RenderTexture* target, bool afterOpaque);
// The loop keeps a temporary render texture until the render ends. A texture past the loop's
// kMaxTemporaryBuffers is refused with an error and stays the caller's to release.
bool AddRenderLoopTemporaryBuffer(RenderLoop& loop, RenderTexture* texture);
// Returns the loop's temporary textures to the pool, with the image filters' targets and the
// frame's grab textures.
void CleanupAfterRenderLoop(RenderLoop& loop);

// Whether the forward render loop is drawing render objects: the device skips texture stages it
// applied last while it is. A process-wide flag; main thread only.
void StartRenderLoop();
void EndRenderLoop();
bool IsInsideRenderLoop();
