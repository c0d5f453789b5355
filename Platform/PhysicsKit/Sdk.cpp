/*
 * Starts and ends the process's one physics kit, keeps its numbered settings, and owns the scenes,
 * meshes, skeletons and height fields made through it. Create puts the memory callbacks in place
 * before the object exists and Release takes them away after it is gone, so whatever the kit frees
 * still finds its allocator. A created object enters its list only once it is complete. A release
 * takes it out of the list first and deletes it only if it was there. Objects that shapes share
 * also carry a reference count, which blocks their release until it is 0.
 */
#include "Platform/PhysicsKit/Sdk.h"

#include "Platform/PhysicsKit/CcdSkeleton.h"
#include "Platform/PhysicsKit/ClothMesh.h"
#include "Platform/PhysicsKit/ConvexMesh.h"
#include "Platform/PhysicsKit/CookedMesh.h"
#include "Platform/PhysicsKit/HeightField.h"
#include "Platform/PhysicsKit/KitMessages.h"
#include "Platform/PhysicsKit/Scene.h"
#include "Platform/PhysicsKit/SimulationHooks.h"
#include "Platform/PhysicsKit/TriangleMesh.h"

#include <LinearMath/btScalar.h>
#include <algorithm>
#include <cmath>

namespace physicskit
{
namespace
{
// Set once Create has succeeded and cleared by Release; a second Create is refused while it is not
// null.
Sdk* gRunningSdk = nullptr;

struct ParameterDefault
{
    SdkParameter parameter;
    float value;
};

// Serves both as the starting values and as the list of parameters that exist: IsKnown searches
// it, so a parameter without an entry here cannot be set. Each number must stay below
// kParameterSlots, as it is the index into m_Parameters; the largest, 98, fits the 128 slots.
const ParameterDefault kParameterDefaults[] = {
    {kParameterMinPenetration, 0.025f},
    {kParameterSleepLinearVelocitySquared, 0.15f * 0.15f},
    {kParameterSleepAngularVelocitySquared, 0.14f * 0.14f},
    {kParameterBounceThreshold, -2.0f},
    {kParameterMaxAngularVelocity, 7.0f},
    {kParameterContinuousCollision, 0.0f},
    {kParameterContinuousCollisionTolerance, 0.01f},
    {kParameterReserved98, 1.0f},
};

void SetError(StartError* error, StartError value)
{
    if (error != nullptr)
        *error = value;
}

// Erases the first entry equal to the pointer and keeps the order of the rest. False means the
// list never held the item, so the caller must not delete it.
template <class T, class List>
bool Forget(List& list, T* item)
{
    typename List::iterator found = std::find(list.begin(), list.end(), item);
    if (found == list.end())
        return false;
    list.erase(found);
    return true;
}

// Takes a mesh or skeleton that no shape uses out of the list; false, with a report, for one in
// use or of another SDK.
template <class T, class List>
bool ForgetUnused(MessageSink& messages, List& list, T& item, const char* what)
{
    // Users hold plain pointers to the item, so deleting it while the count is above 0 would leave
    // them dangling.
    if (item.GetReferenceCount() > 0)
    {
        KIT_ERROR(&messages, kErrorInvalidOperation, "a %s that %d shapes use cannot be released",
                  what, item.GetReferenceCount());
        return false;
    }
    if (!Forget(list, &item))
    {
        KIT_ASSERT_VIOLATION(&messages, "a %s of another SDK was to be released", what);
        return false;
    }
    return true;
}
} // namespace

// Both refusals come before anything is installed, so a failed call leaves a kit that is already
// running untouched. Errors go to the caller's own sink, because the kit-wide one is installed
// only after success.
Sdk* Sdk::Create(uint32_t version, MemoryCallbacks& memory, MessageSink& messages,
                 StartError* error)
{
    if (version != kPhysicsKitVersion)
    {
        KIT_ERROR(&messages, kErrorInvalidParameter,
                  "the physics kit is of version %u; a caller of version %u cannot use it",
                  kPhysicsKitVersion, version);
        SetError(error, kStartWrongVersion);
        return nullptr;
    }
    if (gRunningSdk != nullptr)
    {
        KIT_ERROR(&messages, kErrorInvalidOperation,
                  "the physics kit runs already; release it before starting it again");
        SetError(error, kStartAlreadyRunning);
        return nullptr;
    }
    // The callbacks must be in place before the SDK is allocated, since the SDK and its lists draw
    // on the kit's allocators.
    kitmemory::HookSimulation();
    kitmemory::Install(&memory);
    Sdk* sdk = new Sdk(messages);
    if (sdk == nullptr)
    {
        // Undoes the installation, so the caller's callbacks are not kept after a failed start.
        kitmemory::Install(nullptr);
        KIT_ERROR(&messages, kErrorOutOfMemory, "the physics kit has no memory to start");
        SetError(error, kStartOutOfMemory);
        return nullptr;
    }
    gRunningSdk = sdk;
    kitmessages::Install(&messages);
    simulationhooks::Install();
    // Bullet packs its version into one number: 307 would print as 3.07, the two-digit field
    // keeping the zero.
    KIT_PRINT(&messages, "Physics kit %u started over Bullet %d.%02d", kPhysicsKitVersion,
              btGetVersion() / 100, btGetVersion() % 100);
    SetError(error, kStartOk);
    return sdk;
}

Sdk::Sdk(MessageSink& messages)
    : m_Messages(messages)
{
    std::fill(std::begin(m_Parameters), std::end(m_Parameters), 0.0f);
    for (const ParameterDefault& entry : kParameterDefaults)
        m_Parameters[entry.parameter] = entry.value;
}

// Scenes go first, because a shape's destructor still calls RemoveReference on its meshes and
// skeleton. Once the scenes are gone the meshes are deleted directly, without the reference check
// of the release methods.
Sdk::~Sdk()
{
    // ReleaseScene takes the scene out of m_Scenes, which is what ends this loop.
    while (!m_Scenes.empty())
        ReleaseScene(*m_Scenes.back());
    for (TriangleMesh* mesh : m_TriangleMeshes)
        delete mesh;
    for (ConvexMesh* mesh : m_ConvexMeshes)
        delete mesh;
    for (CcdSkeleton* skeleton : m_CcdSkeletons)
        delete skeleton;
    for (ClothMesh* mesh : m_ClothMeshes)
        delete mesh;
    for (HeightField* field : m_HeightFields)
        delete field;
}

// The order matters: the memory callbacks are removed last, because the destructor frees scenes
// and meshes through them. After the delete no member may be touched; the last call needs none.
void Sdk::Release()
{
    simulationhooks::Uninstall();
    kitmessages::Install(nullptr);
    gRunningSdk = nullptr;
    delete this;
    kitmemory::Install(nullptr);
}

bool Sdk::IsKnown(SdkParameter parameter)
{
    return std::any_of(std::begin(kParameterDefaults), std::end(kParameterDefaults),
                       [&](const ParameterDefault& entry) { return entry.parameter == parameter; });
}

bool Sdk::IsAcceptable(SdkParameter parameter, float value) const
{
    if (!std::isfinite(value))
        return false;
    switch (parameter)
    {
    case kParameterBounceThreshold:
        return value <= 0.0f;
    case kParameterContinuousCollision:
    case kParameterReserved98:
        return true;
    default:
        return value >= 0.0f;
    }
}

bool Sdk::SetParameter(SdkParameter parameter, float value)
{
    // This check also guards the array access below, as a known number lies within the slots.
    if (!IsKnown(parameter))
    {
        KIT_ERROR(&m_Messages, kErrorInvalidParameter, "the physics kit has no parameter %d",
                  static_cast<int>(parameter));
        return false;
    }
    if (!IsAcceptable(parameter, value))
    {
        KIT_ERROR(&m_Messages, kErrorInvalidParameter,
                  "parameter %d of the physics kit cannot take the value %g",
                  static_cast<int>(parameter), value);
        return false;
    }
    m_Parameters[parameter] = value;
    return true;
}

float Sdk::GetParameter(SdkParameter parameter) const
{
    // The slot of a parameter the kit does not know holds 0, as SetParameter refuses to set it;
    // the kit reads its parameters for every body at every step.
    return parameter >= 0 && parameter < kParameterSlots ? m_Parameters[parameter] : 0.0f;
}

Scene* Sdk::CreateScene(const SceneDescription& description)
{
    if (!description.IsValid())
    {
        KIT_ERROR(&m_Messages, kErrorInvalidParameter, "the scene description is not valid");
        return nullptr;
    }
    Scene* scene = new Scene(*this);
    if (scene == nullptr || !scene->Initialize(description))
    {
        // Covers both failures, since deleting null does nothing. The scene is not in m_Scenes
        // yet, so it is deleted directly and not through ReleaseScene.
        delete scene;
        KIT_ERROR(&m_Messages, kErrorOutOfMemory, "the physics kit has no memory for a scene");
        return nullptr;
    }
    m_Scenes.push_back(scene);
    return scene;
}

void Sdk::ReleaseScene(Scene& scene)
{
    // The scene is looked up by address; one that this SDK does not list is reported and left
    // alive.
    if (!Forget(m_Scenes, &scene))
    {
        KIT_ASSERT_VIOLATION(&m_Messages, "a scene of another SDK was to be released");
        return;
    }
    delete &scene;
}

TriangleMesh* Sdk::CreateTriangleMesh(ByteStream& stream)
{
    CookedTriangleMesh cooked;
    // The reader gets the sink to report what is wrong with the stream, so nothing more is
    // reported here.
    if (!cookedmesh::ReadTriangleMesh(stream, &m_Messages, &cooked))
        return nullptr;
    TriangleMesh* mesh = new TriangleMesh(cooked);
    if (mesh == nullptr)
    {
        KIT_ERROR(&m_Messages, kErrorOutOfMemory, "the physics kit has no memory for a mesh");
        return nullptr;
    }
    m_TriangleMeshes.push_back(mesh);
    return mesh;
}

ConvexMesh* Sdk::CreateConvexMesh(ByteStream& stream)
{
    CookedConvexMesh cooked;
    if (!cookedmesh::ReadConvexMesh(stream, &m_Messages, &cooked))
        return nullptr;
    ConvexMesh* mesh = new ConvexMesh(cooked);
    if (mesh == nullptr)
    {
        KIT_ERROR(&m_Messages, kErrorOutOfMemory, "the physics kit has no memory for a mesh");
        return nullptr;
    }
    m_ConvexMeshes.push_back(mesh);
    return mesh;
}

ClothMesh* Sdk::CreateClothMesh(ByteStream& stream)
{
    CookedClothMesh cooked;
    if (!cookedmesh::ReadClothMesh(stream, &m_Messages, &cooked))
        return nullptr;
    ClothMesh* mesh = new ClothMesh(cooked);
    if (mesh == nullptr)
    {
        KIT_ERROR(&m_Messages, kErrorOutOfMemory, "the physics kit has no memory for a mesh");
        return nullptr;
    }
    m_ClothMeshes.push_back(mesh);
    return mesh;
}

HeightField* Sdk::CreateHeightField(const HeightFieldDescription& description)
{
    // The field is made first and then loads itself from the description, reporting through the
    // sink it was given. It joins the list only after loading, so a failed one can simply be
    // deleted.
    HeightField* field = new HeightField(m_Messages);
    if (field == nullptr)
    {
        KIT_ERROR(&m_Messages, kErrorOutOfMemory,
                  "the physics kit has no memory for a height field");
        return nullptr;
    }
    if (!field->LoadFromDescription(description))
    {
        delete field;
        return nullptr;
    }
    m_HeightFields.push_back(field);
    return field;
}

void Sdk::ReleaseHeightField(HeightField& field)
{
    if (ForgetUnused(m_Messages, m_HeightFields, field, "height field"))
        delete &field;
}

void Sdk::ReleaseClothMesh(ClothMesh& mesh)
{
    if (ForgetUnused(m_Messages, m_ClothMeshes, mesh, "cloth mesh"))
        delete &mesh;
}

void Sdk::ReleaseTriangleMesh(TriangleMesh& mesh)
{
    if (ForgetUnused(m_Messages, m_TriangleMeshes, mesh, "triangle mesh"))
        delete &mesh;
}

void Sdk::ReleaseConvexMesh(ConvexMesh& mesh)
{
    if (ForgetUnused(m_Messages, m_ConvexMeshes, mesh, "convex mesh"))
        delete &mesh;
}

CcdSkeleton* Sdk::CreateCcdSkeleton(const SimpleTriangleMesh& mesh)
{
    // Checked before the skeleton is built, because its constructor has no result by which to
    // refuse a mesh.
    if (!mesh.IsValid())
    {
        KIT_ERROR(&m_Messages, kErrorInvalidParameter,
                  "a continuous-collision skeleton needs triangles over finite points");
        return nullptr;
    }
    CcdSkeleton* skeleton = new CcdSkeleton(mesh);
    if (skeleton == nullptr)
    {
        KIT_ERROR(&m_Messages, kErrorOutOfMemory, "the physics kit has no memory for a skeleton");
        return nullptr;
    }
    m_CcdSkeletons.push_back(skeleton);
    return skeleton;
}

void Sdk::ReleaseCcdSkeleton(CcdSkeleton& skeleton)
{
    if (ForgetUnused(m_Messages, m_CcdSkeletons, skeleton, "continuous-collision skeleton"))
        delete &skeleton;
}
} // namespace physicskit
