#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Filters/Particles/MeshParticleEmitter.h"
#include "Runtime/Filters/Particles/ParticleAnimator.h"
#include "Runtime/Filters/Particles/ParticleRenderer.h"
#include "Runtime/Filters/Particles/WorldParticleCollider.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/SerializedFileMetadata.h"
#include "Tools/Fuzz/FuzzInputBlocks.h"
#include "Tools/Fuzz/FuzzObjectModel.h"
#include "Tools/Fuzz/FuzzStoredObject.h"

#include <cstdint>
#include <vector>

// One input is the bytes of one serialized file. Every ellipsoid emitter, mesh emitter, particle
// animator, particle renderer and world particle collider of a file that opens is read through
// its own read transfer, as from a downloaded bundle; each emitter is woken on a game object of
// its own, the file's animators, renderers and colliders join them in turn (one more than there
// are emitters gets a game object alone), and the file's meshes are handed to the mesh emitters
// in turn, since a stored reference resolves to nothing here. Then a few frames of short, long
// and tiny steps update them all, the colliders bouncing the particles off a floor just below
// the emitters; at the end every renderer builds its frame table and bounds. The particles' own
// files are built here, instrumented; the rest of the engine comes from the player's build as one
// shared library.

namespace
{
const size_t kBlockSize = 512;
// Steps of a frame: common, long, below the update's threshold, and long enough to burst.
const float kFrameSteps[] = {0.02F, 0.02F, 0.5F, 0.00005F, 0.02F, 3.0F, 0.02F};

template <class T>
std::vector<T*> ReadAll(CacheReaderBase& source, const SerializedFileMetadata& metadata)
{
    std::vector<T*> objects;
    for (const SerializedObjectMap::value_type& entry : metadata.GetObjects())
        if (entry.second.classID == T::GetClassIDStatic())
            objects.push_back(ReadStoredObject<T>(source, entry));
    return objects;
}

Vektu::GameObject& NewGameObject(std::vector<int>& gameObjects)
{
    Vektu::GameObject& gameObject = CreateGameObject("Particles", "Transform", nullptr);
    gameObjects.push_back(gameObject.GetInstanceID());
    return gameObject;
}

// A physics world with a floor whose top is at y = 0 under the emitters, started once.
void StartPhysicsWithFloor()
{
    static const bool started = []
    {
        PhysicsManager* physics = static_cast<PhysicsManager*>(
            Object::Produce(ClassID(PhysicsManager), 0, kMemBaseObject, kCreateOnMainThread));
        physics->Reset();
        SetManagerPtrInContext(ManagerContext::kPhysicsManager, physics);
        physics->AwakeFromLoad(kDefaultAwakeFromLoad);
        Vektu::GameObject& floor = CreateGameObject("Floor", "Transform", "BoxCollider", nullptr);
        floor.GetComponentT<Transform>().SetPosition(Vector3f(0.0F, -0.5F, 0.0F));
        floor.GetComponentT<BoxCollider>().SetSize(Vector3f(20.0F, 1.0F, 20.0F));
        return true;
    }();
    (void)started;
}

// Adds the components to the holders in turn; those beyond them get game objects of their own.
template <class T>
void AddInTurn(const std::vector<T*>& components, std::vector<Vektu::GameObject*>& holders,
               std::vector<int>& gameObjects)
{
    for (size_t i = 0; i < components.size(); ++i)
    {
        Vektu::GameObject& gameObject =
            i < holders.size() ? *holders[i] : NewGameObject(gameObjects);
        gameObject.AddComponent(components[i]);
    }
}

void RunFrames()
{
    double now = 1000.0;
    GetTimeManager().SetTime(now);
    for (float step : kFrameSteps)
    {
        now += static_cast<double>(step);
        GetTimeManager().SetTime(now);
        ParticleEmitter::UpdateAllParticleSystems();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartQuietObjectModel();
    StartFuzzManagers();
    StartPhysicsWithFloor();
    FuzzInputBlocks blocks(data, size, kBlockSize);
    MemoryCacherReadBlocks& source = blocks.GetSource();
    SerializedFileMetadata metadata;
    if (metadata.ReadHeader(source, 0, 0) && metadata.GetEndianess() == 0)
    {
        std::vector<Mesh*> meshes = ReadAll<Mesh>(source, metadata);
        for (Mesh* mesh : meshes)
            mesh->AwakeFromLoad(kDidLoadFromDisk);
        std::vector<ParticleEmitter*> emitters;
        for (EllipsoidParticleEmitter* emitter :
             ReadAll<EllipsoidParticleEmitter>(source, metadata))
            emitters.push_back(emitter);
        const std::vector<MeshParticleEmitter*> meshEmitters =
            ReadAll<MeshParticleEmitter>(source, metadata);
        for (size_t i = 0; i < meshEmitters.size(); ++i)
        {
            if (!meshes.empty())
                meshEmitters[i]->SetMesh(meshes[i % meshes.size()]);
            emitters.push_back(meshEmitters[i]);
        }
        const std::vector<ParticleAnimator*> animators =
            ReadAll<ParticleAnimator>(source, metadata);
        const std::vector<ParticleRenderer*> renderers =
            ReadAll<ParticleRenderer>(source, metadata);
        const std::vector<WorldParticleCollider*> colliders =
            ReadAll<WorldParticleCollider>(source, metadata);

        std::vector<int> gameObjects;
        std::vector<Vektu::GameObject*> holders;
        for (ParticleEmitter* emitter : emitters)
        {
            Vektu::GameObject& gameObject = NewGameObject(gameObjects);
            // Woken as an active object's new component, in play mode.
            gameObject.AddComponent(emitter);
            holders.push_back(&gameObject);
        }
        AddInTurn(animators, holders, gameObjects);
        AddInTurn(renderers, holders, gameObjects);
        AddInTurn(colliders, holders, gameObjects);
        std::vector<int> rendererIDs;
        for (ParticleRenderer* renderer : renderers)
            rendererIDs.push_back(renderer->GetInstanceID());
        RunFrames();
        // A renderer goes with its game object, which an animator may have destroyed.
        for (int instanceID : rendererIDs)
            if (auto* renderer = static_cast<ParticleRenderer*>(Object::IDToPointer(instanceID)))
            {
                renderer->GenerateUVFrames();
                renderer->UpdateTransformInfo();
            }

        // An autodestructing animator may have destroyed its game object already.
        for (int instanceID : gameObjects)
            if (Object* gameObject = Object::IDToPointer(instanceID))
                DestroyObjectHighLevel(gameObject, true);
        for (Mesh* mesh : meshes)
            DestroySingleObject(mesh);
    }
    return 0;
}
