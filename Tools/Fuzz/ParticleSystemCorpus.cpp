#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Graphics/ParticleSystem/Modules/CollisionModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/ColorModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/ForceModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/RotationModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/SizeModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/SubModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/UVModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/VelocityModule.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemGeometry.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemSort.h"
#include "Runtime/Misc/ObjectModelInitialization.h"
#include "Tools/DataBuilder/PrimitiveMeshes.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <cstdio>
#include <string>
#include <vector>

// Writes the seed corpus of the particle system fuzzer into the folder given as the argument, each
// a serialized file of particle systems stored by their write transfer: a default system; a
// one-shot cone burst with a start delay, gravity and the velocity, force, rotation, colour, size
// and sheet modules; a prewarmed, looping world-space box emitting by distance beside a fast
// sphere of a short cycle; the burst bouncing on a plane with birth, death and collision
// sub-emitters beside the sphere, drawn stretched and sorted by distance with its sub-emitters
// merged; and the burst drawn as a cube mesh per particle beside a sphere drawn in an unknown mode.
// Renderers follow the systems of their file, meshes the renderers.

namespace
{
struct SeedFile
{
    std::vector<ParticleSystem*> systems;
    std::vector<ParticleSystemRenderer*> renderers;
    std::vector<Mesh*> meshes;
};

bool Write(const std::string& path, const SeedFile& seed)
{
    SerializedFileWriter writer;
    int64_t pathID = 1;
    for (ParticleSystem* system : seed.systems)
        writer.AddObject(pathID++, ClassID(ParticleSystem), *system);
    for (ParticleSystemRenderer* renderer : seed.renderers)
        writer.AddObject(pathID++, ClassID(ParticleSystemRenderer), *renderer);
    for (Mesh* mesh : seed.meshes)
        writer.AddObject(pathID++, ClassID(Mesh), *mesh);
    const bool written = writer.WriteToFile(path);
    for (ParticleSystem* system : seed.systems)
        DestroySingleObject(system);
    for (ParticleSystemRenderer* renderer : seed.renderers)
        DestroySingleObject(renderer);
    for (Mesh* mesh : seed.meshes)
        DestroySingleObject(mesh);
    return written;
}

ParticleSystemRenderer* MakeRenderer(int renderMode, int sortMode)
{
    ParticleSystemRenderer* renderer = CreateObjectFromCode<ParticleSystemRenderer>();
    renderer->SetRenderMode(renderMode);
    renderer->SetSortMode(sortMode);
    renderer->SetVelocityScale(0.2F);
    renderer->SetCameraVelocityScale(0.5F);
    return renderer;
}

Mesh* MakeCube()
{
    Mesh* mesh = CreateObjectFromCode<Mesh>();
    PrimitiveMeshes::Generate("Cube.fbx", *mesh);
    return mesh;
}

ParticleSystem* MakeBurst()
{
    ParticleSystem* system = CreateObjectFromCode<ParticleSystem>();
    system->GetReadOnlyState().looping = false;
    system->GetReadOnlyState().lengthInSec = 1.0F;
    system->GetReadOnlyState().randomSeed = 7;
    system->SetStartDelay(0.1F);
    system->SetStartLifeTime(0.6F);
    system->SetStartSpeed(5.0F);
    system->SetGravityModifier(1.0F);
    ParticleSystemEmissionData& emission = system->GetEmissionModule().GetEmissionData();
    emission.burstCount = 2;
    emission.burstParticleCount[0] = 40;
    emission.burstTime[1] = 0.5F;
    system->SetEmissionRate(10.0F);
    system->GetShapeModule().SetType(ShapeModule::kCone);
    system->GetVelocityModule().SetEnabled(true);
    system->GetForceModule().SetEnabled(true);
    system->GetRotationModule().SetEnabled(true);
    system->GetColorModule().SetEnabled(true);
    system->GetSizeModule().SetEnabled(true);
    system->GetUVModule().SetEnabled(true);
    system->GetUVModule().SetTiles(4, 2);
    return system;
}

// The burst bouncing on a plane and dying into a second system, which the fuzzer links by the
// stored numbers (1 and 2 pick the second of the file's two systems).
ParticleSystem* MakeBouncingBurst()
{
    ParticleSystem* system = MakeBurst();
    CollisionModule& collision = system->GetCollisionModule();
    collision.SetEnabled(true);
    collision.GetPlane(0) = PPtr<Transform>(1);
    collision.SetBounce(0.6F);
    collision.SetDampen(0.2F);
    collision.SetEnergyLoss(0.1F);
    collision.SetMinKillSpeed(0.5F);
    SubModule& sub = system->GetSubModule();
    sub.SetEnabled(true);
    sub.GetSubEmitter(ParticleSystemState::kSubEmitterDeath) = PPtr<ParticleSystem>(1);
    sub.GetSubEmitter(ParticleSystemState::kSubEmitterCollision) = PPtr<ParticleSystem>(1);
    sub.GetSubEmitter(ParticleSystemState::kSubEmitterBirth) = PPtr<ParticleSystem>(1);
    return system;
}

ParticleSystem* MakePrewarmedTrail()
{
    ParticleSystem* system = CreateObjectFromCode<ParticleSystem>();
    system->GetReadOnlyState().prewarm = true;
    system->GetReadOnlyState().moveWithTransform = false;
    system->GetEmissionModule().GetEmissionData().type =
        ParticleSystemEmissionData::kEmissionTypeDistance;
    system->SetEmissionRate(5.0F);
    system->GetShapeModule().SetType(ShapeModule::kBox);
    system->GetInitialModule().SetInheritVelocity(0.5F);
    return system;
}

ParticleSystem* MakeFastSphere()
{
    ParticleSystem* system = CreateObjectFromCode<ParticleSystem>();
    system->GetReadOnlyState().lengthInSec = 0.1F;
    system->GetReadOnlyState().prewarm = true;
    system->SetPlaybackSpeed(8.0F);
    system->SetEmissionRate(200.0F);
    system->SetStartLifeTime(2.0F);
    system->GetShapeModule().SetType(ShapeModule::kSphere);
    system->GetInitialModule().SetMaxNumParticles(300);
    return system;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: ParticleSystemCorpus FOLDER\n");
        return 2;
    }
    InitializeObjectModelClasses();
    InitializeObjectModelHandlers();
    const std::string folder = argv[1];
    const bool written =
        Write(folder + "/defaults", {{CreateObjectFromCode<ParticleSystem>()}, {}, {}}) &&
        Write(folder + "/burst", {{MakeBurst()}, {}, {}}) &&
        Write(folder + "/prewarmed", {{MakePrewarmedTrail(), MakeFastSphere()}, {}, {}}) &&
        Write(folder + "/sub-emitters",
              {{MakeBouncingBurst(), MakeFastSphere()},
               {MakeRenderer(kParticleRenderStretched, kParticleSortByDistance)},
               {}}) &&
        Write(folder + "/meshes",
              {{MakeBurst(), MakeFastSphere()},
               {MakeRenderer(kParticleRenderMesh, kParticleSortYoungestFirst),
                MakeRenderer(kParticleRenderMesh + 3, kParticleSortOldestFirst)},
               {MakeCube()}});
    return written ? 0 : 1;
}
