/*
 * Turns a list of render objects into draw passes with fixed-function vertex lighting and draws
 * them. DoForwardVertexRenderLoop walks the objects, notes the sub-shader and light record of the
 * drawable ones, collects their suitable passes, sorts them and hands over to PerformRendering,
 * which sets device state and feeds the batch renderer. Passes name their object by index, and
 * objects name their lights by byte offset, so the object list and the light block must stay as
 * they are from collection to the last draw. A run empties the arrays and blocks first, so one
 * loop object can serve the opaque and then the transparent list.
 */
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
    // Null in a fresh state, which makes SameLights fail, so the first pass of a run compares
    // unequal and gets its own set-up.
    const VertexLightsRecord* lights = nullptr;
    int lightmapIndex = -1;
    Vector4f lightmapST = Vector4f(0.0F, 0.0F, 0.0F, 0.0F);

    // Compares the lists by content, not by address, because each drawn object has a record of its
    // own in the light block. Two records with no lights are equal, while a null one equals
    // nothing, not even another null.
    bool SameLights(const ForwardVertexRenderState& other) const
    {
        if (lights == nullptr || other.lights == nullptr || lights->count != other.lights->count)
            return false;
        return std::equal(lights->GetLights(), lights->GetLights() + lights->count,
                          other.lights->GetLights());
    }

    // The light lists are compared last, so they are read only for passes that agree in everything
    // else. The lightmap scale and offset count too: two objects in one lightmap still need
    // separate set-ups when they use different parts of it.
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
    // The caller skips the object on any negative index; a shader without a parsed form takes that
    // way too.
    const ShadeForm::IntShader* parsed = shader.GetShadeFormShader();
    if (parsed == nullptr)
        return -1;
    return parsed->GetActiveSubShaderIndex(lightmapped ? ShadeForm::kPathVertexLitLightmapIndex
                                                       : ShadeForm::kPathVertexLitIndex);
}

bool IsLightmapped(const LightmapSettings* settings, const BaseRenderer& renderer)
{
    // An index without a texture counts as not lightmapped, so the object then draws with the
    // passes for objects without a lightmap.
    return settings != nullptr && settings->GetFarLightmapTexture(renderer.GetLightmapIndex()) != 0;
}

bool UsesRGBMLightmaps()
{
    // Decides which of the two lightmapped vertex pass types this device draws; IsPassSuitable
    // accepts one and turns down the other.
    return gGraphicsCaps.maxTexUnits > 2 && gGraphicsCaps.hasOnePassLightmapsOverTwoUnits;
}

// Leaves a record at the end of the light block on both paths. Without a light manager it is an
// empty one, so the offset the caller took beforehand still leads to a count of 0 and
// PerformRendering needs no special case.
VertexLightsRecord* FindLights(const LightManager* lights, const VisibleNode& node,
                               bool lightmapped, ForwardVertexRenderLoop& loop)
{
    if (lights != nullptr)
        return lights->FindVertexLightsForObject(node, lightmapped, loop.lightBlock,
                                                 loop.lightScratchBlock);
    VertexLightsRecord* none =
        static_cast<VertexLightsRecord*>(loop.lightBlock.Allocate(VertexLightsRecord::SizeFor(0)));
    none->count = 0;
    return none;
}

// Appends the suitable passes of one object, testing each pass once; when it has two or more,
// the appended passes are marked as multi-pass afterwards. Passes beyond the index range are only
// counted, and only until a second suitable one is known.
void AppendPasses(ForwardVertexRenderLoop& loop, int objectIndex, const ShadeForm::SubShader& sub,
                  uint32_t renderOptions, bool lightmapped, bool rgbm)
{
    // Where this object's passes begin, so that the marking below leaves earlier objects alone.
    // With passes 0 and 2 of three suitable, the appended flags are 0x10000 and 0x2, and as two
    // were found they end as 0x30000 and 0x20002.
    const size_t firstAppended = loop.passData.size();
    const int passCount = sub.GetValidPassCount();
    int suitable = 0;
    uint32_t first = RPDataVLit::kFirstPassFlag;
    for (int k = 0; k < passCount; ++k)
    {
        // The flags keep eight bits for the index: 255 still fits, while 256 would read back as
        // pass 0.
        const bool indexable = k <= RPDataVLit::kPassIndexMask;
        if (!indexable && suitable >= 2)
            break;
        const ShadeForm::Pass& pass = *sub.GetPass(k);
        if (!IsPassSuitable(renderOptions, pass.GetOptions(), pass.GetLightMode(), lightmapped,
                            rgbm))
            continue;
        ++suitable;
        if (!indexable)
            continue;
        // The first-pass flag goes to the first pass appended, which need not be pass 0 of the
        // sub-shader.
        loop.passData.push_back(RPDataVLit{objectIndex, static_cast<uint32_t>(k) | first});
        first = 0;
    }
    if (suitable < 2)
        return;
    for (size_t i = firstAppended; i < loop.passData.size(); ++i)
        loop.passData[i].flags |= RPDataVLit::kMultiPassFlag;
}

