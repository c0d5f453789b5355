/*
 * Builds two independent sets of particle components in memory, sets their properties in code and
 * stores each set as one serialized file. Shared helpers supply the values common to both sets,
 * while their parameters and the setters called afterwards make the sets differ. No game object or
 * link between components is stored: the fuzzer finds objects by class and puts them together
 * itself. The object model has to be started before the first object is created, and each object
 * is destroyed by the function that made it.
 */
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Filters/Particles/MeshParticleEmitter.h"
#include "Runtime/Filters/Particles/ParticleAnimator.h"
#include "Runtime/Filters/Particles/ParticleRenderer.h"
#include "Runtime/Filters/Particles/WorldParticleCollider.h"
#include "Runtime/Misc/ObjectModelInitialization.h"
#include "Tools/DataBuilder/PrimitiveMeshes.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <cstdio>
#include <string>

// Writes the seed corpus of the legacy particle fuzzer into the folder given as the argument: a
// fountain (a world space ellipsoid emitter with a shell, an animator with force, damping, colour
// keys and autodestruct, a stretching renderer with a sheet of 4 x 2 tiles and a bouncing collider
// that sends messages), and a one-shot mesh emitter over a cube, systematic and interpolating,
// with a rotating, growing animator, a sorted renderer and a collider that takes energy and kills
// slow particles.

