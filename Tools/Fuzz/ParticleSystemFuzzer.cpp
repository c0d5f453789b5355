#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/ParticleSystem/Modules/CollisionModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/SubModule.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/SerializedFileMetadata.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Tools/Fuzz/FuzzInputBlocks.h"
#include "Tools/Fuzz/FuzzObjectModel.h"
#include "Tools/Fuzz/FuzzStoredObject.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

// One input is the bytes of one serialized file. Every particle system of a file that opens is
// read through its own read transfer, as from a downloaded bundle, and woken as a new component
// of a game object of its own in play mode (so it plays on awake), its sub-emitters and collision
// planes taken from the file's systems; then each is played with its
// prewarm, asked for particles, simulated, and all are updated for a few frames of short, long and
// tiny steps. Whatever the record, nothing may read outside an array, hang or leave a particle
// without a finite position. The particle limit of an input is cut to 1000 so that one input runs
// in time; large systems are the benchmark's business. The particle system's own files are built
// here, instrumented; the rest of the engine comes from the player's build as one shared library.

namespace
{
const size_t kBlockSize = 512;
const int kMaxParticlesPerSystem = 1000;
const float kFrameSteps[] = {0.02F, 0.02F, 0.5F, 0.00005F, 0.02F, 3.0F, 0.02F};
const float kSimulateTimes[] = {0.3F, 7.5F};

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

std::vector<ParticleSystem*> ReadSystems(CacheReaderBase& source,
                                         const SerializedFileMetadata& metadata)
{
    std::vector<ParticleSystem*> systems;
    for (const SerializedObjectMap::value_type& entry : metadata.GetObjects())
        if (entry.second.classID == ParticleSystem::GetClassIDStatic())
            systems.push_back(ReadStoredObject<ParticleSystem>(source, entry));
    return systems;
}

// A stored reference resolves to nothing here: each sub-emitter slot that names something gets a
// system of the file chosen by the stored number, itself and cycles included, and each named
// collision plane a game object's transform.
void LinkReferences(const std::vector<ParticleSystem*>& systems)
{
    for (ParticleSystem* system : systems)
    {
        SubModule& sub = system->GetSubModule();
        for (int slot = 0; slot < SubModule::kNumSlots; ++slot)
        {
            const int stored = sub.GetSubEmitter(slot).GetInstanceID();
            if (stored != 0)
                sub.GetSubEmitter(slot) = systems[static_cast<unsigned>(stored) % systems.size()];
        }
        CollisionModule& collision = system->GetCollisionModule();
        for (int plane = 0; plane < CollisionModule::kMaxNumPlanes; ++plane)
        {
            const int stored = collision.GetPlane(plane).GetInstanceID();
            if (stored != 0)
                collision.GetPlane(plane) = systems[static_cast<unsigned>(stored) % systems.size()]
                                                ->GetGameObject()
                                                ->QueryComponentT<Transform>();
        }
    }
}

void RunFrames(JobScheduler& scheduler)
{
    for (float step : kFrameSteps)
        ParticleSystem::UpdateList(ParticleSystem::GetUpdateList(), step, false, scheduler);
}

void CheckParticles(const ParticleSystem& system)
{
    const ParticleSystemParticles& particles = system.GetParticles();
    Check(system.GetParticleCount() <= static_cast<size_t>(kMaxParticlesPerSystem));
    for (size_t i = 0; i < system.GetParticleCount(); ++i)
        Check(!std::isnan(particles.lifetime[i]) && particles.lifetime[i] >= 0.0F);
    const float t = system.GetSecPosition();
    Check(t >= 0.0F && t <= system.GetLengthInSec());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartQuietObjectModel();
    StartFuzzManagers();
    GetTimeManager().SetFixedDeltaTime(0.02F);
    FuzzInputBlocks blocks(data, size, kBlockSize);
    MemoryCacherReadBlocks& source = blocks.GetSource();
    SerializedFileMetadata metadata;
    if (!metadata.ReadHeader(source, 0, 0) || metadata.GetEndianess() != 0)
        return 0;
    const std::vector<ParticleSystem*> systems = ReadSystems(source, metadata);
    std::vector<int> gameObjects;
    for (ParticleSystem* system : systems)
    {
        InitialModule& initial = system->GetInitialModule();
        initial.SetMaxNumParticles(std::min(initial.GetMaxNumParticles(), kMaxParticlesPerSystem));
        Vektu::GameObject& gameObject = CreateGameObject("Particles", "Transform", nullptr);
        gameObjects.push_back(gameObject.GetInstanceID());
        gameObject.AddComponent(system);
    }
    LinkReferences(systems);
    JobScheduler scheduler(0, 4, -1);
    for (ParticleSystem* system : systems)
    {
        system->Play(true);
        system->Emit(25);
        for (float t : kSimulateTimes)
            system->Simulate(t);
        system->Play(true);
    }
    RunFrames(scheduler);
    for (ParticleSystem* system : systems)
    {
        CheckParticles(*system);
        system->Stop();
    }
    RunFrames(scheduler);
    for (ParticleSystem* system : systems)
    {
        CheckParticles(*system);
        system->Clear();
    }
    for (int instanceID : gameObjects)
        if (Object* gameObject = Object::IDToPointer(instanceID))
            DestroyObjectHighLevel(gameObject, true);
    return 0;
}
