#include "Runtime/Camera/RenderLoops/ForwardVertexRenderLoop.h"

#include "External/shadeform/Library/intshader.h"
#include "External/shadeform/Library/properties.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culler.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/RenderLoops/ObjectLightmaps.h"
#include "Runtime/Camera/RenderQueueUtility.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Renderable.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Math/SortKey.h"
#include "Runtime/Shaders/Material.h"

#include <algorithm>
#include <memory>

namespace
{
const size_t kObjectDataReserved = 256;
const size_t kLightBlockInitialSize = 8192;

// The state of the draw in progress; a pass whose state equals the previous one draws with the
// previous pass's set-up.
struct ForwardVertexRenderState
{
    int rendererType = -1;
    int transformType = -1;
    Vektu::Material* material = nullptr;
    Shader* shader = nullptr;
    int subShaderIndex = -1;
    int passIndex = -1;
    const VertexLightsRecord* lights = nullptr;
    int lightmapIndex = -1;
    Vector4f lightmapST = Vector4f(0.0F, 0.0F, 0.0F, 0.0F);

    bool SameLights(const ForwardVertexRenderState& other) const
    {
        if (lights == nullptr || other.lights == nullptr || lights->count != other.lights->count)
            return false;
        return std::equal(lights->GetLights(), lights->GetLights() + lights->count,
                          other.lights->GetLights());
    }

    bool operator==(const ForwardVertexRenderState& other) const
    {
        return rendererType == other.rendererType && transformType == other.transformType &&
               material == other.material && shader == other.shader &&
               subShaderIndex == other.subShaderIndex && passIndex == other.passIndex &&
               lightmapIndex == other.lightmapIndex && lightmapST == other.lightmapST &&
               SameLights(other);
    }
};

// The sub-shader the object draws with, -1 for none.
int SubShaderFor(Shader& shader, bool lightmapped)
{
    const ShadeForm::IntShader* parsed = shader.GetShadeFormShader();
    if (parsed == nullptr)
        return -1;
    return parsed->GetActiveSubShaderIndex(lightmapped ? ShadeForm::kPathVertexLitLightmapIndex
                                                       : ShadeForm::kPathVertexLitIndex);
}

bool IsLightmapped(const LightmapSettings* settings, const BaseRenderer& renderer)
{
    if (settings == nullptr)
        return false;
    TextureID textures[LightmapSettings::kTexturesPerLightmap];
    settings->GetLightmapTexture(renderer.GetLightmapIndex(), textures);
    return textures[0] != 0;
}

bool UsesRGBMLightmaps()
{
    return gGraphicsCaps.maxTexUnits > 2 && gGraphicsCaps.hasOnePassLightmapsOverTwoUnits;
}

VertexLightsRecord* FindLights(const VisibleNode& node, bool lightmapped,
                               ForwardVertexRenderLoop& loop)
{
    if (const LightManager* lights = GetLightManagerPtr())
        return lights->FindVertexLightsForObject(node, lightmapped, loop.lightBlock,
                                                 loop.lightScratchBlock);
    VertexLightsRecord* none =
        static_cast<VertexLightsRecord*>(loop.lightBlock.Allocate(VertexLightsRecord::SizeFor(0)));
    none->count = 0;
    return none;
}

// Appends the suitable passes of one object.
void AppendPasses(ForwardVertexRenderLoop& loop, int objectIndex, const ShadeForm::SubShader& sub,
                  uint32_t renderOptions, bool lightmapped, bool rgbm)
{
    const int passCount = sub.GetValidPassCount();
    int suitable = 0;
    for (int k = 0; k < passCount && suitable < 2; ++k)
    {
        const ShadeForm::Pass& pass = *sub.GetPass(k);
        if (IsPassSuitable(renderOptions, pass.GetOptions(), pass.GetLightMode(), lightmapped,
                           rgbm))
            ++suitable;
    }
    const uint32_t multi = suitable == 2 ? RPDataVLit::kMultiPassFlag : 0;
    uint32_t first = RPDataVLit::kFirstPassFlag;
    for (int k = 0; k < passCount && k <= RPDataVLit::kPassIndexMask; ++k)
    {
        const ShadeForm::Pass& pass = *sub.GetPass(k);
        if (!IsPassSuitable(renderOptions, pass.GetOptions(), pass.GetLightMode(), lightmapped,
                            rgbm))
            continue;
        loop.passData.push_back(RPDataVLit{objectIndex, static_cast<uint32_t>(k) | multi | first});
        first = 0;
    }
}

// Rules shared by both orders after their distance rule; < 0 when a comes first, > 0 when b does.
int CompareGrouping(const RenderObjectData& a, const RPDataVLit& pa, const RenderObjectData& b,
                    const RPDataVLit& pb)
{
    const bool firstA = (pa.flags & RPDataVLit::kFirstPassFlag) != 0;
    const bool firstB = (pb.flags & RPDataVLit::kFirstPassFlag) != 0;
    if (firstA != firstB)
        return firstA ? -1 : 1;
    if (a.staticBatchIndex != b.staticBatchIndex)
        return a.staticBatchIndex < b.staticBatchIndex ? -1 : 1;
    if (a.staticBatchIndex == 0 && a.materialIndex != b.materialIndex)
        return a.materialIndex < b.materialIndex ? -1 : 1;
    if (a.material != b.material)
        return a.material->GetInstanceID() < b.material->GetInstanceID() ? -1 : 1;
    if (pa.GetPassIndex() != pb.GetPassIndex())
        return pa.GetPassIndex() < pb.GetPassIndex() ? -1 : 1;
    return 0;
}

// Opaque passes group by state before distance, nearest first; transparent ones go farthest first
// before grouping.
struct PassOrder
{
    const RenderObjectDataContainer& objects;
    bool transparent;