uint32_t SignedKey(int value)
{
    // Flipping the sign bit makes unsigned comparison follow signed order: -1 becomes 0x7FFFFFFF
    // and 0 becomes 0x80000000, so -1 still sorts first.
    return static_cast<uint32_t>(value) ^ 0x80000000U;
}

// The order of the passes: by render queue; transparent passes farthest first; first passes
// before later ones; by static batch; an unbatched renderer's passes by material slot; by
// material and pass; opaque passes nearest first; by object.
RPSortVLit MakeSortKeys(const RenderObjectData& object, const RPDataVLit& pass, bool transparent)
{
    // The same sign flip in 16 bits: queue -1 gives 0x7FFF, 0 gives 0x8000 and 2000 gives 0x87D0.
    const uint64_t queue = static_cast<uint16_t>(object.queue) ^ 0x8000U;
    // Nearer objects have the larger sortDistance, see AppendRenderObjects, so the two lists need
    // opposite directions, chosen by the second argument.
    const uint64_t distance = OrderedSortKey(object.sortDistance, !transparent);
    const uint64_t later = (pass.flags & RPDataVLit::kFirstPassFlag) != 0 ? 0 : 1;
    // Members of a static batch all get slot 0, so that passes with the same material come
    // together whatever slot they are in.
    const int slot = object.staticBatchIndex == 0 ? object.materialIndex : 0;
    RPSortVLit sorted;
    // Bit 0 holds the later-pass flag, bits 1 to 32 the distance, and the queue lies above them.
    // Opaque passes have 0 for the distance here, so within a queue the first passes of all
    // objects precede the later ones.
    sorted.keys[0] = queue << 33 | (transparent ? distance : 0) << 1 | later;
    sorted.keys[1] =
        static_cast<uint64_t>(SignedKey(object.staticBatchIndex)) << 32 | SignedKey(slot);
    sorted.keys[2] = static_cast<uint64_t>(SignedKey(object.material->GetInstanceID())) << 32 |
                     static_cast<uint32_t>(pass.GetPassIndex());
    // std::sort is not stable, so no two passes may have equal keys: passes of different objects
    // differ in the object index here, and passes of one object in the pass index of the key
    // before.
    sorted.keys[3] = (transparent ? 0 : distance) << 32 | static_cast<uint32_t>(pass.objectIndex);
    sorted.pass = pass;
    return sorted;
}

// The leading keys all passes share (one queue, no static batches) order nothing, so the
// comparisons of the sort start after them.
int FirstDifferingKey(const dynamic_array<RPSortVLit>& sorted)
{
    // Stops at the last key, which is compared in any case. An opaque list with one queue, first
    // passes only, no static batches, slot 0 throughout and two materials gives 2. An empty list
    // gives 0, and sorting it does nothing.
    int key = 0;
    for (; key < RPSortVLit::kKeyCount - 1 && !sorted.empty(); ++key)
    {
        const uint64_t shared = sorted[0].keys[key];
        for (const RPSortVLit& pass : sorted)
            if (pass.keys[key] != shared)
                return key;
    }
    return key;
}

// The first key compared known to the compiler, which then unrolls the comparison.
template <int kFirstKey>
void SortFromKey(dynamic_array<RPSortVLit>& sorted)
{
    // Correct only while the keys before kFirstKey are equal in the whole array; otherwise passes
    // would be ordered without regard to them.
    std::sort(sorted.begin(), sorted.end(),
              [](const RPSortVLit& a, const RPSortVLit& b) { return a.LessFrom(b, kFirstKey); });
}