namespace
{
// Takes the base class so that the ellipsoid and the mesh emitter share one set of ranges. Each
// minimum lies below its maximum, as with 40 and 60 for emission, which leaves a real interval to
// pick from.
void SetCommon(ParticleEmitter& emitter, bool oneShot)
{
    emitter.SetMinEmission(40.0F);
    emitter.SetMaxEmission(60.0F);
    emitter.SetMinEnergy(0.5F);
    emitter.SetMaxEnergy(3.0F);
    emitter.SetMinSize(0.1F);
    emitter.SetMaxSize(0.2F);
    emitter.SetLocalVelocity(Vector3f(0.0F, 1.0F, 0.0F));
    emitter.SetRndVelocity(Vector3f(0.8F, 0.2F, 0.8F));
    emitter.SetAngularVelocity(30.0F);
    emitter.SetRndAngularVelocity(10.0F);
    emitter.SetRndRotation(true);
    emitter.SetOneShot(oneShot);
}

ParticleAnimator* NewAnimator(bool autodestruct)
{
    ParticleAnimator* animator = CreateObjectFromCode<ParticleAnimator>();
    animator->SetDoesAnimateColor(true);
    // The key at index 4 gets alpha 40 and the others 255, with the same colour throughout, so the
    // animated colour differs between keys only in its alpha.
    for (int key = 0; key < ParticleAnimator::kColorKeys; ++key)
        animator->SetColorKey(key, ColorRGBA32(128, 180, 255, key == 4 ? 40 : 255));
    animator->SetForce(Vector3f(0.0F, -9.81F, 0.0F));
    animator->SetRndForce(Vector3f(1.0F, 0.0F, 1.0F));
    animator->SetDamping(0.9F);
    animator->SetSizeGrow(0.5F);
    animator->SetWorldRotationAxis(Vector3f(0.0F, 1.0F, 0.0F));
    animator->SetLocalRotationAxis(Vector3f(1.0F, 0.0F, 0.0F));
    animator->SetAutodestruct(autodestruct);
    return animator;
}

// The caller owns the renderer returned and has to destroy it. The parameters are what the two
// files vary; the scales and the size limit are the same in both.
ParticleRenderer* NewRenderer(int mode, int xTile, int yTile, float cycles)
{
    ParticleRenderer* renderer = CreateObjectFromCode<ParticleRenderer>();
    renderer->SetRenderMode(mode);
    renderer->SetLengthScale(2.0F);
    renderer->SetVelocityScale(0.1F);
    renderer->SetCameraVelocityScale(0.5F);
    renderer->SetMaxParticleSize(0.25F);
    renderer->SetUVAnimationXTile(xTile);
    renderer->SetUVAnimationYTile(yTile);
    renderer->SetUVAnimationCycles(cycles);
    return renderer;
}

WorldParticleCollider* NewCollider(float energyLoss, float minKillVelocity, bool sendMessage)
{
    WorldParticleCollider* collider = CreateObjectFromCode<WorldParticleCollider>();
    collider->SetBounceFactor(0.5F);
    collider->SetCollisionEnergyLoss(energyLoss);
    collider->SetMinKillVelocity(minKillVelocity);
    collider->SetSendCollisionMessage(sendMessage);
    return collider;
}

// Returns whether the file was written. The numbers given to AddObject identify the objects within
// this one file, so they have to differ here but start at 1 again in the other file.
bool WriteFountain(const std::string& folder)
{
    EllipsoidParticleEmitter* emitter = CreateObjectFromCode<EllipsoidParticleEmitter>();
    SetCommon(*emitter, false);
    emitter->SetUseWorldSpace(true);
    emitter->SetEllipsoid(Vector3f(0.5F, 0.1F, 0.5F));
    emitter->SetMinEmitterRange(0.5F);
    emitter->SetTangentVelocity(Vector3f(0.2F, 0.0F, 0.2F));
    ParticleAnimator* animator = NewAnimator(true);
    ParticleRenderer* renderer = NewRenderer(ParticleRenderer::kStretch, 4, 2, 2.0F);
    WorldParticleCollider* collider = NewCollider(0.0F, 0.0F, true);

    SerializedFileWriter writer;
    writer.AddObject(1, ClassID(EllipsoidParticleEmitter), *emitter);
    writer.AddObject(2, ClassID(ParticleAnimator), *animator);
    writer.AddObject(3, ClassID(ParticleRenderer), *renderer);
    writer.AddObject(4, ClassID(WorldParticleCollider), *collider);
    // The result is kept while the objects are destroyed, so a failed write frees them too, and
    // they stay alive for as long as the writer may use them.
    const bool written = writer.WriteToFile(folder + "/fountain");
    DestroySingleObject(emitter);
    DestroySingleObject(animator);
    DestroySingleObject(renderer);
    DestroySingleObject(collider);
    return written;
}

// The emitter is never given the mesh here, the cube is merely stored beside it. The fuzzer hands
// out a file's meshes by index modulo their count, so with one mesh and one emitter, 0 % 1 picks
// this cube.
bool WriteMeshBurst(const std::string& folder)
{
    Mesh* mesh = CreateObjectFromCode<Mesh>();
    PrimitiveMeshes::Generate("Cube.fbx", *mesh);
    MeshParticleEmitter* emitter = CreateObjectFromCode<MeshParticleEmitter>();
    SetCommon(*emitter, true);
    emitter->SetInterpolateTriangles(true);
    emitter->SetSystematic(true);
    emitter->SetMinNormalVelocity(0.5F);
    emitter->SetMaxNormalVelocity(1.0F);
    ParticleAnimator* animator = NewAnimator(false);
    ParticleRenderer* renderer = NewRenderer(ParticleRenderer::kSortedBillboard, 2, 2, 1.0F);
    WorldParticleCollider* collider = NewCollider(0.5F, 0.3F, false);

    SerializedFileWriter writer;
    writer.AddObject(1, ClassID(Mesh), *mesh);
    writer.AddObject(2, ClassID(MeshParticleEmitter), *emitter);
    writer.AddObject(3, ClassID(ParticleAnimator), *animator);
    writer.AddObject(4, ClassID(ParticleRenderer), *renderer);
    writer.AddObject(5, ClassID(WorldParticleCollider), *collider);
    const bool written = writer.WriteToFile(folder + "/mesh-burst");
    DestroySingleObject(mesh);
    DestroySingleObject(emitter);
    DestroySingleObject(animator);
    DestroySingleObject(renderer);
    DestroySingleObject(collider);
    return written;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: LegacyParticleCorpus FOLDER\n");
        return 2;
    }
    // Both calls come before either file is built, since CreateObjectFromCode depends on the
    // classes being registered.
    InitializeObjectModelClasses();
    InitializeObjectModelHandlers();
    const std::string folder = argv[1];
    // A failed fountain skips the mesh burst, and either failure gives exit code 1, apart from the
    // 2 for wrong usage.
    return WriteFountain(folder) && WriteMeshBurst(folder) ? 0 : 1;
}