    bool operator()(const RPDataVLit& pa, const RPDataVLit& pb) const
    {
        const RenderObjectData& a = objects[pa.objectIndex];
        const RenderObjectData& b = objects[pb.objectIndex];
        if (a.queue != b.queue)
            return a.queue < b.queue;
        if (transparent)
            if (const int distance = CompareSortKeys(a.sortDistance, b.sortDistance, false))
                return distance < 0;
        if (const int grouping = CompareGrouping(a, pa, b, pb))
            return grouping < 0;
        if (!transparent)
            if (const int distance = CompareSortKeys(a.sortDistance, b.sortDistance, true))
                return distance < 0;
        return pa.objectIndex < pb.objectIndex;
    }
};

bool RendersIntoSRGBTarget(const RenderLoopContext& context)
{
    const RenderTexture* target = context.camera->GetCurrentTargetTexture();
    return target == nullptr || target->GetSRGBReadWrite();
}
} // namespace

ForwardVertexRenderLoop::ForwardVertexRenderLoop()
    : context(nullptr)
    , objects(nullptr)
    , objectData(kMemRenderer)
    , passData(kMemRenderer)
    , m_Renderables(nullptr)
{
    objectData.reserve(kObjectDataReserved);
    lightBlock.Allocate(kLightBlockInitialSize);
    lightBlock.SetUsedSize(0);
    lightScratchBlock.Allocate(kLightBlockInitialSize);
    lightScratchBlock.SetUsedSize(0);
}

ForwardVertexRenderLoop* CreateForwardVertexRenderLoop()
{
    return VEKTU_NEW(ForwardVertexRenderLoop, kMemRenderer)();
}

void DeleteForwardVertexRenderLoop(ForwardVertexRenderLoop* loop)
{
    VEKTU_DELETE(loop, kMemRenderer);
}

bool IsPassSuitable(uint32_t renderOptions, uint32_t passOptions, ShadeForm::ShaderPassType type,
                    bool lightmapped, bool rgbmLightmaps)
{
    if (!HasRequiredRenderOptions(renderOptions, passOptions))
        return false;
    switch (type)
    {
    case ShadeForm::kPassAlways:
        return true;
    case ShadeForm::kPassVertex:
        return !lightmapped;
    case ShadeForm::kPassVertexLM:
        return lightmapped && !rgbmLightmaps;
    case ShadeForm::kPassVertexLMRGBM:
        return lightmapped && rgbmLightmaps;
    default:
        return false;
    }
}

void DoForwardVertexRenderLoop(ForwardVertexRenderLoop& loop, RenderLoopContext& context,
                               RenderObjectDataContainer& objects, bool opaque, bool linear)
{
    GetGfxDevice().InvalidatePropertyCache();
    loop.context = &context;
    loop.objects = &objects;
    loop.objectData.resize_uninitialized(0);
    loop.passData.resize_uninitialized(0);
    loop.lightBlock.SetUsedSize(0);
    loop.lightScratchBlock.SetUsedSize(0);
    const uint32_t renderOptions = GetCurrentRenderOptions();
    const LightmapSettings* lightmaps = GetLightmapSettingsPtr();
    const bool rgbm = UsesRGBMLightmaps();

    for (size_t i = 0; i < objects.size(); ++i)
    {
        RenderObjectData& object = objects[i];
        const BaseRenderer& renderer = *object.visibleNode->renderer;
        const bool lightmapped = IsLightmapped(lightmaps, renderer);
        const int subShaderIndex = SubShaderFor(*object.shader, lightmapped);
        RODataVLit& data = loop.objectData.push_back(RODataVLit{0, subShaderIndex});
        if (subShaderIndex < 0)
            continue;
        data.lightsOffset = static_cast<int>(loop.lightBlock.GetUsedSize());
        FindLights(*object.visibleNode, lightmapped, loop);
        const ShadeForm::SubShader& sub =
            object.shader->GetShadeFormShader()->GetSubShader(subShaderIndex);
        AppendPasses(loop, static_cast<int>(i), sub, renderOptions, lightmapped, rgbm);
    }

    if (opaque)
        std::sort(loop.passData.begin(), loop.passData.end(), PassOrder{objects, false});
    else
        std::sort(loop.passData.begin(), loop.passData.end(), PassOrder{objects, true});

    loop.PerformRendering(linear && RendersIntoSRGBTarget(context));
}

