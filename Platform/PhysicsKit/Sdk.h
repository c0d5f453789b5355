#pragma once

#include "Platform/PhysicsKit/KitMemory.h"

#include <cstdint>
#include <vector>

namespace physicskit
{
class ByteStream;
class CcdSkeleton;
class ClothMesh;
class ConvexMesh;
class HeightField;
class MemoryCallbacks;
class MessageSink;
class Scene;
class TriangleMesh;
struct HeightFieldDescription;
struct SceneDescription;
struct SimpleTriangleMesh;

// The version of this interface; a caller built for another one is refused at start.
constexpr uint32_t kPhysicsKitVersion = 1;

// The numbered settings of the whole kit, read by every scene at each step and by every body
// when it is made.
enum SdkParameter
{
    // How deep shapes may sink into each other before contacts push them apart (default 0.025).
    kParameterMinPenetration = 1,
    // A new body falls asleep once it moves slower than the square roots of these for a while
    // (defaults 0.0225 and 0.0196, that is 0.15 and 0.14 per second).
    kParameterSleepLinearVelocitySquared = 2,
    kParameterSleepAngularVelocitySquared = 3,
    // Contacts closing slower than minus this do not bounce (default -2, at most 0).
    kParameterBounceThreshold = 4,
    // No body spins faster than this, in radians per second (default 7).
    kParameterMaxAngularVelocity = 7,
    // Non-zero lets bodies with a swept-volume skeleton use continuous collision (default 0).
    kParameterContinuousCollision = 8,
    // How deep a continuous-collision sweep may end inside a shape (default 0.01).
    kParameterContinuousCollisionTolerance = 73,
    // Accepted and kept for callers that set it; nothing in this kit reads it (default 1).
    kParameterReserved98 = 98,
};

// Why Create gave no SDK.
enum StartError
{
    kStartOk = 0,
    kStartWrongVersion,
    // One SDK runs at a time in a process.
    kStartAlreadyRunning,
    kStartOutOfMemory,
};

// The physics kit of the process: its settings, its scenes and its meshes. At most one runs at a
// time. Scenes step on the thread that calls them; the SDK, its scenes and their objects are used
// from one thread (the main thread), apart from cooking (Cooking.h).
class Sdk : public KitAllocated
{
public:
    // Null when the kit cannot start (error says why; the reason is also reported to messages).
    // memory and messages serve every object of the kit until Release.
    static Sdk* Create(uint32_t version, MemoryCallbacks& memory, MessageSink& messages,
                       StartError* error = nullptr);
    // Releases every scene and mesh that is left, then the SDK.
    void Release();

    // False, with a report, for a parameter the kit does not know or a value it cannot take
    // (non-finite, negative where it must not be, a bounce threshold above 0).
    bool SetParameter(SdkParameter parameter, float value);
    // 0 for a parameter the kit does not know.
    float GetParameter(SdkParameter parameter) const;

    // Null, with a report, for a description that is not valid or without memory.
    Scene* CreateScene(const SceneDescription& description);
    void ReleaseScene(Scene& scene);
    int GetSceneCount() const { return static_cast<int>(m_Scenes.size()); }

    // A mesh from a cooked stream (Cooking.h). Null, with a report, for a stream that is
    // truncated, damaged or of another kind or format version.
    TriangleMesh* CreateTriangleMesh(ByteStream& stream);
    ConvexMesh* CreateConvexMesh(ByteStream& stream);
    // Refused, with a report, while a shape uses the mesh.
    void ReleaseTriangleMesh(TriangleMesh& mesh);
    void ReleaseConvexMesh(ConvexMesh& mesh);
    int GetTriangleMeshCount() const { return static_cast<int>(m_TriangleMeshes.size()); }
    int GetConvexMeshCount() const { return static_cast<int>(m_ConvexMeshes.size()); }
    // A cloth mesh from a cooked stream (Cooking.h); null, with a report, as for the meshes
    // above. Refused, with a report, while a cloth uses it.
    ClothMesh* CreateClothMesh(ByteStream& stream);
    void ReleaseClothMesh(ClothMesh& mesh);
    int GetClothMeshCount() const { return static_cast<int>(m_ClothMeshes.size()); }

    // A height field of the description (copied). Null, with a report, for a description that
    // is not valid. Refused, with a report, while a shape uses it.
    HeightField* CreateHeightField(const HeightFieldDescription& description);
    void ReleaseHeightField(HeightField& field);
    int GetHeightFieldCount() const { return static_cast<int>(m_HeightFields.size()); }

    // A continuous-collision skeleton from the mesh (copied). Null, with a report, for a mesh
    // that is not valid.
    CcdSkeleton* CreateCcdSkeleton(const SimpleTriangleMesh& mesh);
    // Refused, with a report, while a shape uses the skeleton.
    void ReleaseCcdSkeleton(CcdSkeleton& skeleton);
    int GetCcdSkeletonCount() const { return static_cast<int>(m_CcdSkeletons.size()); }

    MessageSink& GetMessages() const { return m_Messages; }

    // The wheels and actors looked at to forget released shapes, over the SDK's life; tests bound
    // the work of a release with it.
    void CountForgetVisits(size_t visits) { m_ForgetVisits += visits; }
    size_t GetForgetVisits() const { return m_ForgetVisits; }

private:
    static constexpr int kParameterSlots = 128;

    explicit Sdk(MessageSink& messages);
    ~Sdk();
    Sdk(const Sdk&) = delete;
    Sdk& operator=(const Sdk&) = delete;
    static bool IsKnown(SdkParameter parameter);
    bool IsAcceptable(SdkParameter parameter, float value) const;

    MessageSink& m_Messages;
    float m_Parameters[kParameterSlots];
    std::vector<Scene*, KitStlAllocator<Scene*>> m_Scenes;
    std::vector<TriangleMesh*, KitStlAllocator<TriangleMesh*>> m_TriangleMeshes;
    std::vector<ConvexMesh*, KitStlAllocator<ConvexMesh*>> m_ConvexMeshes;
    std::vector<CcdSkeleton*, KitStlAllocator<CcdSkeleton*>> m_CcdSkeletons;
    std::vector<ClothMesh*, KitStlAllocator<ClothMesh*>> m_ClothMeshes;
    std::vector<HeightField*, KitStlAllocator<HeightField*>> m_HeightFields;
    size_t m_ForgetVisits = 0;
};
} // namespace physicskit
