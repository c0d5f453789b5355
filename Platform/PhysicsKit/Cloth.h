#pragma once

#include "Platform/PhysicsKit/BodyDescription.h"
#include "Platform/PhysicsKit/KitMath.h"
#include "Platform/PhysicsKit/KitMemory.h"

#include <cstdint>
#include <vector>

class btCollisionObject;
class btCollisionShape;
class btSoftBody;

namespace physicskit
{
class ClothMesh;
class Scene;
class Shape;

// The flags of a cloth.
enum ClothFlag : uint32_t
{
    // The gas inside a closed cloth pushes its faces out by the pressure (1 keeps the volume the
    // cloth was made with).
    kClothPressure = 0x1,
    // Not simulated: the particles stay where they are.
    kClothStatic = 0x2,
    // The cloth touches no shape.
    kClothDisableCollision = 0x4,
    kClothSelfCollision = 0x8,
    // The scene's gravity pulls the cloth.
    kClothGravity = 0x20,
    // The bending stiffness holds the cloth's folds.
    kClothBending = 0x40,
    // The damping coefficient slows the particles.
    kClothDamping = 0x100,
    // Contacts push the bodies the cloth touches back.
    kClothCollisionTwoWay = 0x200,
    // Links stretched beyond the tear factor are cut.
    kClothTearable = 0x1000,
    kClothKnownFlags = 0x137F,
};

// The flags of an attachment.
enum ClothAttachmentFlag : uint32_t
{
    // The cloth pulls the body it hangs on; otherwise the particles only follow the body.
    kClothAttachmentTwoWay = 0x1,
    // The attachment lets go of a particle pulled farther from its anchor than the attachment
    // tear factor allows.
    kClothAttachmentTearable = 0x2,
};

// Mesh-data flags.
enum ClothMeshDataFlag : uint32_t
{
    kClothMeshData16BitIndices = 0x1,
};

// Where the kit writes a cloth's state after each step: positions and normals (three floats at
// the stride), triangle indices and the parent of every vertex (16-bit values at the stride),
// each at most its maximum, with the counts written through the count pointers. A buffer without
// storage is skipped. The caller keeps the storage alive while the cloth lives.
struct ClothMeshData
{
    void* positions = nullptr;
    uint32_t positionStride = 12;
    void* normals = nullptr;
    uint32_t normalStride = 12;
    uint32_t maxVertices = 0;
    uint32_t* vertexCount = nullptr;
    void* indices = nullptr;
    uint32_t indexStride = 2;
    uint32_t maxIndices = 0;
    uint32_t* indexCount = nullptr;
    void* parentIndices = nullptr;
    uint32_t parentIndexStride = 2;
    uint32_t maxParentIndices = 0;
    uint32_t* parentIndexCount = nullptr;
    uint32_t flags = kClothMeshData16BitIndices;
};

// One particle's hold to its constraint position (the skinned pose of a character's clothing).
struct ClothConstraintCoefficients
{
    // How far the particle may leave its constraint position; 0 pins it there.
    float maxDistance;
    // -1 to 1: moves the centre of the allowed sphere along the constraint normal by this share
    // of the maximum distance.
    float maxDistanceBias;
    // A sphere of this radius whose surface lies collisionSphereDistance behind the constraint
    // position, against the constraint normal, keeps the particle out of the body; a radius of 0
    // or a particle without a normal has none.
    float collisionSphereRadius;
    float collisionSphereDistance;
};
static_assert(sizeof(ClothConstraintCoefficients) == 16, "read as 16-byte records");

struct ClothDescription
{
    ClothMesh* mesh = nullptr;
    // 0 to 1.
    float bendingStiffness = 1.0f;
    // Above 0, at most 1.
    float stretchingStiffness = 1.0f;
    // 0 to 1: the share of a particle's velocity taken away each sub-step.
    float dampingCoefficient = 0.5f;
    // Above 0: how far the cloth keeps from shapes, and from itself.
    float thickness = 0.01f;
    float selfCollisionThickness = 0.2f;
    // Above 0: mass per square unit of area.
    float density = 1.0f;
    // 0 to 1.
    float friction = 0.5f;
    // 0 or more; read with kClothPressure.
    float pressure = 1.0f;
    // Above 1: how far a link stretches, as a multiple of its length, before it tears.
    float tearFactor = 1.5f;
    // 0 or more; 0 to 1 for the attachment response.
    float collisionResponseCoefficient = 0.2f;
    float attachmentResponseCoefficient = 0.2f;
    // Above 1: how far an attached particle may be pulled from its anchor before a tearable
    // attachment lets go, as a multiple of the particle's mean link length above 1.
    float attachmentTearFactor = 1.5f;
    // At least 1.
    int solverIterations = 5;
    // The seconds a cloth at rest stays awake (0 or more).
    float wakeUpCounter = kDefaultWakeUpCounter;
    uint32_t flags = kClothGravity;
    // The collision group, 0 to 31.
    int collisionGroup = 0;
    void* userData = nullptr;
    ClothMeshData meshData;

