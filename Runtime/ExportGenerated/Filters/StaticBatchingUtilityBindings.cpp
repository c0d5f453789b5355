// Native side of VektuEngine.StaticBatchingUtility: the two halves of a static batch's
// combination, from the records the script-side batcher gathers.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshCombiner.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingStrings.h"

#include <cstddef>

namespace VEKTU_BINDING_UNIT_LOCAL
{
// VektuEngine.MeshSubsetCombineUtility.MeshInstance as a script array holds it: the mesh and
// the renderer as their twins.
struct ScriptMeshInstance
{
    // The two references are raw pointers of eight bytes, which puts the matrix at offset 16. The
    // order of the fields must follow the script struct, because the array's memory is read in
    // place.
    MonoObject* mesh;
    MonoObject* renderer;
    Matrix4x4f transform;
    Vector4f lightmapTilingOffset;
};
// Two pointers take 16 bytes, the 64-byte matrix ends at 80 and the four floats end at 96. A wrong
// total size would misplace the elements after the first.
static_assert(offsetof(ScriptMeshInstance, transform) == 16 &&
                  offsetof(ScriptMeshInstance, lightmapTilingOffset) == 80 &&
                  sizeof(ScriptMeshInstance) == 96,
              "the layout of VektuEngine.MeshSubsetCombineUtility.MeshInstance");

// VektuEngine.MeshSubsetCombineUtility.SubMeshInstance: the flag is a one-byte script bool.
struct ScriptSubMeshInstance
{
    MonoObject* mesh;
    // Ends at byte 12; four bytes of padding follow so that the next pointer starts at 16.
    int32_t vertexOffset;
    MonoObject* gameObject;
    int32_t subMeshIndex;
    MonoBoolean transformHasNegativeScale;
};
// The flag's single byte at 28 is padded to 32, since the pointers require eight-byte alignment
// for the whole record.
static_assert(offsetof(ScriptSubMeshInstance, vertexOffset) == 8 &&
                  offsetof(ScriptSubMeshInstance, gameObject) == 16 &&
                  offsetof(ScriptSubMeshInstance, subMeshIndex) == 24 &&
                  offsetof(ScriptSubMeshInstance, transformHasNegativeScale) == 28 &&
                  sizeof(ScriptSubMeshInstance) == 32,
              "the layout of VektuEngine.MeshSubsetCombineUtility.SubMeshInstance");

// Views one array element as a native record without copying it: the address is the array's data
// plus index times sizeof(Record), so index 2 of a 96-byte record lies 192 bytes in. Record must
// match the array's real element type, and callers keep the index below the array's length.
template <class Record>
const Record& ElementOf(MonoArray* array, size_t index)
{
    return *reinterpret_cast<const Record*>(
        mono_array_addr_with_size(array, sizeof(Record), index));
}

// An instance whose mesh is gone keeps its place, which the combiners skip.
MonoObject* StaticBatchingUtility_CUSTOM_InternalCombineVertices(MonoArray* meshes,
                                                                 MonoString* name)
{
    std::vector<MeshInstance> instances;
    for (size_t i = 0; i < mono_array_length_safe(meshes); ++i)
    {
        const ScriptMeshInstance& element = ElementOf<ScriptMeshInstance>(meshes, i);
        MeshInstance instance;
        // GetPtr yields null for a missing object and does not raise, so one dead entry does not
        // abort the whole batch.
        instance.mesh = Reference<Mesh>(element.mesh).GetPtr();
        instance.renderer = Reference<Renderer>(element.renderer).GetPtr();
        instance.transform = element.transform;
        instance.lightmapTilingOffset = element.lightmapTilingOffset;
        instances.push_back(instance);
    }
    Mesh* batch =
        static_cast<Mesh*>(Object::Produce(ClassID(Mesh), 0, kMemBaseObject, kCreateOnMainThread));
    // The mesh is created from code and not loaded, so it is reset and awakened here before the
    // combiner fills it.
    batch->Reset();
    batch->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    // A null name is replaced by an empty string and never reaches the conversion.
    CombineMeshVerticesForStaticBatching(
        instances, name != nullptr ? ScriptingStringToCpp(name) : std::string(), *batch);
    return ObjectToScriptingObjectImpl(batch);
}

// A null or destroyed batch mesh raises the null-reference exception.
void StaticBatchingUtility_CUSTOM_InternalCombineIndices(MonoArray* submeshes,
                                                         MonoBoolean generateStrips,
                                                         Reference<Mesh> mesh)
{
    // Resolved ahead of the loop, so a missing batch mesh is reported before any record is
    // gathered.
    Mesh& batch = mesh.GetReference();
    std::vector<SubMeshInstance> instances;
    for (size_t i = 0; i < mono_array_length_safe(submeshes); ++i)
    {
        const ScriptSubMeshInstance& element = ElementOf<ScriptSubMeshInstance>(submeshes, i);
        SubMeshInstance instance;
        instance.mesh = Reference<Mesh>(element.mesh).GetPtr();
        instance.vertexOffset = element.vertexOffset;
        instance.gameObject = Reference<Vektu::GameObject>(element.gameObject).GetPtr();
        instance.subMeshIndex = element.subMeshIndex;
        // The record's byte becomes a real bool here, as generateStrips does in the combiner call
        // below.
        instance.transformHasNegativeScale = element.transformHasNegativeScale != 0;
        // Entries are pushed without filtering, so the native list has the script array's length
        // and order.
        instances.push_back(instance);
    }
    CombineMeshIndicesForStaticBatching(instances, generateStrips != 0, batch);
}

VEKTU_ENGINE_REGISTRAR(StaticBatchingUtility, InternalCombineVertices,
                       StaticBatchingUtility_CUSTOM_InternalCombineVertices)
VEKTU_ENGINE_REGISTRAR(StaticBatchingUtility, InternalCombineIndices,
                       StaticBatchingUtility_CUSTOM_InternalCombineIndices)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_StaticBatchingUtility_InternalCombineVertices,
    Register_VektuEngine_StaticBatchingUtility_InternalCombineIndices,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

VEKTU_BINDING_UNIT(kRegistrars);
