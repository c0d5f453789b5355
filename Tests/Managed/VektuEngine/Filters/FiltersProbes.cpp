// Native sides of VektuTests.Filters.FiltersProbe: materials, a renderer's lightmap, sub-mesh
// slots, static batch root, mesh and scene state, a line's stored points, widths and colours,
// a level on a headless device with unlit materials and its pixels, which scripts cannot reach
// here, the combiner records' layout and the console. The script manager comes up first.
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshCombiner.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Filters/Misc/LineRenderer.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Support/Runtime/ManagedConsoleCapture.h"
#include "Tests/Support/Runtime/ManagedRecordLayout.h"
#include "Tests/Support/Runtime/ManagedTestBindings.h"
#include "Tests/Support/Runtime/RenderLoopForTests.h"
#include "Tests/Support/Runtime/ScriptLevelForTests.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"

#include <cstddef>
#include <vector>

namespace
{
// The initialiser does the work: it adds the environment during static initialisation, before the
// tests run. GoogleTest then owns the object, so it must not be deleted here.
testing::Environment* const kScriptManager =
    testing::AddGlobalTestEnvironment(new ScriptManagerTestEnvironment);

// Makes the material in native code, resets and names it, and only then returns its script object.
MonoObject* NewMaterial(MonoString* name)
{
    // Only its identity matters to the batcher: it needs no shader.
    Vektu::Material* material = static_cast<Vektu::Material*>(
        Object::Produce(ClassID(Material), 0, kMemBaseObject, kCreateOnMainThread));
    material->Reset();
    material->SetName(ScriptingStringToCpp(name).c_str());
    return ObjectToScriptingObjectImpl(material);
}

// Sets the index and the tiling with offset together, giving a script a renderer with a complete
// lightmap state in one call.
void SetLightmap(MonoObject* renderer, int index, Vector4f tilingOffset)
{
    Renderer& native = Reference<Renderer>(renderer).GetReference();
    native.SetLightmapIndexInt(index);
    native.SetLightmapST(tilingOffset);
}

// The slot is passed on as given, so the caller must keep it within the renderer's slots.
int SubsetIndex(MonoObject* renderer, int slot)
{
    return Reference<Renderer>(renderer).GetReference().GetSubsetIndex(slot);
}

MonoObject* StaticBatchRoot(MonoObject* renderer)
{
    Transform* root = Reference<Renderer>(renderer).GetReference().GetStaticBatchRoot();
    return ObjectToScriptingObjectImpl(root);
}

// The reference is typed as MeshRenderer, so other kinds of renderer do not belong here.
MonoObject* MeshOfMeshRenderer(MonoObject* renderer)
{
    Mesh* mesh = Reference<MeshRenderer>(renderer).GetReference().GetSharedMesh();
    return ObjectToScriptingObjectImpl(mesh);
}

// Returns the line's stored positions in order. The managed array has its own storage, so a script
// that changes it leaves the line alone.
MonoArray* LinePoints(MonoObject* line)
{
    const std::vector<Vector3f>& points =
        Reference<LineRenderer>(line).GetReference().GetPositions();
    // The element class has to match Vector3f in size and layout, because the points are handed
    // over as one raw block.
    return CreateScriptingArray(points.data(), points.size(),
                                GetMonoManager().GetCommonClasses().vector3);
}

// Start and end width.
Vector2f LineWidths(MonoObject* line)
{
    const LineParameters& parameters = Reference<LineRenderer>(line).GetReference().GetParameters();
    return Vector2f(parameters.startWidth, parameters.endWidth);
}

// Start and end colour.
MonoArray* LineColors(MonoObject* line)
{
    const LineParameters& parameters = Reference<LineRenderer>(line).GetReference().GetParameters();
    // The two colours are gathered into one block for the array call: index 0 is the start, index
    // 1 the end.
    const ColorRGBA32 colors[2] = {parameters.m_StartColor, parameters.m_EndColor};
    return CreateScriptingArray(colors, 2, GetMonoManager().GetCommonClasses().color32);
}

// Whether the renderer has something to draw.
MonoBoolean HasContent(MonoObject* renderer)
{
    return Reference<Renderer>(renderer).GetReference().GetVisible();
}

MonoBoolean IsInScene(MonoObject* renderer)
{
    return Reference<Renderer>(renderer).GetReference().IsInScene();
}

// Brings the renderers up to date without drawing, for tests that need no frame. RenderCameras
// does the same step itself.
void UpdateAllRenderers()
{
    Renderer::UpdateAllRenderers();
}

// --- drawing ---------------------------------------------------------------------------------
MonoBoolean NewLevel()
{
    return NewScriptLevel();
}

// The colour is written into the shader's text, so each colour needs its own shader and material,
// and a later change of colour means another call.
MonoObject* MakeColorMaterial(const ColorRGBAf* color)
{
    return ObjectToScriptingObjectImpl(NewMaterialFromShaderText(UnlitColorShaderText(*color)));
}

// A pixel of the screen, y from the bottom.
ColorRGBA32 ReadPixel(int x, int y)
{
    // The null texture selects the screen instead of a render texture.
    return ReadRenderTexturePixel(nullptr, x, y);
}

// A frame's walk of the cameras, renderers brought up to date first.
void RenderCameras()
{
    // Must precede the cameras, so that the frame shows what a script changed on its renderers
    // just before the call.
    Renderer::UpdateAllRenderers();
    GetRenderManager().RenderCameras();
}

// Gives a native record's size followed by field offsets, in the order written here. A script
// comparing them with the managed figures depends on that order, so a new offset has to be added
// in the same place on both sides.
MonoArray* NativeRecordFigures(MonoString* name)
{
    const std::string record = ScriptingStringToCpp(name);
    std::vector<int> figures;
    // The sizes and offsets are constants that fit an int, so the braces take them without a cast.
    // For BoneInfluence the first and last elements fix both where an array starts and how it is
    // spaced: with four-byte elements, weight[3] lies 12 bytes after weight[0].
    if (record == "CombineInstance")
        figures = {sizeof(CombineInstance), offsetof(CombineInstance, mesh),
                   offsetof(CombineInstance, subMeshIndex), offsetof(CombineInstance, transform)};
    else if (record == "MeshInstance")
        figures = {sizeof(MeshInstance), offsetof(MeshInstance, mesh),
                   offsetof(MeshInstance, renderer), offsetof(MeshInstance, transform),
                   offsetof(MeshInstance, lightmapTilingOffset)};
    else if (record == "SubMeshInstance")
        figures = {sizeof(SubMeshInstance),
                   offsetof(SubMeshInstance, mesh),
                   offsetof(SubMeshInstance, vertexOffset),
                   offsetof(SubMeshInstance, gameObject),
                   offsetof(SubMeshInstance, subMeshIndex),
                   offsetof(SubMeshInstance, transformHasNegativeScale)};
    else if (record == "BoneInfluence")
        figures = {sizeof(BoneInfluence), offsetof(BoneInfluence, weight[0]),
                   offsetof(BoneInfluence, weight[3]), offsetof(BoneInfluence, boneIndex[0]),
                   offsetof(BoneInfluence, boneIndex[3])};
    // A name matching no branch leaves the vector empty, and the script gets an array of length
    // zero.
    return CreateScriptingArray(figures.data(), figures.size(), mono_get_int32_class());
}

// The number of values in the renderer's copy of its property block.
int PropertyBlockCount(Reference<Renderer> renderer)
{
    // Counts the entries of the renderer's own block, so it shows whether a block set from a
    // script has arrived there.
    return static_cast<int>(renderer.GetReference().GetPropertyBlock().GetProperties().size());
}

// For probes whose script name equals the native function's name. The two console probes are bound
// with the longer macro, because their script names, BeginConsole and EndConsole, differ from the
// functions they call.
#define VEKTU_PROBE_REGISTRAR(member)                                                              \
    VEKTU_TEST_PROBE_REGISTRAR(Filters, FiltersProbe, member, member)

// Each line defines a Register_ function that the array below must also list, since the unit is
// built from the array alone.
VEKTU_PROBE_REGISTRAR(NewMaterial)
VEKTU_PROBE_REGISTRAR(SetLightmap)
VEKTU_PROBE_REGISTRAR(SubsetIndex)
VEKTU_PROBE_REGISTRAR(StaticBatchRoot)
VEKTU_PROBE_REGISTRAR(MeshOfMeshRenderer)
VEKTU_PROBE_REGISTRAR(LinePoints)
VEKTU_PROBE_REGISTRAR(LineWidths)
VEKTU_PROBE_REGISTRAR(LineColors)
VEKTU_PROBE_REGISTRAR(HasContent)
VEKTU_PROBE_REGISTRAR(IsInScene)
VEKTU_PROBE_REGISTRAR(UpdateAllRenderers)
VEKTU_PROBE_REGISTRAR(NewLevel)
VEKTU_PROBE_REGISTRAR(MakeColorMaterial)
VEKTU_PROBE_REGISTRAR(ReadPixel)
VEKTU_PROBE_REGISTRAR(RenderCameras)
VEKTU_PROBE_REGISTRAR(NativeRecordFigures)
VEKTU_PROBE_REGISTRAR(ManagedRecordFigures)
VEKTU_PROBE_REGISTRAR(PropertyBlockCount)
#undef VEKTU_PROBE_REGISTRAR
VEKTU_TEST_PROBE_REGISTRAR(Filters, FiltersProbe, BeginConsole, BeginManagedConsoleCapture)
VEKTU_TEST_PROBE_REGISTRAR(Filters, FiltersProbe, EndConsole, EndManagedConsoleCapture)

const InternalCallRegistrar kFiltersProbesRegistrars[] = {
    Register_VektuTests_Filters_FiltersProbe_NewMaterial,
    Register_VektuTests_Filters_FiltersProbe_SetLightmap,
    Register_VektuTests_Filters_FiltersProbe_SubsetIndex,
    Register_VektuTests_Filters_FiltersProbe_StaticBatchRoot,
    Register_VektuTests_Filters_FiltersProbe_MeshOfMeshRenderer,
    Register_VektuTests_Filters_FiltersProbe_LinePoints,
    Register_VektuTests_Filters_FiltersProbe_LineWidths,
    Register_VektuTests_Filters_FiltersProbe_LineColors,
    Register_VektuTests_Filters_FiltersProbe_HasContent,
    Register_VektuTests_Filters_FiltersProbe_IsInScene,
    Register_VektuTests_Filters_FiltersProbe_UpdateAllRenderers,
    Register_VektuTests_Filters_FiltersProbe_NewLevel,
    Register_VektuTests_Filters_FiltersProbe_MakeColorMaterial,
    Register_VektuTests_Filters_FiltersProbe_ReadPixel,
    Register_VektuTests_Filters_FiltersProbe_RenderCameras,
    Register_VektuTests_Filters_FiltersProbe_NativeRecordFigures,
    Register_VektuTests_Filters_FiltersProbe_ManagedRecordFigures,
    Register_VektuTests_Filters_FiltersProbe_PropertyBlockCount,
    Register_VektuTests_Filters_FiltersProbe_BeginConsole,
    Register_VektuTests_Filters_FiltersProbe_EndConsole,
};
// The count is taken from the array, so adding a registrar there needs no change here.
const BindingUnit kFiltersProbeUnit = {"FiltersProbes", kFiltersProbesRegistrars,
                                       std::size(kFiltersProbesRegistrars)};
// Constructed during static initialisation, after the unit above it, which it needs to be
// complete.
const ManagedTestBindingUnit gFiltersProbes(kFiltersProbeUnit);
} // namespace
