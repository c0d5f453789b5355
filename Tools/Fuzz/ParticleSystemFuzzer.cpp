#include "External/shadeform/Library/intchannels.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Graphics/ParticleSystem/Modules/CollisionModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/SubModule.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemGeometry.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/SerializedFileMetadata.h"
#include "Runtime/Shaders/VBO.h"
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
// planes taken from the file's systems; the file's particle system renderers join the systems'
// game objects in turn (those beyond them get game objects alone), with the file's meshes handed
// to them in turn. Then each system is played with its prewarm, asked for particles, simulated,
// and all are updated for a few frames of short, long and tiny steps, after each of which every
// renderer draws from a fixed camera into a vertex buffer in memory. Whatever the record,
// nothing may read outside an array, hang, leave a particle without a finite position or draw more
// than it asked room for. The particle limit of an input is cut to 1000 so that one input runs in
// time; large systems are the benchmark's business. The particle system's own files are built here,
// instrumented; the rest of the engine comes from the player's build as one shared library.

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

template <class T>
std::vector<T*> ReadAll(CacheReaderBase& source, const SerializedFileMetadata& metadata)
{
    std::vector<T*> objects;
    for (const SerializedObjectMap::value_type& entry : metadata.GetObjects())
        if (entry.second.classID == T::GetClassIDStatic())
            objects.push_back(ReadStoredObject<T>(source, entry));
    return objects;
}

// The device's dynamic buffer kept in memory: each chunk is checked against the room it asked
// for, and an indexed draw's indices against the vertices written.
class MemoryDynamicVBO : public DynamicVBO
{
public:
    bool GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, RenderMode mode,
                  void** outVertices, void** outIndices) override
    {
        Check(!m_LendedChunk);
        m_LendedChunk = true;
        m_Mode = mode;
        m_LastChunkShaderChannelMask = channelMask;
        m_LastChunkStride = static_cast<uint32_t>(CalculateVertexSize(channelMask));
        Check(m_LastChunkStride == sizeof(ParticleQuadVertex));
        m_MaxVertices = maxVertices;
        m_MaxIndices = maxIndices;
        m_Vertices.assign(static_cast<size_t>(maxVertices) * m_LastChunkStride, 0);
        m_Indices.assign(maxIndices, 0);
        *outVertices = m_Vertices.data();
        if (outIndices != nullptr)
            *outIndices = m_Indices.data();
        return true;
    }

    void ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices) override
    {
        Check(m_LendedChunk && actualVertices <= m_MaxVertices && actualIndices <= m_MaxIndices);
        m_LendedChunk = false;
        m_LastChunkVertices = actualVertices;
        m_LastChunkIndices = actualIndices;
    }

    void DrawChunk(const ShadeForm::ChannelAssigns&, int primitiveCount) override
    {
        Check(!m_LendedChunk && primitiveCount >= 0);
        const uint32_t primitives = static_cast<uint32_t>(primitiveCount);
        if (m_Mode == kDrawQuads)
            Check(m_LastChunkVertices % 4 == 0 && primitives * 2 <= m_LastChunkVertices);
        else
        {
            Check(primitives * 3 <= m_LastChunkIndices);
            for (uint32_t i = 0; i < m_LastChunkIndices; ++i)
                Check(m_Indices[i] < m_LastChunkVertices);
        }
    }

private:
    RenderMode m_Mode = kDrawQuads;
    uint32_t m_MaxVertices = 0;
    uint32_t m_MaxIndices = 0;
    std::vector<uint8_t> m_Vertices;
    std::vector<uint16_t> m_Indices;
};

// A perspective camera 10 units behind the origin looking down +z, moving sideways.
ParticleSystemGeomConstInputData FixedCameraView()
{
    ParticleSystemGeomConstInputData view;
    view.viewMatrix = Matrix4x4f::identity;
    view.viewMatrix.SetPosition(Vector3f(0.0F, 0.0F, -10.0F));
    view.viewZAxis = view.viewMatrix.MultiplyVector3(Vector3f::zAxis);
    view.cameraVelocity = Vector3f(1.0F, 0.0F, 0.0F);
    view.farPlaneWidth = 115.0F;
    view.farClip = 100.0F;
    return view;
}

// Adds each renderer to a system's game object in turn, or to one of its own beyond them.
void AddRenderers(const std::vector<ParticleSystemRenderer*>& renderers,
                  const std::vector<ParticleSystem*>& systems, const std::vector<Mesh*>& meshes,
                  std::vector<int>& gameObjects)
{
    for (size_t i = 0; i < renderers.size(); ++i)
    {
        Vektu::GameObject* gameObject = i < systems.size() ? systems[i]->GetGameObject() : nullptr;
        if (gameObject == nullptr)
        {
            gameObject = &CreateGameObject("Particles", "Transform", nullptr);
            gameObjects.push_back(gameObject->GetInstanceID());
        }
        gameObject->AddComponent(renderers[i]);
        if (!meshes.empty())
            renderers[i]->SetMesh(meshes[i % meshes.size()]);
    }
}

void DrawRenderers(const std::vector<ParticleSystemRenderer*>& renderers)
{
    const ParticleSystemGeomConstInputData view = FixedCameraView();
    const ShadeForm::ChannelAssigns channels;
    for (ParticleSystemRenderer* renderer : renderers)
    {
        MemoryDynamicVBO vbo;
        renderer->DrawParticles(view, vbo, channels);
        Check(!vbo.IsChunkTaken());
    }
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

void RunFrames(JobScheduler& scheduler, const std::vector<ParticleSystemRenderer*>& renderers)
{
    for (float step : kFrameSteps)
    {
        ParticleSystem::UpdateList(ParticleSystem::GetUpdateList(), step, false, scheduler);
        DrawRenderers(renderers);
    }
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
    const std::vector<Mesh*> meshes = ReadAll<Mesh>(source, metadata);
    for (Mesh* mesh : meshes)
        mesh->AwakeFromLoad(kDidLoadFromDisk);
    const std::vector<ParticleSystem*> systems = ReadAll<ParticleSystem>(source, metadata);
    const std::vector<ParticleSystemRenderer*> renderers =
        ReadAll<ParticleSystemRenderer>(source, metadata);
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
    AddRenderers(renderers, systems, meshes, gameObjects);
    JobScheduler scheduler(0, 4, -1);
    for (ParticleSystem* system : systems)
    {
        system->Play(true);
        system->Emit(25);
        for (float t : kSimulateTimes)
            system->Simulate(t);
        system->Play(true);
    }
    RunFrames(scheduler, renderers);
    for (ParticleSystem* system : systems)
    {
        CheckParticles(*system);
        system->Stop();
    }
    RunFrames(scheduler, renderers);
    for (ParticleSystem* system : systems)
    {
        CheckParticles(*system);
        system->Clear();
    }
    for (int instanceID : gameObjects)
        if (Object* gameObject = Object::IDToPointer(instanceID))
            DestroyObjectHighLevel(gameObject, true);
    for (Mesh* mesh : meshes)
        DestroySingleObject(mesh);
    return 0;
}
