// Native sides of VektuTests.Filters.FiltersProbe: materials, a renderer's lightmap, sub-mesh
// slots and static batch root, which scripts cannot reach here, the combiner records' layout
// and the console. The script manager comes up first.
#include "Runtime/Filters/Mesh/MeshCombiner.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Support/Runtime/ManagedConsoleCapture.h"
#include "Tests/Support/Runtime/ManagedTestBindings.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"

#include <cstddef>
#include <vector>

namespace
{
testing::Environment* const kScriptManager =
    testing::AddGlobalTestEnvironment(new ScriptManagerTestEnvironment);

MonoObject* NewMaterial(MonoString* name)
{
    // Only its identity matters to the batcher: it needs no shader.
    Vektu::Material* material = static_cast<Vektu::Material*>(
        Object::Produce(ClassID(Material), 0, kMemBaseObject, kCreateOnMainThread));
    material->Reset();
    material->SetName(ScriptingStringToCpp(name).c_str());
    return ObjectToScriptingObjectImpl(material);
}

void SetLightmap(MonoObject* renderer, int index, Vector4f tilingOffset)
{
    Renderer& native = Reference<Renderer>(renderer).GetReference();
    native.SetLightmapIndexInt(index);
    native.SetLightmapST(tilingOffset);
}

int SubsetIndex(MonoObject* renderer, int slot)
{
    return Reference<Renderer>(renderer).GetReference().GetSubsetIndex(slot);
}

MonoObject* StaticBatchRoot(MonoObject* renderer)
{
    Transform* root = Reference<Renderer>(renderer).GetReference().GetStaticBatchRoot();
    return ObjectToScriptingObjectImpl(root);
}

MonoArray* NativeRecordFigures(MonoString* name)
{
    const std::string record = ScriptingStringToCpp(name);
    std::vector<int> figures;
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
    return CreateScriptingArray(figures.data(), figures.size(), mono_get_int32_class());
}

MonoArray* ManagedRecordFigures(MonoReflectionType* type, MonoArray* fields)
{
    MonoClass* klass = mono_class_from_mono_type(mono_reflection_type_get_type(type));
    std::vector<int> figures = {mono_class_value_size(klass, nullptr)};
    for (size_t i = 0; i < mono_array_length_safe(fields); ++i)
    {
        const std::string name = ScriptingStringToCpp(mono_array_get(fields, MonoString*, i));
        MonoClassField* field = mono_class_get_field_from_name(klass, name.c_str());
        // Field offsets of a value type count the boxed object's header.
        figures.push_back(field != nullptr
                              ? static_cast<int>(mono_field_get_offset(field) - sizeof(MonoObject))
                              : -1);
    }
    return CreateScriptingArray(figures.data(), figures.size(), mono_get_int32_class());
}

#define VEKTU_PROBE_REGISTRAR(member)                                                              \
    VEKTU_TEST_PROBE_REGISTRAR(Filters, FiltersProbe, member, member)

VEKTU_PROBE_REGISTRAR(NewMaterial)
VEKTU_PROBE_REGISTRAR(SetLightmap)
VEKTU_PROBE_REGISTRAR(SubsetIndex)
VEKTU_PROBE_REGISTRAR(StaticBatchRoot)
VEKTU_PROBE_REGISTRAR(NativeRecordFigures)
VEKTU_PROBE_REGISTRAR(ManagedRecordFigures)
VEKTU_TEST_PROBE_REGISTRAR(Filters, FiltersProbe, BeginConsole, BeginManagedConsoleCapture)
VEKTU_TEST_PROBE_REGISTRAR(Filters, FiltersProbe, EndConsole, EndManagedConsoleCapture)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuTests_Filters_FiltersProbe_NewMaterial,
    Register_VektuTests_Filters_FiltersProbe_SetLightmap,
    Register_VektuTests_Filters_FiltersProbe_SubsetIndex,
    Register_VektuTests_Filters_FiltersProbe_StaticBatchRoot,
    Register_VektuTests_Filters_FiltersProbe_NativeRecordFigures,
    Register_VektuTests_Filters_FiltersProbe_ManagedRecordFigures,
    Register_VektuTests_Filters_FiltersProbe_BeginConsole,
    Register_VektuTests_Filters_FiltersProbe_EndConsole,
};
const BindingUnit kFiltersProbeUnit = {"FiltersProbes", kRegistrars, std::size(kRegistrars)};
const ManagedTestBindingUnit gFiltersProbes(kFiltersProbeUnit);
} // namespace