void ForwardVertexRenderLoop::DrawRenderablesBelow(int queue)
{
    const RenderManager::Renderables::const_iterator end = m_Renderables->end();
    while (m_RenderableCursor != end && m_RenderableCursor->first < context->queueStart)
        ++m_RenderableCursor;
    while (m_RenderableCursor != end && m_RenderableCursor->first < queue)
    {
        m_RenderableCursor->second->RenderRenderable();
        ++m_RenderableCursor;
    }
}

void ForwardVertexRenderLoop::DrawRemainingRenderables()
{
    DrawRenderablesBelow(context->queueEnd);
}

namespace
{
struct ReleaseSheet
{
    void operator()(ShadeForm::PropertySheet* sheet) const { sheet->Release(); }
};
} // namespace

void ForwardVertexRenderLoop::PerformRendering(bool sRGBWrite)
{
    GfxDevice& device = GetGfxDevice();
    // Forgetting the cached state forgets the camera's viewport and matrices too; they go back.
    int viewport[4];
    device.GetViewport(viewport);
    const Matrix4x4f projection = device.GetProjectionMatrix();
    device.InvalidateState();
    device.SetViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    device.SetProjectionMatrix(projection, context->isOrthographic);
    device.SetViewMatrix(context->viewMatrix.GetPtr());
    device.SetSRGBWrite(sRGBWrite);
    StartRenderLoop();

    m_Renderables = &GetRenderManager().GetRenderables();
    m_RenderableCursor = m_Renderables->begin();
    const bool drawRenderables = !context->skipCameraRenderables;
    const LightmapSettings* lightmaps = GetLightmapSettingsPtr();
    const RenderSettings* settings = GetRenderSettingsPtr();

    int currentQueue = context->queueStart;
    int sameStateCount = 0;
    ForwardVertexRenderState previous;
    const ShadeForm::ChannelAssigns* channels = nullptr;
    // The sheet of the last renderer with custom properties: kept until its draw is flushed.
    std::unique_ptr<ShadeForm::PropertySheet, ReleaseSheet> drawSheet;

    for (const RPDataVLit& pass : passData)
    {
        const RenderObjectData& object = (*objects)[pass.objectIndex];
        const RODataVLit& data = objectData[pass.objectIndex];
        VisibleNode& node = *object.visibleNode;
        BaseRenderer& renderer = *node.renderer;

        if (object.queue > currentQueue)
        {
            batchRenderer.Flush();
            EndRenderLoop();
            if (drawRenderables)
                DrawRenderablesBelow(object.queue);
            StartRenderLoop();
            currentQueue = object.queue;
            sameStateCount = 0;
        }

        ForwardVertexRenderState state;
        state.rendererType = renderer.GetRendererType();
        state.transformType = node.transformInfo.transformType;
        state.material = object.material;
        state.shader = object.shader;
        state.subShaderIndex = data.subShaderIndex;
        state.passIndex = pass.GetPassIndex();
        state.lights =
            reinterpret_cast<const VertexLightsRecord*>(lightBlock.GetData() + data.lightsOffset);
        state.lightmapIndex = renderer.GetLightmapIndex();
        state.lightmapST = renderer.GetLightmapSTForRendering();

        if (state.lightmapIndex != previous.lightmapIndex)
            device.InvalidatePropertyCache();

        const bool multiPass = (pass.flags & RPDataVLit::kMultiPassFlag) != 0;
        if ((object.staticBatchIndex == 0 && multiPass) || !(state == previous))
        {
            batchRenderer.Flush();
            previous = state;
            sameStateCount = 0;
        }
        else
            ++sameStateCount;

        device.SetWorldMatrix(Matrix4x4f::identity.GetPtr());
        if (settings != nullptr)
            settings->SetupAmbient();

        ShadeForm::PropertySheet* customSheet = nullptr;
        const bool custom = renderer.ApplyCustomProperties(*object.material, object.shader,
                                                           data.subShaderIndex, customSheet);
        if (custom)
        {
            batchRenderer.Flush();
            drawSheet.reset(customSheet);
            previous.material = nullptr;
            sameStateCount = 0;
        }
        if (custom || sameStateCount == 0)
        {
            if (lightmaps != nullptr)
                SetupObjectLightmaps(*lightmaps, state.lightmapIndex, state.lightmapST, true);
            LightManager::SetupVertexLights(state.lights->count, state.lights->GetLights());
            channels =
                customSheet != nullptr
                    ? object.shader->SetPass(data.subShaderIndex, state.passIndex, customSheet)
                    : object.material->SetPassWithShader(state.passIndex, object.shader,
                                                         data.subShaderIndex);
        }
        if (channels != nullptr)
            batchRenderer.Add(&renderer, object.subsetIndex, channels,
                              node.transformInfo.worldMatrix, node.transformInfo.transformType);
    }

    batchRenderer.Flush();
    // The device remembers the sheet it applied last by address.
    if (drawSheet != nullptr)
    {
        drawSheet.reset();
        device.InvalidatePropertyCache();
    }
    EndRenderLoop();
    device.SetSRGBWrite(false);
    device.SetViewMatrix(context->viewMatrix.GetPtr());
    if (drawRenderables)
        DrawRemainingRenderables();
    m_Renderables = nullptr;
}
