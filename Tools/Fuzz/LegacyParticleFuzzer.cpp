#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Filters/Particles/MeshParticleEmitter.h"
#include "Runtime/Filters/Particles/ParticleAnimator.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/SerializedFileMetadata.h"
#include "Tools/Fuzz/FuzzInputBlocks.h"
#include "Tools/Fuzz/FuzzObjectModel.h"
#include "Tools/Fuzz/FuzzStoredObject.h"

#include <cstdint>
#include <vector>

// One input is the bytes of one serialized file. Every ellipsoid emitter, mesh emitter and
// particle animator of a file that opens is read through its own read transfer, as from a
// downloaded bundle; each emitter is woken on a game object of its own, the file's animators join
// them in turn (one more than there are emitters gets a game object alone), and the file's meshes
// are handed to the mesh emitters in turn, since a stored reference resolves to nothing here.
// Then a few frames of short, long and tiny steps update them all. The particles' own files are
// built here, instrumented; the rest of the engine comes from the player's build as one shared
// library.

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

        std::vector<int> gameObjects;
        std::vector<Vektu::GameObject*> holders;
        for (ParticleEmitter* emitter : emitters)
        {
            Vektu::GameObject& gameObject = NewGameObject(gameObjects);
            // Woken as an active object's new component, in play mode.
            gameObject.AddComponent(emitter);
            holders.push_back(&gameObject);
        }
        for (size_t i = 0; i < animators.size(); ++i)
        {
            Vektu::GameObject& gameObject =
                i < holders.size() ? *holders[i] : NewGameObject(gameObjects);
            gameObject.AddComponent(animators[i]);
        }
        RunFrames();

        // An autodestructing animator may have destroyed its game object already.
        for (int instanceID : gameObjects)
            if (Object* gameObject = Object::IDToPointer(instanceID))
                DestroyObjectHighLevel(gameObject, true);
        for (Mesh* mesh : meshes)
            DestroySingleObject(mesh);
    }
    return 0;
}
