// Native sides of VektuTests.Dynamics.ClothProbe: sheet meshes with a skin, the skinned mesh
// renderer's mesh and bones, the frame's clothing steps and the cloth's vertex storage.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Dynamics/Cloth.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"
#include "Tests/Support/Runtime/ManagedTestBindings.h"
#include "Tests/Support/Runtime/MeshForTests.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <vector>

namespace
{
// Builds a square sheet of side 1 in the plane z = 0, hanging from y = 0 down to y = -1, with
// normals along +z. With 2 cells the step is 0.5 and there are 3 x 3 = 9 vertices.
MonoObject* Sheet(int cells)
{
    // At least one cell keeps the division below from being by zero; 16 cells give 17 x 17 = 289
    // vertices, well within 16-bit indices.
    cells = std::clamp(cells, 1, 16);
    std::vector<Vector3f> vertices;
    const float step = 1.0F / static_cast<float>(cells);
    // Row by row, so a vertex has index row * (cells + 1) + column, the numbering the grid's
    // triangles must share. With 2 cells, row 1 and column 2 give vertex 5 at (1, -0.5, 0).
    for (int row = 0; row <= cells; ++row)
        for (int column = 0; column <= cells; ++column)
            vertices.push_back(
                Vector3f(static_cast<float>(column) * step, -static_cast<float>(row) * step, 0.0F));
    const std::vector<uint16_t> triangles = GridTriangles(cells);
    const uint32_t count = static_cast<uint32_t>(vertices.size());
    Mesh* mesh = NewMesh();
    mesh->SetVertices(vertices.data(), count);
    mesh->SetTriangles(triangles.data(), static_cast<uint32_t>(triangles.size()), 0, false);
    const std::vector<Vector3f> normals(count, Vector3f(0.0F, 0.0F, 1.0F));
    mesh->SetNormals(normals.data(), count);
    // One identity bindpose makes mesh space the space of the single bone, so the skinned sheet
    // simply follows that bone.
    const Matrix4x4f bindpose = Matrix4x4f::identity;
    mesh->SetBindposes(&bindpose, 1);
    BoneInfluence influence;
    influence.weight[0] = 1.0F;
    const std::vector<BoneInfluence> weights(count, influence);
    mesh->SetBoneWeights(weights.data(), count);
    return ObjectToScriptingObjectImpl(mesh);
}

// Reuses the object's skinned renderer or adds one. The object's own transform becomes the only
// bone, which matches the single bindpose of a mesh from Sheet.
void SkinWith(MonoObject* gameObject, MonoObject* mesh)
{
    Vektu::GameObject& owner = Reference<Vektu::GameObject>(gameObject).GetReference();
    SkinnedMeshRenderer* renderer = owner.QueryComponentT<SkinnedMeshRenderer>();
    if (renderer == nullptr)
        renderer =
            static_cast<SkinnedMeshRenderer*>(AddComponent(owner, "SkinnedMeshRenderer", nullptr));
    if (renderer == nullptr)
        return;
    renderer->SetBones({PPtr<Transform>(&owner.GetComponentT<Transform>())});
    renderer->SetMesh(Reference<Mesh>(mesh).GetPtr());
}

// Each frame moves the clock by 0.02 s, so 5 frames cover 0.1 s; a count of zero or less does
// nothing.
void ClothingFrames(int count)
{
    TimeManager& time = GetTimeManager();
    double now = time.GetCurTime();
    for (int i = 0; i < count; ++i)
    {
        now += 0.02;
        time.SetTime(now);
        // Late behaviours run before the cloth step, so whatever they move in this frame is
        // already in place when the cloth is simulated.
        GetLateBehaviourManager().Update();
        GetPhysicsManager().PhysicsSkinnedClothUpdate();
    }
}

// Only the probe writes into the storage behind the cloth's read-only view.
void SoilUnwrittenVertices(MonoObject* cloth)
{
    const Vektu::Cloth& native = Reference<Vektu::Cloth>(cloth).GetReference();
    // Must stay a reference: a copy would take the writes and leave the cloth's storage as it was.
    auto& storage = const_cast<dynamic_array<Vector3f>&>(native.GetVertices());
    // The larger count is the first index that neither count covers. With counts of 4 and 6 and a
    // storage of 9, entries 6, 7 and 8 are overwritten.
    const size_t written = std::max(native.GetNumVertices(), native.GetNumVerticesFromPhysics());
    // NaN spreads through arithmetic and equals nothing, itself included, so a stray read of these
    // entries shows up in a comparison.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (size_t i = written; i < storage.size(); ++i)
        storage[i] = Vector3f(nan, 7.0F, -7.0F);
}

int WeldedVertexCount(MonoObject* cloth)
{
    return static_cast<int>(Reference<Vektu::Cloth>(cloth).GetReference().GetNumVertices());
}

#define VEKTU_PROBE_REGISTRAR(member)                                                              \
    VEKTU_TEST_PROBE_REGISTRAR(Dynamics, ClothProbe, member, member)

VEKTU_PROBE_REGISTRAR(Sheet)
VEKTU_PROBE_REGISTRAR(SkinWith)
VEKTU_PROBE_REGISTRAR(ClothingFrames)
VEKTU_PROBE_REGISTRAR(SoilUnwrittenVertices)
VEKTU_PROBE_REGISTRAR(WeldedVertexCount)
#undef VEKTU_PROBE_REGISTRAR

const InternalCallRegistrar kClothProbesRegistrars[] = {
    Register_VektuTests_Dynamics_ClothProbe_Sheet,
    Register_VektuTests_Dynamics_ClothProbe_SkinWith,
    Register_VektuTests_Dynamics_ClothProbe_ClothingFrames,
    Register_VektuTests_Dynamics_ClothProbe_SoilUnwrittenVertices,
    Register_VektuTests_Dynamics_ClothProbe_WeldedVertexCount,
};
const BindingUnit kClothProbeUnit = {"ClothProbes", kClothProbesRegistrars,
                                     std::size(kClothProbesRegistrars)};
const ManagedTestBindingUnit gClothProbes(kClothProbeUnit);
} // namespace
