#pragma once

#include "External/shadeform/Library/pass.h"
#include "Runtime/Camera/DumbMemoryBlock.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

// Per render object: where its vertex lights lie in the light block, and its sub-shader.
struct RODataVLit
{
    int lightsOffset;
    int subShaderIndex;
};

// Per pass to draw: its object and its flags.
struct RPDataVLit
{
    enum
    {
        kPassIndexMask = 0xFF,
        kFirstPassFlag = 1 << 16,
        kMultiPassFlag = 1 << 17,
    };

    int objectIndex;
    uint32_t flags;

    int GetPassIndex() const { return static_cast<int>(flags & kPassIndexMask); }
};

// A pass with its place in the draw order as keys compared in turn, most significant first.
struct RPSortVLit
{
    enum
    {
        kKeyCount = 4
    };

    uint64_t keys[kKeyCount];
    RPDataVLit pass;

    // The order by the keys from firstKey on, the keys before it being equal.
    bool LessFrom(const RPSortVLit& other, int firstKey) const
    {
        for (int i = firstKey; i < kKeyCount; ++i)
            if (keys[i] != other.keys[i])
                return keys[i] < other.keys[i];
        return false;
    }
};

// Draws one render-object list of a camera with fixed-function vertex lighting: the suitable
// passes of each object's sub-shader, its vertex lights found once, the passes sorted (opaque
// near to far, transparent far to near, by render queue first), consecutive passes of equal state
// handed to the batch renderer without setting the pass again, and the render manager's camera
// renderables drawn after the objects of the queues below theirs. Reuses its arrays and blocks
// from frame to frame. Main thread only.
class ForwardVertexRenderLoop
{
public:
    ForwardVertexRenderLoop();
    ForwardVertexRenderLoop(const ForwardVertexRenderLoop&) = delete;
    ForwardVertexRenderLoop& operator=(const ForwardVertexRenderLoop&) = delete;

    // Draws the sorted passes.
    void PerformRendering(bool sRGBWrite);

    RenderLoopContext* context;
    RenderObjectDataContainer* objects;
    dynamic_array<RODataVLit> objectData;
    DumbMemoryBlock lightBlock;
    DumbMemoryBlock lightScratchBlock;
    dynamic_array<RPDataVLit> passData;
    dynamic_array<RPSortVLit> sortedPasses;
    BatchRenderer batchRenderer;

private:
    void DrawRenderablesBelow(int queue);
    void DrawRemainingRenderables();

    // The render manager's camera renderables, and the next one this pass may draw.
    const RenderManager::Renderables* m_Renderables;
    RenderManager::Renderables::const_iterator m_RenderableCursor;
};

ForwardVertexRenderLoop* CreateForwardVertexRenderLoop();
void DeleteForwardVertexRenderLoop(ForwardVertexRenderLoop* loop);

// Builds, sorts and draws the passes of the list.
void DoForwardVertexRenderLoop(ForwardVertexRenderLoop& loop, RenderLoopContext& context,
                               RenderObjectDataContainer& objects, bool opaque, bool linear);

// Whether a pass with these options and light mode draws for an object of that lightmap state
// under the render options: every option the pass requires must be on.
bool IsPassSuitable(uint32_t renderOptions, uint32_t passOptions, ShadeForm::ShaderPassType type,
                    bool lightmapped, bool rgbmLightmaps);