// The keys are computed once per pass rather than in every comparison of the sort.
void SortPasses(ForwardVertexRenderLoop& loop, const RenderObjectDataContainer& objects,
                bool transparent)
{
    dynamic_array<RPSortVLit>& sorted = loop.sortedPasses;
    sorted.resize_uninitialized(0);
    for (const RPDataVLit& pass : loop.passData)
        sorted.push_back(MakeSortKeys(objects[pass.objectIndex], pass, transparent));
    static_assert(RPSortVLit::kKeyCount == 4, "one sort per first key");
    switch (FirstDifferingKey(sorted))
    {
    case 0:
        SortFromKey<0>(sorted);
        break;
    case 1:
        SortFromKey<1>(sorted);
        break;
    case 2:
        SortFromKey<2>(sorted);
        break;
    default:
        SortFromKey<3>(sorted);
        break;
    }
    // One entry was made per pass, so the sizes match and the passes can be written back in place.
    // The keys are left behind, and drawing walks the small records.
    for (size_t i = 0; i < sorted.size(); ++i)
        loop.passData[i] = sorted[i].pass;
}

bool RendersIntoSRGBTarget(const RenderLoopContext& context)
{
    const RenderTexture* target = context.camera->GetCurrentTargetTexture();
    // A camera without a target texture counts as drawing into an sRGB target.
    return target == nullptr || target->GetSRGBReadWrite();
}
} // namespace

ForwardVertexRenderLoop::ForwardVertexRenderLoop()
    : context(nullptr)
    , objects(nullptr)
    , objectData(kMemRenderer)
    , passData(kMemRenderer)
    , sortedPasses(kMemRenderer)
    , m_Renderables(nullptr)
{
    objectData.reserve(kObjectDataReserved);
    // Allocated for the storage alone: rewinding the used size makes the first record start at
    // offset 0.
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
    // With RGBM lightmaps, a lightmapped object draws its kPassAlways and kPassVertexLMRGBM
    // passes; an object without a lightmap draws kPassAlways and kPassVertex. Passes of other
    // light modes take no part in this loop.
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
    const LightManager* lights = GetLightManagerPtr();

    for (size_t i = 0; i < objects.size(); ++i)
    {
        RenderObjectData& object = objects[i];
        // AppendRenderObjects leaves out nodes without a renderer, so the pointer is set here.
        const BaseRenderer& renderer = *object.visibleNode->renderer;
        const bool lightmapped = IsLightmapped(lightmaps, renderer);
        const int subShaderIndex = SubShaderFor(*object.shader, lightmapped);
        // An object that draws nothing gets an entry too, so that a pass's object index fits both
        // this array and the object list. The offset of 0 in a skipped entry is not read, since no
        // pass refers to it.
        RODataVLit& data = loop.objectData.push_back(RODataVLit{0, subShaderIndex});
        if (subShaderIndex < 0)
            continue;
        // Taken before FindLights adds the record, as the record starts where the block ends now.
        // An offset stays right even if a later allocation moves the block, which a pointer would
        // not.
        data.lightsOffset = static_cast<int>(loop.lightBlock.GetUsedSize());
        FindLights(lights, *object.visibleNode, lightmapped, loop);
        const ShadeForm::SubShader& sub =
            object.shader->GetShadeFormShader()->GetSubShader(subShaderIndex);
        AppendPasses(loop, static_cast<int>(i), sub, renderOptions, lightmapped, rgbm);
    }

    SortPasses(loop, objects, !opaque);

    loop.PerformRendering(linear && RendersIntoSRGBTarget(context));
}

// The cursor moves only forward, so a renderable is drawn at most once per run; this needs the
// renderables in ascending queue order. The bound is exclusive: with objects in queues 10 and 20,
// a renderable of queue 10 draws on the step to 20, after the objects of its own queue. Call it
// only during PerformRendering, which sets the list and the cursor.
void ForwardVertexRenderLoop::DrawRenderablesBelow(int queue)
{
    const RenderManager::Renderables::const_iterator end = m_Renderables->end();
    // Renderables below this list's range are passed over without drawing; for the transparent
    // list these include the ones the opaque range covers.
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
    // This end is exclusive too: a renderable at queueEnd is left to the list that starts there.
    DrawRenderablesBelow(context->queueEnd);
}

