// Native side of VektuEngine.Mesh: meshes made by scripts, their channels, skin records and bind
// poses copied out and in, their bounds, their sub-meshes' indices and the combination of several
// meshes into one. Getters always build a new array; a null array counts as empty.
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshCombiner.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstddef>
#include <iterator>

namespace VEKTU_BINDING_UNIT_LOCAL
{
// VektuEngine.CombineInstance as a script array holds it: the mesh as its twin.
struct ScriptCombineInstance
{
    // A managed reference, not a native Mesh pointer: it has to go through Reference<Mesh> before
    // use. It fills the first 8 bytes on a 64-bit build, which puts the next field at offset 8.
    MonoObject* mesh;
    // Four bytes at offset 8, so the matrix of floats follows at 12 with no padding between them.
    int32_t subMeshIndex;
    Matrix4x4f transform;
};
// The fields take 8 + 4 + 64 = 76 bytes, and the pointer's 8-byte alignment rounds the size up to
// 80. CombineMeshes steps through the script array by this size, so a changed field on either side
// must stop the build rather than shift every later element.
static_assert(offsetof(ScriptCombineInstance, subMeshIndex) == 8 &&
                  offsetof(ScriptCombineInstance, transform) == 12 &&
                  sizeof(ScriptCombineInstance) == 80,
              "the layout of VektuEngine.CombineInstance");

// Gives a script object that has just been constructed its native mesh. The steps run in a fixed
// order: produce, reset, connect, awake.
void Mesh_CUSTOM_Internal_Create(MonoObject* self)
{
    Mesh* mesh =
        static_cast<Mesh*>(Object::Produce(ClassID(Mesh), 0, kMemBaseObject, kCreateOnMainThread));
    // Reset comes before the connection, so the script object is never tied to a mesh whose fields
    // have not been set up.
    mesh->Reset();
    // The two halves are joined before AwakeFromLoad, so the mesh already has its script object
    // when it wakes.
    ConnectScriptingWrapperToObject(self, mesh);
    mesh->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

void Mesh_CUSTOM_INTERNAL_CALL_Clear(Reference<Mesh> self)
{
    self.GetReference().Clear();
}

// The native count is cast to int because that is the type the script property returns.
int Mesh_Get_Custom_PropVertexCount(Reference<Mesh> self)
{
    return static_cast<int>(self.GetReference().GetVertexCount());
}

// Valid sub-mesh indices run from 0 to one less than this value, the same bound that
// IsSubMeshInRange tests.
int Mesh_Get_Custom_PropSubMeshCount(Reference<Mesh> self)
{
    return self.GetReference().GetSubMeshCount();
}

// A negative count is refused: taken as unsigned it would ask for billions of sub-meshes.
void Mesh_Set_Custom_PropSubMeshCount(Reference<Mesh> self, int count)
{
    // Resolved before the count is tested, both because the error below needs the mesh's instance
    // ID and so that a missing mesh is reported ahead of a bad count.
    Mesh& mesh = self.GetReference();
    if (count < 0)
    {
        // The instance ID ties the message to this mesh. After it the method returns with the old
        // sub-meshes untouched.
        ErrorStringObjectID(Format("Mesh.subMeshCount can't be negative (%d).", count),
                            mesh.GetInstanceID());
        return;
    }
    // The count is zero or more by now, so the cast keeps its value; without the test above, -1
    // would arrive as 4294967295.
    mesh.SetSubMeshCount(static_cast<uint32_t>(count));
}

// The channel's elements as a script array; empty when the mesh lacks the channel.
template <class T>
MonoArray* ChannelToScriptingArray(const Mesh& mesh, ShaderChannel channel, MonoClass* elementClass)
{
    // The vertex count is used only if the channel exists: a mesh of 24 vertices without normals
    // gives 0 here and so an empty array, not 24 zero vectors.
    const size_t count = mesh.HasChannel(channel) ? mesh.GetVertexCount() : 0;
    // The array is created before the element size is checked, so a mismatch still returns an
    // array of the full length, with its elements left at zero.
    MonoArray* array = mono_array_new(mono_domain_get(), elementClass, count);
    // The copy writes sizeof(T) bytes for each element, so the script class must have the same
    // size or the write would miss the element boundaries. For 24 Vector3f that is 24 * 12 = 288
    // bytes. The source is walked with the channel's own stride, since vertex data may be
    // interleaved, while the script array is packed.
    if (count != 0 && CheckScriptingArrayElementSize(elementClass, sizeof(T)))
        strided_copy(mesh.GetChannelBegin<T>(channel), mesh.GetChannelEnd<T>(channel),
                     ScriptingArrayElements<T>(array));
    return array;
}

// Returns a pointer into the script array itself and sets count to its length; nothing is copied.
// The pointer is good only while the array lives, so the setters hand it straight to the mesh. T
// must match the script element's layout, because no size check is made here.
template <class T>
const T* ScriptingArrayData(MonoArray* array, uint32_t& count)
{
    count = static_cast<uint32_t>(mono_array_length_safe(array));
    return ScriptingArrayElements<const T>(array);
}

// Supplies the managed element classes that the getters need to build their arrays. Index arrays
// do without it, as they use Mono's own int32 class.
const CommonScriptingClasses& Common()
{
    return GetMonoManager().GetCommonClasses();
}

MonoArray* Mesh_Get_Custom_PropVertices(Reference<Mesh> self)
{
    return ChannelToScriptingArray<Vector3f>(self.GetReference(), kShaderChannelVertex,
                                             Common().vector3);
}

// An array longer than this is refused before the mesh is looked at.
constexpr uint32_t kMaxScriptVertexCount = 65000;

// Unlike the other channel setters, this one measures the array first and resolves the mesh last,
// so an oversized array is reported even when the mesh is gone.
void Mesh_Set_Custom_PropVertices(Reference<Mesh> self, MonoArray* vertices)
{
    uint32_t count = 0;
    const Vector3f* data = ScriptingArrayData<Vector3f>(vertices, count);
    // The limit itself is allowed: 65000 vertices pass and 65001 are refused, with the mesh's old
    // vertices kept.
    if (count > kMaxScriptVertexCount)
    {
        // The number is written out in the text, so it has to be changed together with
        // kMaxScriptVertexCount.
        ErrorString("Mesh.vertices is too large. A mesh may not have more than 65000 vertices.");
        return;
    }
    self.GetReference().SetVertices(data, count);
}

MonoArray* Mesh_Get_Custom_PropNormals(Reference<Mesh> self)
{
    return ChannelToScriptingArray<Vector3f>(self.GetReference(), kShaderChannelNormal,
                                             Common().vector3);
}

// The mesh is resolved before the array is read, a pattern the tangent, UV, colour, bone weight
// and bind pose setters share. The length is not compared with the vertex count here; SetNormals
// receives it as it is.
void Mesh_Set_Custom_PropNormals(Reference<Mesh> self, MonoArray* normals)
{
    Mesh& mesh = self.GetReference();
    uint32_t count = 0;
    const Vector3f* data = ScriptingArrayData<Vector3f>(normals, count);
    mesh.SetNormals(data, count);
}

// Tangents have four components, hence Vector4f and the vector4 class; the two must be changed
// together or the element size check fails.
MonoArray* Mesh_Get_Custom_PropTangents(Reference<Mesh> self)
{
    return ChannelToScriptingArray<Vector4f>(self.GetReference(), kShaderChannelTangent,
                                             Common().vector4);
}

void Mesh_Set_Custom_PropTangents(Reference<Mesh> self, MonoArray* tangents)
{
    Mesh& mesh = self.GetReference();
    uint32_t count = 0;
    const Vector4f* data = ScriptingArrayData<Vector4f>(tangents, count);
    mesh.SetTangents(data, count);
}

// Reads texture coordinate channel 0, the same set that the setter below addresses as index 0.
MonoArray* Mesh_Get_Custom_PropUv(Reference<Mesh> self)
{
    return ChannelToScriptingArray<Vector2f>(self.GetReference(), kShaderChannelTexCoord0,
                                             Common().vector2);
}

void Mesh_Set_Custom_PropUv(Reference<Mesh> self, MonoArray* uv)
{
    Mesh& mesh = self.GetReference();
    uint32_t count = 0;
    const Vector2f* data = ScriptingArrayData<Vector2f>(uv, count);
    mesh.SetUv(0, data, count);
}

MonoArray* Mesh_Get_Custom_PropUv2(Reference<Mesh> self)
{
    return ChannelToScriptingArray<Vector2f>(self.GetReference(), kShaderChannelTexCoord1,
                                             Common().vector2);
}

// Index 1 selects the second set, matching kShaderChannelTexCoord1 in the getter. A wrong index
// here would overwrite the first set.
void Mesh_Set_Custom_PropUv2(Reference<Mesh> self, MonoArray* uv)
{
    Mesh& mesh = self.GetReference();
    uint32_t count = 0;
    const Vector2f* data = ScriptingArrayData<Vector2f>(uv, count);
    mesh.SetUv(1, data, count);
}

// Does not use ChannelToScriptingArray, because that copies elements as they are stored, while
// colours are converted by the mesh into ColorRGBAf on the way out. The length and size rules are
// the same: no colour channel gives an empty array.
MonoArray* Mesh_Get_Custom_PropColors(Reference<Mesh> self)
{
    const Mesh& mesh = self.GetReference();
    MonoClass* colorClass = Common().color;
    const size_t count = mesh.HasChannel(kShaderChannelColor) ? mesh.GetVertexCount() : 0;
    MonoArray* array = mono_array_new(mono_domain_get(), colorClass, count);
    // The conversion writes a ColorRGBAf for each vertex into the script array, so the array must
    // have been sized from the vertex count and its element class must match.
    if (count != 0 && CheckScriptingArrayElementSize(colorClass, sizeof(ColorRGBAf)))
        mesh.ExtractColorArrayConverting(ScriptingArrayElements<ColorRGBAf>(array));
    return array;
}

// Scripts hand over float colours; the conversion to the mesh's own colour form happens inside
// SetColorsConverting, the counterpart of the getter's extraction.
void Mesh_Set_Custom_PropColors(Reference<Mesh> self, MonoArray* colors)
{
    Mesh& mesh = self.GetReference();
    uint32_t count = 0;
    const ColorRGBAf* data = ScriptingArrayData<ColorRGBAf>(colors, count);
    mesh.SetColorsConverting(data, count);
}

void Mesh_CUSTOM_INTERNAL_get_bounds(Reference<Mesh> self, AABB* bounds)
{
    *bounds = self.GetReference().GetBounds();
}

// Stores the box the script gives without comparing it with the vertices; RecalculateBounds is the
// call that asks the mesh to work it out instead.
void Mesh_CUSTOM_INTERNAL_set_bounds(Reference<Mesh> self, const AABB* bounds)
{
    self.GetReference().SetBounds(*bounds);
}

void Mesh_CUSTOM_INTERNAL_CALL_RecalculateBounds(Reference<Mesh> self)
{
    self.GetReference().RecalculateBounds();
}

void Mesh_CUSTOM_INTERNAL_CALL_RecalculateNormals(Reference<Mesh> self)
{
    self.GetReference().RecalculateNormals();
}

void Mesh_CUSTOM_Optimize(Reference<Mesh> self)
{
    self.GetReference().OptimizeDeprecated();
}

// The length comes from the skin container and not from the vertex count, so a mesh without skin
// records yields an empty array.
MonoArray* Mesh_Get_Custom_PropBoneWeights(Reference<Mesh> self)
{
    const Mesh::BoneInfluenceContainer& skin = self.GetReference().GetSkin();
    return CreateScriptingArray(skin.data(), skin.size(), Common().boneWeight);
}

// The script's weights are read in place as BoneInfluence records, so the native struct and the
// managed BoneWeight must keep the same layout.
void Mesh_Set_Custom_PropBoneWeights(Reference<Mesh> self, MonoArray* weights)
{
    Mesh& mesh = self.GetReference();
    uint32_t count = 0;
    const BoneInfluence* data = ScriptingArrayData<BoneInfluence>(weights, count);
    mesh.SetBoneWeights(data, count);
}

MonoArray* Mesh_Get_Custom_PropBindposes(Reference<Mesh> self)
{
    const Mesh::MatrixContainer& poses = self.GetReference().GetBindposes();
    return CreateScriptingArray(poses.data(), poses.size(), Common().matrix4x4);
}

// The matrices are passed with their own count; no comparison with the bones used by the skin is
// made here.
void Mesh_Set_Custom_PropBindposes(Reference<Mesh> self, MonoArray* poses)
{
    Mesh& mesh = self.GetReference();
    uint32_t count = 0;
    const Matrix4x4f* data = ScriptingArrayData<Matrix4x4f>(poses, count);
    mesh.SetBindposes(data, count);
}

// The native indices are unsigned and the script's are signed, but both are 4 bytes wide, so they
// can be copied without conversion. An empty list becomes an empty array.
MonoArray* IndicesToScriptingArray(const dynamic_array<uint32_t>& indices)
{
    return CreateScriptingArray(indices.data(), indices.size(), mono_get_int32_class());
}

// Shared by the two getters that take a sub-mesh. With 2 sub-meshes, 0 and 1 pass, while -1 and 2
// log an error and return false.
bool IsSubMeshInRange(const Mesh& mesh, int subMesh)
{
    if (subMesh >= 0 && subMesh < mesh.GetSubMeshCount())
        return true;
    ErrorStringObjectID("Failed getting triangles. Submesh index is out of bounds.",
                        mesh.GetInstanceID());
    return false;
}

// The list starts empty and is filled only for a valid index, so a refused one gives the script an
// empty array rather than null.
MonoArray* Mesh_CUSTOM_GetTriangles(Reference<Mesh> self, int subMesh)
{
    const Mesh& mesh = self.GetReference();
    dynamic_array<uint32_t> indices;
    if (IsSubMeshInRange(mesh, subMesh))
        mesh.GetTriangles(indices, subMesh);
    return IndicesToScriptingArray(indices);
}

// Same path as GetTriangles, error text included, but the indices are asked for as a strip.
MonoArray* Mesh_CUSTOM_GetTriangleStrip(Reference<Mesh> self, int subMesh)
{
    const Mesh& mesh = self.GetReference();
    dynamic_array<uint32_t> indices;
    if (IsSubMeshInRange(mesh, subMesh))
        mesh.GetStrips(indices, subMesh);
    return IndicesToScriptingArray(indices);
}

// Uses the overload without a sub-mesh index, so no range test is needed.
MonoArray* Mesh_Get_Custom_PropTriangles(Reference<Mesh> self)
{
    dynamic_array<uint32_t> indices;
    self.GetReference().GetTriangles(indices);
    return IndicesToScriptingArray(indices);
}

// The common end of all four index setters, which differ only in the sub-mesh and the option bits
// they pass. The sub-mesh index is not tested here as it is in the getters; SetTrianglesComplex
// receives it unchanged.
void SetSubMeshIndices(Mesh& mesh, MonoArray* indices, int subMesh, int options)
{
    uint32_t count = 0;
    const int32_t* data = ScriptingArrayData<int32_t>(indices, count);
    mesh.SetTrianglesComplex(data, count, subMesh, options);
}

// The only sub-mesh from now on, even when the indices are refused.
void Mesh_Set_Custom_PropTriangles(Reference<Mesh> self, MonoArray* indices)
{
    Mesh& mesh = self.GetReference();
    // Has to come first, so that sub-mesh 0 exists when the indices are stored. A mesh that had 3
    // sub-meshes is left with 1.
    mesh.SetSubMeshCount(1);
    SetSubMeshIndices(mesh, indices, 0, Mesh::kRebuildCollisionTriangles);
}

void Mesh_CUSTOM_SetTriangles(Reference<Mesh> self, MonoArray* indices, int subMesh)
{
    SetSubMeshIndices(self.GetReference(), indices, subMesh, Mesh::kRebuildCollisionTriangles);
}

// The options are bits joined with |, so the indices are marked as a strip and the collision
// triangles are still rebuilt.
void Mesh_CUSTOM_SetTriangleStrip(Reference<Mesh> self, MonoArray* indices, int subMesh)
{
    SetSubMeshIndices(self.GetReference(), indices, subMesh,
                      Mesh::kStrip | Mesh::kRebuildCollisionTriangles);
}

// Never passes kRebuildCollisionTriangles: the options are kStrip alone or 0.
void Mesh_CUSTOM_SetTrianglesDontRebuildCollisionTriangles(Reference<Mesh> self, MonoArray* indices,
                                                           MonoBoolean strip, int subMesh)
{
    SetSubMeshIndices(self.GetReference(), indices, subMesh, strip != 0 ? Mesh::kStrip : 0);
}

// Copies the script's array into native instances, swapping each mesh's script object for its
// native pointer, and then lets the native CombineMeshes write the result into this mesh.
void Mesh_CUSTOM_CombineMeshes(Reference<Mesh> self, MonoArray* combine, MonoBoolean mergeSubMeshes,
                               MonoBoolean useMatrices)
{
    const size_t count = mono_array_length_safe(combine);
    std::vector<CombineInstance> instances(count);
    for (size_t i = 0; i < count; ++i)
    {
        // The array holds the structs themselves, not references, so element i starts 80 * i bytes
        // in: element 2 is at byte 160.
        const ScriptCombineInstance& element = *reinterpret_cast<const ScriptCombineInstance*>(
            mono_array_addr_with_size(combine, sizeof(ScriptCombineInstance), i));
        // GetPtr stores a pointer where GetReference would demand a mesh, so handling an element
        // without one is left to CombineMeshes.
        instances[i].mesh = Reference<Mesh>(element.mesh).GetPtr();
        instances[i].subMeshIndex = element.subMeshIndex;
        instances[i].transform = element.transform;
    }
    // The target is resolved only now, after every element has been read.
    CombineMeshes(instances, self.GetReference(), mergeSubMeshes != 0, useMatrices != 0);
}

// Each line needs a matching entry in kRegistrars below; the generated function does nothing for
// scripts until the table carries it.
VEKTU_ENGINE_REGISTRAR(Mesh, Internal_Create, Mesh_CUSTOM_Internal_Create)
VEKTU_ENGINE_REGISTRAR(Mesh, INTERNAL_CALL_Clear, Mesh_CUSTOM_INTERNAL_CALL_Clear)
VEKTU_ENGINE_REGISTRAR(Mesh, get_vertexCount, Mesh_Get_Custom_PropVertexCount)
VEKTU_ENGINE_REGISTRAR(Mesh, get_subMeshCount, Mesh_Get_Custom_PropSubMeshCount)
VEKTU_ENGINE_REGISTRAR(Mesh, set_subMeshCount, Mesh_Set_Custom_PropSubMeshCount)
VEKTU_ENGINE_REGISTRAR(Mesh, get_vertices, Mesh_Get_Custom_PropVertices)
VEKTU_ENGINE_REGISTRAR(Mesh, set_vertices, Mesh_Set_Custom_PropVertices)
VEKTU_ENGINE_REGISTRAR(Mesh, get_normals, Mesh_Get_Custom_PropNormals)
VEKTU_ENGINE_REGISTRAR(Mesh, set_normals, Mesh_Set_Custom_PropNormals)
VEKTU_ENGINE_REGISTRAR(Mesh, get_tangents, Mesh_Get_Custom_PropTangents)
VEKTU_ENGINE_REGISTRAR(Mesh, set_tangents, Mesh_Set_Custom_PropTangents)
VEKTU_ENGINE_REGISTRAR(Mesh, get_uv, Mesh_Get_Custom_PropUv)
VEKTU_ENGINE_REGISTRAR(Mesh, set_uv, Mesh_Set_Custom_PropUv)
VEKTU_ENGINE_REGISTRAR(Mesh, get_uv2, Mesh_Get_Custom_PropUv2)
VEKTU_ENGINE_REGISTRAR(Mesh, set_uv2, Mesh_Set_Custom_PropUv2)
VEKTU_ENGINE_REGISTRAR(Mesh, get_colors, Mesh_Get_Custom_PropColors)
VEKTU_ENGINE_REGISTRAR(Mesh, set_colors, Mesh_Set_Custom_PropColors)
VEKTU_ENGINE_REGISTRAR(Mesh, INTERNAL_get_bounds, Mesh_CUSTOM_INTERNAL_get_bounds)
VEKTU_ENGINE_REGISTRAR(Mesh, INTERNAL_set_bounds, Mesh_CUSTOM_INTERNAL_set_bounds)
VEKTU_ENGINE_REGISTRAR(Mesh, INTERNAL_CALL_RecalculateBounds,
                       Mesh_CUSTOM_INTERNAL_CALL_RecalculateBounds)
VEKTU_ENGINE_REGISTRAR(Mesh, INTERNAL_CALL_RecalculateNormals,
                       Mesh_CUSTOM_INTERNAL_CALL_RecalculateNormals)
VEKTU_ENGINE_REGISTRAR(Mesh, Optimize, Mesh_CUSTOM_Optimize)
VEKTU_ENGINE_REGISTRAR(Mesh, get_boneWeights, Mesh_Get_Custom_PropBoneWeights)
VEKTU_ENGINE_REGISTRAR(Mesh, set_boneWeights, Mesh_Set_Custom_PropBoneWeights)
VEKTU_ENGINE_REGISTRAR(Mesh, get_bindposes, Mesh_Get_Custom_PropBindposes)
VEKTU_ENGINE_REGISTRAR(Mesh, set_bindposes, Mesh_Set_Custom_PropBindposes)
VEKTU_ENGINE_REGISTRAR(Mesh, get_triangles, Mesh_Get_Custom_PropTriangles)
VEKTU_ENGINE_REGISTRAR(Mesh, set_triangles, Mesh_Set_Custom_PropTriangles)
VEKTU_ENGINE_REGISTRAR(Mesh, SetTriangles, Mesh_CUSTOM_SetTriangles)
VEKTU_ENGINE_REGISTRAR(Mesh, SetTriangleStrip, Mesh_CUSTOM_SetTriangleStrip)
VEKTU_ENGINE_REGISTRAR(Mesh, GetTriangles, Mesh_CUSTOM_GetTriangles)
VEKTU_ENGINE_REGISTRAR(Mesh, GetTriangleStrip, Mesh_CUSTOM_GetTriangleStrip)
VEKTU_ENGINE_REGISTRAR(Mesh, SetTrianglesDontRebuildCollisionTriangles,
                       Mesh_CUSTOM_SetTrianglesDontRebuildCollisionTriangles)
VEKTU_ENGINE_REGISTRAR(Mesh, CombineMeshes, Mesh_CUSTOM_CombineMeshes)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_Mesh_Internal_Create,
    Register_VektuEngine_Mesh_INTERNAL_CALL_Clear,
    Register_VektuEngine_Mesh_get_vertexCount,
    Register_VektuEngine_Mesh_get_subMeshCount,
    Register_VektuEngine_Mesh_set_subMeshCount,
    Register_VektuEngine_Mesh_get_vertices,
    Register_VektuEngine_Mesh_set_vertices,
    Register_VektuEngine_Mesh_get_normals,
    Register_VektuEngine_Mesh_set_normals,
    Register_VektuEngine_Mesh_get_tangents,
    Register_VektuEngine_Mesh_set_tangents,
    Register_VektuEngine_Mesh_get_uv,
    Register_VektuEngine_Mesh_set_uv,
    Register_VektuEngine_Mesh_get_uv2,
    Register_VektuEngine_Mesh_set_uv2,
    Register_VektuEngine_Mesh_get_colors,
    Register_VektuEngine_Mesh_set_colors,
    Register_VektuEngine_Mesh_INTERNAL_get_bounds,
    Register_VektuEngine_Mesh_INTERNAL_set_bounds,
    Register_VektuEngine_Mesh_INTERNAL_CALL_RecalculateBounds,
    Register_VektuEngine_Mesh_INTERNAL_CALL_RecalculateNormals,
    Register_VektuEngine_Mesh_Optimize,
    Register_VektuEngine_Mesh_get_boneWeights,
    Register_VektuEngine_Mesh_set_boneWeights,
    Register_VektuEngine_Mesh_get_bindposes,
    Register_VektuEngine_Mesh_set_bindposes,
    Register_VektuEngine_Mesh_get_triangles,
    Register_VektuEngine_Mesh_set_triangles,
    Register_VektuEngine_Mesh_SetTriangles,
    Register_VektuEngine_Mesh_SetTriangleStrip,
    Register_VektuEngine_Mesh_GetTriangles,
    Register_VektuEngine_Mesh_GetTriangleStrip,
    Register_VektuEngine_Mesh_SetTrianglesDontRebuildCollisionTriangles,
    Register_VektuEngine_Mesh_CombineMeshes,
};
// Catches a table whose length has changed without this number. It counts entries only, so a
// duplicate in place of another call would still pass.
static_assert(std::size(kRegistrars) == 34, "every internal call of VektuEngine.Mesh");
} // namespace VEKTU_BINDING_UNIT_LOCAL

VEKTU_BINDING_UNIT(kRegistrars);