    // A cloth mesh, the ranges above, finite values, flags the kit knows, kClothTearable only on
    // a tearable mesh, and receive buffers (when given) with room for the mesh and 16-bit indices.
    bool IsValid() const;
};

// A cloth of the scene: a particle for every vertex of its mesh, held together by a link along
// every edge (and, for bending, across every pair of triangles), simulated with the bodies.
// Attachments hold the particles inside a shape to the shape's actor. A tearable cloth cuts the
// links stretched too far and splits vertices off into the room its receive buffers leave for
// them; once the room is used up it tears no more. Setters refuse values out of range with a
// report. The cloth falls asleep when all its particles have been slower than the SDK's sleep
// velocity for its wake-up counter, and stays awake while an awake body holds it.
class Cloth : public KitAllocated
{
public:
    Scene& GetScene() const { return m_Scene; }
    ClothMesh& GetClothMesh() const { return m_Mesh; }
    void* GetUserData() const { return m_UserData; }
    void SetUserData(void* userData) { m_UserData = userData; }
    int GetGroup() const { return m_Group; }
    void SetGroup(int group);

    uint32_t GetFlags() const { return m_Flags; }
    // Unknown bits are refused with a report, as is kClothTearable on a mesh that cannot tear.
    void SetFlags(uint32_t flags);

    float GetBendingStiffness() const { return m_BendingStiffness; }
    void SetBendingStiffness(float stiffness);
    float GetStretchingStiffness() const { return m_StretchingStiffness; }
    void SetStretchingStiffness(float stiffness);
    float GetDampingCoefficient() const { return m_DampingCoefficient; }
    void SetDampingCoefficient(float damping);
    float GetThickness() const { return m_Thickness; }
    void SetThickness(float thickness);
    float GetSelfCollisionThickness() const { return m_SelfCollisionThickness; }
    void SetSelfCollisionThickness(float thickness);
    // Fixed at creation.
    float GetDensity() const { return m_Density; }
    float GetFriction() const { return m_Friction; }
    void SetFriction(float friction);
    float GetPressure() const { return m_Pressure; }
    void SetPressure(float pressure);
    float GetTearFactor() const { return m_TearFactor; }
    void SetTearFactor(float factor);
    float GetAttachmentTearFactor() const { return m_AttachmentTearFactor; }
    void SetAttachmentTearFactor(float factor);
    float GetCollisionResponseCoefficient() const { return m_CollisionResponse; }
    void SetCollisionResponseCoefficient(float coefficient);
    float GetAttachmentResponseCoefficient() const { return m_AttachmentResponse; }
    void SetAttachmentResponseCoefficient(float coefficient);
    int GetSolverIterations() const;
    void SetSolverIterations(int iterations);
    // Added to every particle at every sub-step.
    Vec3 GetExternalAcceleration() const { return m_ExternalAcceleration; }
    void SetExternalAcceleration(const Vec3& acceleration);

    // --- sleep ------------------------------------------------------------------------------
    bool IsSleeping() const { return m_Sleeping; }
    // Keeps the cloth awake for at least the seconds given (not negative).
    void WakeUp(float wakeUpCounter = kDefaultWakeUpCounter);
    // Stops every particle and puts the cloth to sleep until something wakes it.
    void PutToSleep();

    // --- attachments ------------------------------------------------------------------------
    // Holds every particle inside the shape (or within the thickness of it) to the shape's
    // actor, with the kClothAttachment flags; particles held already change their hold. A shape
    // of another scene is refused with a report.
    void AttachToShape(const Shape& shape, uint32_t flags);
    // Lets go of every particle the shape holds.
    void DetachFromShape(const Shape& shape);
    // The particles held, by any shape.
    int GetAttachedParticleCount() const { return static_cast<int>(m_Attachments.size()); }

    // --- forces -------------------------------------------------------------------------------
    // Pushes the particles within the radius of the position along the force, fully at the
    // position and less towards the radius (1 - (distance / radius)^2), in the force mode. It
    // does not wake the cloth. Values that are not finite, or a radius not above 0, are refused.
    void AddDirectedForceAtPos(const Vec3& position, const Vec3& force, float radius,
                               ForceMode mode);

    // --- constraints ------------------------------------------------------------------------
    // One entry per particle, read at the stride. Once coefficients and positions are set, the
    // kit pushes every particle out of its collision sphere and pulls it back within its maximum
    // distance of its constraint position after every sub-step and step, asleep or not. Arrays
    // with values that are not finite are refused with a report and change nothing.
    void SetConstrainCoefficients(const void* coefficients, uint32_t stride);
    void SetConstrainPositions(const void* positions, uint32_t stride);
    void SetConstrainNormals(const void* normals, uint32_t stride);
    // Moves every particle onto the positions, at rest.
    void SetPositions(const void* positions, uint32_t stride);
    bool HasConstraints() const;