namespace
{
struct ReleaseSheet
{
    // The sheet is given back through Release, not deleted.
    void operator()(ShadeForm::PropertySheet* sheet) const { sheet->Release(); }
};
} // namespace

// Walks the sorted passes and sets a pass only when the state changes. Draws handed to the batch
// renderer may still be waiting, so it is flushed before a new pass is set, a custom sheet is
// released or camera renderables draw.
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

    // Starts at queueStart, so a first object in a higher queue already lets the renderables
    // between them draw ahead of it.
    int currentQueue = context->queueStart;
    // Counts the passes in a row that reuse the set-up; 0 means the current pass has to be set.
    int sameStateCount = 0;
    ForwardVertexRenderState previous;
    // Kept across passes: a pass that reuses the set-up also reuses its channels.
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
            // The waiting draws belong to lower queues, so they must go out before the
            // renderables. The loop flag is down meanwhile, so IsInsideRenderLoop returns false to
            // code run by a renderable.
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
        // The light block no longer grows at this point, so the pointer, also the copy in
        // previous, stays valid until the loop ends.
        state.lights =
            reinterpret_cast<const VertexLightsRecord*>(lightBlock.GetData() + data.lightsOffset);
        state.lightmapIndex = renderer.GetLightmapIndex();
        state.lightmapST = renderer.GetLightmapSTForRendering();

        if (state.lightmapIndex != previous.lightmapIndex)
            device.InvalidatePropertyCache();

        const bool multiPass = (pass.flags & RPDataVLit::kMultiPassFlag) != 0;
        // A pass of an unbatched multi-pass object gets its own flush and set-up even when its
        // state equals the previous one; passes of static batches merge on state alone.
        if ((object.staticBatchIndex == 0 && multiPass) || !(state == previous))
        {
            batchRenderer.Flush();
            previous = state;
            sameStateCount = 0;
        }
        else
            ++sameStateCount;

        // The set-up runs under an identity world matrix; the object's own matrix goes to the
        // batch renderer below.
        device.SetWorldMatrix(Matrix4x4f::identity.GetPtr());
        if (settings != nullptr)
            settings->SetupAmbient();

        ShadeForm::PropertySheet* customSheet = nullptr;
        const bool custom = renderer.ApplyCustomProperties(*object.material, object.shader,
                                                           data.subShaderIndex, customSheet);
        if (custom)
        {
            // Waiting draws may use the sheet held so far, so they go out before reset releases
            // it.
            batchRenderer.Flush();
            drawSheet.reset(customSheet);
            // Objects in the list have a material, so a null one matches no state: the next pass
            // is set up again and does not inherit this renderer's properties.
            previous.material = nullptr;
            sameStateCount = 0;
        }
        if (custom || sameStateCount == 0)
        {
            // The lightmap and the lights are put in place before the pass that draws with them is
            // set.
            if (lightmaps != nullptr)
                SetupObjectLightmaps(*lightmaps, state.lightmapIndex, state.lightmapST, true);
            LightManager::SetupVertexLights(state.lights->count, state.lights->GetLights());
            channels =
                customSheet != nullptr
                    ? object.shader->SetPass(data.subShaderIndex, state.passIndex, customSheet)
                    : object.material->SetPassWithShader(state.passIndex, object.shader,
                                                         data.subShaderIndex);
        }
        // Without channels the pass is left out, and so are the following passes that reuse its
        // set-up.
        if (channels != nullptr)
            batchRenderer.Add(&renderer, object.subsetIndex, channels,
                              node.transformInfo.worldMatrix, node.transformInfo.transformType);
    }

    batchRenderer.Flush();
    // The device remembers the sheet it applied last by address.
    if (drawSheet != nullptr)
    {
        drawSheet.reset();
        // A new sheet could later get the same address and would be taken for the one already
        // applied.
        device.InvalidatePropertyCache();
    }
    EndRenderLoop();
    device.SetSRGBWrite(false);
    // The renderables left over start out with sRGB writing off and the camera's view matrix in
    // place.
    device.SetViewMatrix(context->viewMatrix.GetPtr());
    if (drawRenderables)
        DrawRemainingRenderables();
    m_Renderables = nullptr;
}
