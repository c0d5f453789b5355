#pragma once

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Rand.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class Mesh;

namespace Vektu
{
// The one random generator of every cloth's random acceleration, seeded with 1 at start-up: the
// random accelerations of all cloths form one reproducible sequence for the process.
Rand& GetClothRandom();

// The base of the cloth components (class 183, abstract): the simulation parameters both kinds
// share, the kit cloth and the scene that holds it, the welded simulation buffers the kit writes
// after each step with the render view the cloth renderer reads, and the suspension count that
// disabling and the renderers' visibility drive. Setters clamp values out of range with a logged
// error and pass them to a live kit cloth; without one every operation only stores or counts. A
// kit cloth survives disabling (it is only suspended) but not deactivation or destruction. Main
// thread only; the kit writes the buffers while its scene fetches a step's results.
class Cloth : public Behaviour
{
    REGISTER_DERIVED_CLASS(Cloth, Behaviour)
    DECLARE_OBJECT_SERIALIZE()

public:
    // The smallest value a parameter that must be above 0 is clamped to.
    static constexpr float kSmallestPositive = 0.001F;
    // What the cloth components wake a kit cloth for: the float just below 0.4.
    static const float kWakeUpCounter;

    Cloth(MemLabelId label, ObjectCreationMode mode);
    ~Cloth() override;

    void Reset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Deactivate(DeactivateOperation operation) override;
    // The random and external acceleration, and a wake-up after parameter changes.
    void FixedUpdate() override;
    void SetEnabled(bool enabled) override;

    // --- parameters ---------------------------------------------------------------------------
    float GetBendingStiffness() const { return m_BendingStiffness; }
    void SetBendingStiffness(float stiffness);
    float GetStretchingStiffness() const { return m_StretchingStiffness; }
    void SetStretchingStiffness(float stiffness);
    float GetDamping() const { return m_Damping; }
    void SetDamping(float damping);
    float GetThickness() const { return m_Thickness; }
    void SetThickness(float thickness);
    bool GetUseGravity() const { return m_UseGravity; }
    void SetUseGravity(bool useGravity);
    bool GetSelfCollision() const { return m_SelfCollision; }
    void SetSelfCollision(bool selfCollision);
    const Vector3f& GetExternalAcceleration() const { return m_ExternalAcceleration; }
    void SetExternalAcceleration(const Vector3f& acceleration);
    const Vector3f& GetRandomAcceleration() const { return m_RandomAcceleration; }
    void SetRandomAcceleration(const Vector3f& acceleration);

    // --- suspension ---------------------------------------------------------------------------
    // One suspend (true) or resume (false) request: the cloth simulates while the count is 0.
    void SetSuspended(bool suspend);
    int GetSuspendCount() const { return m_SuspendCount; }
    bool IsSuspended() const { return m_IsSuspended; }
    bool GetNeedToWakeUp() const { return m_NeedToWakeUp; }

    // --- the kit cloth ------------------------------------------------------------------------
    // Builds the kit cloth; what the subclass needs for it.
    virtual void Create() = 0;
    // Releases the kit cloth and its cooked mesh and zeroes the six counters; the buffers keep
    // their storage.
    virtual void Cleanup();
    physicskit::Cloth* GetKitCloth() const { return m_Cloth; }
    physicskit::Scene* GetClothScene() const { return m_ClothScene; }
    PPtr<Mesh> GetMesh() const { return m_Mesh; }

    // --- buffers ------------------------------------------------------------------------------
    // Brings the render view up to date with what the kit wrote: attributes of vertices made by
    // tearing, the split layout's positions, normals and torn triangles, the direct layout's
    // counts. Called by the cloth renderer while new results wait, and for its first bounds.
    virtual void ProcessMeshForRenderer();
    // Builds the simulation and render arrays from the mesh, which must resolve: positions
    // welded, triangles in sub-mesh order, room for factor times the welded vertices and
    // indices, attributes of the render view. toWorld moves the positions and normals into world
    // space; skinned keeps the split layout without the render view's attributes. False with
    // nothing built for a mesh without vertices; false with an error for a mesh or capacity past
    // the 16-bit vertex numbers or triangles that name missing vertices.
    bool SetupMeshData(bool toWorld, bool skinned, int factor);
    // Describes the simulation arrays to the kit.
    void SetupMeshBuffers(physicskit::ClothMeshData& data);
    // Cooks the welded mesh; null, with "Failed cooking cloth", when the kit refuses it.
    physicskit::ClothMesh* CookClothMesh(bool tearable);