    // --- state --------------------------------------------------------------------------------
    int GetParticleCount() const;
    Vec3 GetPosition(int particle) const;
    // Tearing stopped because the receive buffers had no room left.
    bool IsTearingStopped() const { return m_TearingStopped; }

    // For the kit's own parts.
    btSoftBody& GetBody() const { return *m_Body; }
    // The sub-step's external, gravity-cancelling and pushing accelerations and the attached
    // particles' motion.
    void BeforeSubstep(float substep);
    void BeforeStep(float elapsed) { m_StepLength = elapsed; }
    // One-way contacts treat the bodies they touch as immovable.
    void BeforeSolve();
    // After a whole step: tearing, attachments letting go, sleep, the receive buffers.
    void AfterStep(float elapsed);
    // Whether the cloth's geometry and the shape may touch.
    static bool Collides(const btCollisionShape& clothGeometry, const Shape& shape);

private:
    friend class Scene;

    struct Attachment
    {
        const Shape* shape;
        int particle;
        // In the frame of the shape's actor's body.
        Vec3 local;
        uint32_t flags;
        // The particle's inverse mass while free.
        float inverseMass;
    };

    // Null, with a report, when the description is not valid or memory is exhausted.
    static Cloth* Create(Scene& scene, const ClothDescription& description);
    Cloth(Scene& scene, const ClothDescription& description, btSoftBody* body);
    ~Cloth();
    Cloth(const Cloth&) = delete;
    Cloth& operator=(const Cloth&) = delete;

    void BuildLinks();
    // The links' constants from the stiffnesses and the bending flag.
    void ApplyLinkConstants();
    // Simulation, collision, self collision, damping and pressure from the flags and sleep.
    void ApplyState();
    int GetTearRoom() const;
    // False, with a report, unless low <= value <= high (and above low when open) and finite.
    bool Accepts(float value, float low, float high, bool openBelow, const char* what) const;
    bool IsSimulated() const;
    void ReleaseAttachment(size_t index);
    bool IsAttached(int particle) const;
    void HoldAttachedParticles(float substep);
    void ApplyAccelerations(float substep);
    void ApplyAmbientPressure();
    // An awake body holds the cloth or reaches into its bounds.
    bool IsDisturbed() const;
    void UpdateSleep(float elapsed);
    void TearAttachments();
    void Tear();
    void WriteReceiveBuffers() const;
    // True when the array was taken; floats is the count of floats in each entry.
    bool ReadParticleArray(const void* source, uint32_t stride, int floats, const char* what,
                           float* destination) const;
    // Moves the particles into their allowed room; true when any moved.
    bool HoldToConstraints();
    // A link of the particle is stretched beyond the factor times its rest length.
    bool IsOverstretched(int particle, float factor) const;

    Scene& m_Scene;
    ClothMesh& m_Mesh;
    btSoftBody* m_Body;
    // Stands for a body in one-way contacts.
    btCollisionObject* m_StillProxy;
    void* m_UserData;
    int m_Group;
    uint32_t m_Flags;
    float m_BendingStiffness;
    float m_StretchingStiffness;
    float m_DampingCoefficient;
    float m_Thickness;
    float m_SelfCollisionThickness;
    float m_Density;
    float m_Friction;
    float m_Pressure;
    float m_TearFactor;
    float m_AttachmentTearFactor;
    float m_CollisionResponse;
    float m_AttachmentResponse;
    float m_WakeUpCounter;
    float m_SleepCountdown;
    bool m_Sleeping;
    bool m_TearingStopped;
    // kPressure's push: the signed volume the cloth was made with (its sign follows the
    // triangles' winding).
    float m_RestVolume;
    Vec3 m_ExternalAcceleration;
    ClothMeshData m_MeshData;
    std::vector<uint16_t, KitStlAllocator<uint16_t>> m_Triangles;
    std::vector<uint16_t, KitStlAllocator<uint16_t>> m_Parents;
    std::vector<Attachment, KitStlAllocator<Attachment>> m_Attachments;
    // What AddDirectedForceAtPos leaves for the next step, per particle: an acceleration acting
    // through it and a velocity change spread over it.
    std::vector<Vec3, KitStlAllocator<Vec3>> m_PendingAcceleration;
    std::vector<Vec3, KitStlAllocator<Vec3>> m_PendingVelocityChange;
    bool m_HasPending;
    float m_StepLength;
    std::vector<ClothConstraintCoefficients, KitStlAllocator<ClothConstraintCoefficients>>
        m_ConstraintCoefficients;
    std::vector<Vec3, KitStlAllocator<Vec3>> m_ConstraintPositions;
    std::vector<Vec3, KitStlAllocator<Vec3>> m_ConstraintNormals;
};
} // namespace physicskit