    uint32_t GetNumVertices() const { return m_NumVertices; }
    uint32_t GetNumVerticesFromPhysics() const { return m_NumVerticesFromPhysics; }
    // The cloth renderer marks the kit's results as used.
    void SetNumVerticesFromPhysics(uint32_t count) { m_NumVerticesFromPhysics = count; }
    uint32_t GetNumRenderVertices() const { return m_NumRenderVertices; }
    uint32_t GetNumIndices() const { return m_NumIndices; }
    uint32_t GetNumIndicesFromPhysics() const { return m_NumIndicesFromPhysics; }
    uint32_t GetNumRenderIndices() const { return m_NumRenderIndices; }
    uint32_t GetNumParentIndicesFromPhysics() const { return m_NumParentIndicesFromPhysics; }
    const dynamic_array<Vector3f>& GetVertices() const { return m_Vertices; }
    const dynamic_array<Vector3f>& GetNormals() const { return m_Normals; }
    const dynamic_array<uint16_t>& GetIndices() const { return m_Indices; }
    const dynamic_array<uint16_t>& GetParentIndices() const { return m_ParentIndices; }
    const dynamic_array<uint16_t>& GetVertexTranslation() const { return m_VertexTranslation; }
    const dynamic_array<Vector3f>& GetVerticesForRendering() const
    {
        return *m_VerticesForRendering;
    }
    const dynamic_array<Vector3f>& GetNormalsForRendering() const { return *m_NormalsForRendering; }
    const dynamic_array<uint16_t>& GetIndicesForRendering() const { return *m_IndicesForRendering; }
    const dynamic_array<Vector4f>& GetTangents() const { return m_Tangents; }
    const dynamic_array<Vector2f>& GetUV() const { return m_UV; }
    const dynamic_array<Vector2f>& GetUV1() const { return m_UV1; }
    dynamic_array<ColorRGBA32>& GetColors() { return m_Colors; }
    bool IsSplitLayout() const { return m_VerticesForRendering == &m_RenderVertices; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    void AddToManager() override;
    void RemoveFromManager() override;
    // Called only by SetSuspended; the subclasses extend them.
    virtual void PauseSimulation();
    virtual void ResumeSimulation();
    // The shared part of a kit cloth description.
    void SetupClothDesc(physicskit::ClothDescription& desc, bool tearable);
    // After a creation: a cloth with suspend requests outstanding starts paused.
    void PauseIfSuspended();
    // A cooked mesh the kit would not build a cloth of.
    static void ReleaseRefusedMesh(physicskit::ClothMesh* mesh);
    enum ValueRange
    {
        kZeroToOne,
        kAboveZeroToOne,
        kAboveZero,
        kZeroOrMore,
    };
    // The value, or the bound it passed with the bound's message logged as an error; a value
    // that is not a number counts as below the range. Ranges open at 0 clamp to
    // kSmallestPositive.
    float CheckRange(float value, ValueRange range) const;
    // The welded simulation arrays, for a subclass that feeds them to the kit itself.
    dynamic_array<Vector3f>& VerticesForWriting() { return m_Vertices; }
    dynamic_array<Vector3f>& NormalsForWriting() { return m_Normals; }
    // Sets or clears the kit flag according to on.
    void SetKitFlag(uint32_t flag, bool on);
    // The wake flag is set when the value changed; the value is stored.
    template <class T>
    void StoreParameter(T& member, const T& value)
    {
        if (member != value)
        {
            m_NeedToWakeUp = true;
            member = value;
        }
    }

    PPtr<Mesh> m_Mesh;
    physicskit::Cloth* m_Cloth;
    physicskit::Scene* m_ClothScene;
    bool m_NeedToWakeUp;
    bool m_IsSuspended;
    uint32_t m_NumVertices;
    uint32_t m_NumVerticesFromPhysics;
    uint32_t m_NumIndices;
    // In the fixed-update list here; a subclass may file it in another.
    BaseBehaviourManager::BehaviourListNode m_UpdateNode;

private:
    // The disabled component's own suspend request is outstanding.
    void UpdateDisabledRequest();
    void ResetParameters();
    // The split layout: render vertices for torn simulation vertices, and render triangles that
    // follow the torn simulation triangles.
    void FollowTornTriangles();
    void CopyVertexAttributes(uint32_t from, uint32_t to);
    // Whether any welded mesh vertex differs in its texture coordinates or colour from the mesh
    // vertex of its welded number, which the direct layout would draw it with.
    static bool NeedsSplitLayout(const Mesh& mesh, const dynamic_array<uint16_t>& remap);

    float m_BendingStiffness;
    float m_StretchingStiffness;
    float m_Damping;
    float m_Thickness;
    bool m_UseGravity;
    bool m_SelfCollision;
    Vector3f m_ExternalAcceleration;
    Vector3f m_RandomAcceleration;
    int32_t m_SuspendCount;
    bool m_DisabledRequestOutstanding;

    uint32_t m_NumRenderVertices;
    uint32_t m_NumIndicesFromPhysics;
    uint32_t m_NumRenderIndices;
    uint32_t m_RenderCapacity;
    dynamic_array<Vector3f> m_Vertices;
    dynamic_array<Vector3f> m_RenderVertices;
    dynamic_array<Vector3f>* m_VerticesForRendering;
    dynamic_array<Vector3f> m_Normals;
    dynamic_array<Vector3f> m_RenderNormals;
    dynamic_array<Vector3f>* m_NormalsForRendering;
    dynamic_array<uint16_t> m_Indices;
    dynamic_array<uint16_t> m_RenderIndices;
    dynamic_array<uint16_t>* m_IndicesForRendering;
    dynamic_array<Vector4f> m_Tangents;
    dynamic_array<Vector2f> m_UV;
    dynamic_array<Vector2f> m_UV1;
    dynamic_array<ColorRGBA32> m_Colors;
    uint32_t m_NumParentIndicesFromPhysics;
    dynamic_array<uint16_t> m_ParentIndices;
    dynamic_array<uint16_t> m_VertexTranslation;
    // For each render vertex the split layout added for a torn vertex, the render vertex whose
    // attributes it shows.
    dynamic_array<uint16_t> m_TornRenderOrigins;
};

template <class TransferFunction>
void Cloth::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_BendingStiffness, "m_BendingStiffness");
    transfer.Transfer(m_StretchingStiffness, "m_StretchingStiffness");
    transfer.Transfer(m_Damping, "m_Damping");
    transfer.Transfer(m_Thickness, "m_Thickness");
    transfer.Transfer(m_UseGravity, "m_UseGravity");
    transfer.Transfer(m_SelfCollision, "m_SelfCollision");
    transfer.Align();
    transfer.Transfer(m_ExternalAcceleration, "m_ExternalAcceleration");
    transfer.Transfer(m_RandomAcceleration, "m_RandomAcceleration");
}
} // namespace Vektu
