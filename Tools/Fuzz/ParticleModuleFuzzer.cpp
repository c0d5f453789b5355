/*
 * Loads one input into a set of modules and drives them through evaluation, consistency checks,
 * emission counting and particle starts, trapping as soon as a result breaks a rule. The curve and
 * gradient are evaluated exactly as stored, while the modules pass their consistency checks before
 * anything else uses them. The same module objects then serve each start time and, when there is a
 * mesh, a second run after its destruction, so state they keep carries over. The parameters reach
 * the steps as given, non-finite floats included.
 */
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Graphics/ParticleSystem/Modules/ClampVelocityModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/ColorBySpeedModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/ColorModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/EmissionModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/ForceModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/RotationBySpeedModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/RotationModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/ShapeModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/SizeBySpeedModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/SizeModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/UVModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/VelocityModule.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemCurves.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemParticle.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemState.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemUtils.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Tools/Fuzz/FuzzInputBlocks.h"
#include "Tools/Fuzz/FuzzObjectModel.h"
#include "Tools/Fuzz/ParticleModuleFuzzInput.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <vector>

// One input is the stored form of a MinMaxCurve, a MinMaxGradient, the initial, emission and
// shape modules and the ten modules that move and shape particles, one after the other, read from
// small memory blocks as from a downloaded bundle, then the parameters of the run. The curve and
// the gradient are evaluated at hostile times and fractions; the modules are checked as the
// component checks them after loading, then the emission counts hostile intervals, the initial
// and shape modules start a store of 64 particles (the shape on a small mesh when the input asks)
// at hostile times, and the other modules run their steps and draw passes over it. Whatever the
// records, nothing may read outside an array or hang; a started particle never has a negative or
// NaN lifetime or size, no count is more than a step can hold, speed ranges keep their ends apart
// and every sheet position lies on the sheet.

namespace
{
// Small blocks make longer records cross block borders, so the reader's path for split values is
// exercised too.
const size_t kBlockSize = 64;
const size_t kParticles = 64;
const float kInfinity = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();
// A count holds at most the continuous cap and four full bursts.
const size_t kMaxCount = 1000000000u + 4u * 65535u;

// Traps instead of asserting, so the checks also hold in builds without assertions and the fuzzer
// sees a failure as a crash. Conditions are phrased as what must be true: a NaN makes such a
// comparison false and is caught.
void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// Thirteen fixed times followed by the input's four, 17 in all. CountEmissions pairs neighbours,
// so the order here also decides which intervals are tried.
std::vector<float> HostileTimes(const ParticleModuleFuzzParameters& parameters)
{
    std::vector<float> times = {kNaN, kInfinity, -kInfinity, FLT_MAX, -FLT_MAX, 1e30F, -1e30F,
                                0.0F, -0.0F,     1e-30F,     0.5F,    1.0F,     -1.0F};
    times.insert(times.end(), std::begin(parameters.times), std::end(parameters.times));
    return times;
}

std::vector<float> HostileFractions(const ParticleModuleFuzzParameters& parameters)
{
    std::vector<float> fractions = {0.0F, 1.0F, 0.5F, kNaN, kInfinity, -kInfinity, -1.0F, 2.0F};
    fractions.insert(fractions.end(), std::begin(parameters.fractions),
                     std::end(parameters.fractions));
    return fractions;
}

// False for NaN, as both comparisons fail.
bool InUnitRange(float x)
{
    return x >= 0.0F && x <= 1.0F;
}

// A channel of a colour made of 8-bit colours, up to the rounding of a float blend.
bool IsColorChannel(float x)
{
    return x >= -1e-6F && x <= 1.0F + 1e-6F;
}

// Tries each of the 17 times with each of the 10 fractions. Curve results are discarded, since
// what matters there is that the evaluation stays within its arrays; colours are also checked for
// their range.
void EvaluateValues(const MinMaxCurve& curve, const MinMaxGradient& gradient,
                    const ParticleModuleFuzzParameters& parameters)
{
    for (float t : HostileTimes(parameters))
    {
        for (float r : HostileFractions(parameters))
        {
            (void)Evaluate(curve, t, r);
            (void)Evaluate<false>(curve, t, r);
            // The optimized path is forced only on a curve marked as optimized, because other
            // curves need not hold the data it reads.
            if (curve.isOptimizedCurve)
                (void)Evaluate<true>(curve, t, r);
            const ColorRGBAf color = gradient.Evaluate(t, r);
            // Stored colours blended by a fraction stay colours.
            if (InUnitRange(r))
                Check(IsColorChannel(color.r) && IsColorChannel(color.g) &&
                      IsColorChannel(color.b) && IsColorChannel(color.a));
        }
    }
}

// The continuous particles are part of the amount, the rest being bursts. The accumulator carries
// the fraction of a particle left over for the next step, so it must stay below 1: a whole
// particle should have been emitted already.
void CheckEmission(const ParticleSystemEmissionState& state, size_t amount, size_t continuous)
{
    Check(continuous <= amount && amount <= kMaxCount);
    Check(state.toEmitAccumulator >= 0.0F && state.toEmitAccumulator < 1.0F);
}

// Counts over each pair of neighbouring times by two routes, Emit with the input's step and
// EmitFromData with the interval's own length. One state runs through all the calls, so a bad
// accumulator left by one interval would feed the next.
void CountEmissions(const EmissionModule& emission, const ParticleSystemReadOnlyState& readOnly,
                    const ParticleModuleFuzzParameters& parameters)
{
    const Vector3f velocity(parameters.emitterVelocity[0], parameters.emitterVelocity[1],
                            parameters.emitterVelocity[2]);
    const std::vector<float> times = HostileTimes(parameters);
    ParticleSystemEmissionState state;
    for (size_t i = 0; i < times.size(); ++i)
    {
        const float from = times[i];
        // Wraps at the end: the last of the 17 times is paired with the first, which is NaN.
        const float to = times[(i + 1) % times.size()];
        size_t amount = 0;
        size_t continuous = 0;
        EmissionModule::Emit(state, amount, continuous, emission.GetEmissionData(), velocity, from,
                             to, parameters.deltaTime, readOnly.lengthInSec);
        CheckEmission(state, amount, continuous);
        // The difference may itself be hostile: FLT_MAX to -FLT_MAX overflows to minus infinity,
        // and a NaN end gives NaN.
        amount = EmitFromData(state, continuous, emission.GetEmissionData(), velocity, from, to,
                              to - from, readOnly.lengthInSec);
        CheckEmission(state, amount, continuous);
    }
}

// The emitter's placement: the input's position and a turn about the y axis, neither of them
// filtered.
Matrix4x4f EmissionMatrix(const ParticleModuleFuzzParameters& parameters)
{
    Matrix4x4f matrix;
    const Vector3f position(parameters.position[0], parameters.position[1], parameters.position[2]);
    matrix.SetTR(position, AxisAngleToQuaternion(Vector3f::yAxis, parameters.angle));
    return matrix;
}

// Builds a mesh of four vertices and two triangles from the parameters. The caller owns it and has
// to destroy it.
Mesh* MakeMesh(const ParticleModuleFuzzParameters& parameters)
{
    Mesh* mesh =
        static_cast<Mesh*>(Object::Produce(ClassID(Mesh), 0, kMemBaseObject, kCreateOnMainThread));
    // A produced object still has to be reset and awakened by its creator, so both happen before
    // the mesh gets any geometry.
    mesh->Reset();
    mesh->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    Vector3f vertices[4];
    for (int i = 0; i < 4; ++i)
        vertices[i] = Vector3f(parameters.meshVertices[i][0], parameters.meshVertices[i][1],
                               parameters.meshVertices[i][2]);
    mesh->SetVertices(vertices, 4);
    uint16_t indices[6];
    // The remainder maps any byte onto one of the four vertices, 7 becoming 3 for example, so the
    // triangles never name a missing vertex.
    for (int i = 0; i < 6; ++i)
        indices[i] = parameters.meshIndices[i] % 4;
    // Two triangles either way: a strip needs four indices for them, a list six.
    mesh->SetTriangles(indices, (parameters.flags & 16) != 0 ? 4 : 6, 0,
                       (parameters.flags & 16) != 0);
    return mesh;
}

// Checks the whole store, not just the particles started last. After the second start this
// includes the first half, which has been through initial.Update by then, so that update must
// leave lifetime equal to startLifetime.
void CheckStarted(const ParticleSystemParticles& particles)
{
    for (size_t i = 0; i < particles.array_size(); ++i)
    {
        Check(particles.lifetime[i] >= 0.0F && particles.startLifetime[i] == particles.lifetime[i]);
        Check(particles.size[i] >= 0.0F);
        Check(InUnitRange(particles.randomValue[i]));
    }
}

// The modules a step and a draw run over the particles, in the stored order.
struct LaterModules
{
    VelocityModule velocity;
    ForceModule force;
    ClampVelocityModule clampVelocity;
    ColorModule color;
    ColorBySpeedModule colorBySpeed;
    SizeModule size;
    SizeBySpeedModule sizeBySpeed;
    RotationModule rotation;
    RotationBySpeedModule rotationBySpeed;
    UVModule uv;

    // Continues the stream right after the shape record. The order has to match the last ten
    // transfers of the corpus writer.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(velocity, "VelocityModule");
        transfer.Transfer(force, "ForceModule");
        transfer.Transfer(clampVelocity, "ClampVelocityModule");
        transfer.Transfer(color, "ColorModule");
        transfer.Transfer(colorBySpeed, "ColorBySpeedModule");
        transfer.Transfer(size, "SizeModule");
        transfer.Transfer(sizeBySpeed, "SizeBySpeedModule");
        transfer.Transfer(rotation, "RotationModule");
        transfer.Transfer(rotationBySpeed, "RotationBySpeedModule");
        transfer.Transfer(uv, "UVModule");
    }

    // Has to run before Run, which relies on the corrected values. The ranges must come out
    // strictly ascending: the box seed stores 2 and 2 for rotation by speed, and that pair has to
    // be separated here. A NaN end fails as well.
    void CheckConsistency()
    {
        for (ParticleSystemModule* module : std::initializer_list<ParticleSystemModule*>{
                 &velocity, &force, &clampVelocity, &color, &colorBySpeed, &size, &sizeBySpeed,
                 &rotation, &rotationBySpeed, &uv})
            module->CheckConsistency();
        Check(colorBySpeed.GetRange().x < colorBySpeed.GetRange().y);
        Check(sizeBySpeed.GetRange().x < sizeBySpeed.GetRange().y);
        Check(rotationBySpeed.GetRange().x < rotationBySpeed.GetRange().y);
        Check(clampVelocity.GetDampen() >= 0.0F && clampVelocity.GetDampen() <= 1.0F);
    }

    // The pre-simulation modules over the particles, then the draw passes into arrays of their own.
    void Run(const ParticleSystemReadOnlyState& readOnly, ParticleSystemState& state,
             ParticleSystemParticles& particles, float dt)
    {
        const size_t count = particles.array_size();
        // The limit comes after velocity and force so that it acts on what they contributed, and
        // rotation by speed follows it to see the limited speed.
        rotation.Update(readOnly, state, particles, 0, count, dt);
        velocity.Update(readOnly, state, particles, 0, count);
        force.Update(readOnly, state, particles, 0, count, dt);
        clampVelocity.Update(readOnly, state, particles, 0, count, dt);
        rotationBySpeed.Update(readOnly, state, particles, 0, count, dt);

        // The draw passes work on copies, leaving the stored colours and sizes as they were. Each
        // pair shares one array, so the by-speed module builds on the result of the module before
        // it.
        std::vector<ColorRGBA32> colors(particles.color.begin(), particles.color.end());
        std::vector<float> sizes(particles.size.begin(), particles.size.end());
        // Starts outside the accepted range, so a particle the sheet pass skipped fails the check
        // below.
        std::vector<float> sheet(count, -1.0F);
        color.Update(particles, colors.data());
        colorBySpeed.Update(particles, colors.data());
        size.Update(particles, sizes.data());
        sizeBySpeed.Update(particles, sizes.data());
        uv.Update(particles, sheet.data());
        // The end is excluded because position 1 would already lie past the last tile.
        for (float position : sheet)
            Check(position >= 0.0F && position < 1.0F);
        size.UpdateSharedState(state, 0.0F, dt);
        sizeBySpeed.UpdateSharedState(state, 0.0F, dt);
        uv.UpdateSharedState(state, 0.0F, dt);
        Check(state.numTilesX >= 1 && state.numTilesY >= 1 &&
              state.numTilesX * state.numTilesY <= UVModule::kMaxTiles * UVModule::kMaxTiles);
    }
};

// Runs the modules over one store and one state for each hostile time, so whatever a round leaves
// in the state meets the next time.
void StartParticles(InitialModule& initial, ShapeModule& shape, LaterModules& later,
                    const ParticleSystemReadOnlyState& readOnly,
                    const ParticleModuleFuzzParameters& parameters)
{
    ParticleSystemState state;
    ParticleSystemParticles particles;
    // The optional arrays are switched on before the first resize, so that they are sized together
    // with the others.
    if ((parameters.flags & 2) != 0)
        particles.SetUsesAxisOfRotation();
    if ((parameters.flags & 4) != 0)
        particles.SetUsesEmitAccumulator();
    const Matrix4x4f matrix = EmissionMatrix(parameters);
    state.localToWorld = matrix;
    for (float time : HostileTimes(parameters))
    {
        // Emptying the store first drops the particles of the previous time before the 64 new
        // slots are made.
        particles.array_resize(0);
        particles.array_resize(kParticles);
        // The initial module fills in the start values before the shape places the particles, and
        // the check between them tests the first module's work alone.
        initial.Start(readOnly, state, particles, matrix, 0, time);
        CheckStarted(particles);
        shape.Start(readOnly, state, particles, matrix, 0, time);
        initial.Update(readOnly, state, particles, 0, kParticles, parameters.deltaTime);
        initial.UpdateSharedState(state, time, parameters.deltaTime);
        // Half of the store again, started after the first half.
        particles.array_resize(kParticles / 2);
        // Shrinks to 32 and grows back to 64, so the starts below begin at index 32 while
        // particles 0 to 31 keep their values.
        particles.array_resize(kParticles);
        initial.Start(readOnly, state, particles, matrix, kParticles / 2, time);
        shape.Start(readOnly, state, particles, matrix, kParticles / 2, time);
        CheckStarted(particles);
        later.Run(readOnly, state, particles, parameters.deltaTime);
        // The index stays put after a kill, because the slot may now hold another particle that
        // has to be tested too. The loop ends because KillParticle lowers count. A NaN threshold
        // makes the comparison false and kills nothing.
        size_t count = particles.array_size();
        for (size_t i = 0; i < count;)
        {
            if (particles.lifetime[i] < parameters.times[0])
                KillParticle(readOnly, state, particles, i, count);
            else
                ++i;
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Both run for each input, ahead of any object being created, so they have to tolerate
    // repeated calls.
    StartQuietObjectModel();
    StartFuzzManagers();

    FuzzInputBlocks blocks(data, size, kBlockSize);
    MinMaxCurve curve;
    MinMaxGradient gradient;
    InitialModule initial;
    EmissionModule emission;
    ShapeModule shape;
    StreamedBinaryRead<false> transfer;
    CachedReader& reader = transfer.GetCachedReader();
    reader.InitRead(blocks.GetSource(), 0, size);
    transfer.Transfer(curve, "curve");
    transfer.Transfer(gradient, "gradient");
    transfer.Transfer(initial, "InitialModule");
    transfer.Transfer(emission, "EmissionModule");
    transfer.Transfer(shape, "ShapeModule");
    LaterModules later;
    later.Transfer(transfer);
    // The reader's position can lie past a short input. With 100 bytes and a position of 128, end
    // becomes 100 and the subtraction below gives 0 instead of wrapping to a huge size.
    const size_t end = std::min(reader.End(), size);

    ParticleModuleFuzzParameters parameters = {};
    // Copies what is left, up to the size of the struct, whose other fields stay zero. A byte copy
    // also works when this offset is not aligned for floats.
    std::memcpy(&parameters, data + end, std::min(size - end, sizeof(parameters)));

    EvaluateValues(curve, gradient, parameters);

    ParticleSystemReadOnlyState readOnly;
    readOnly.lengthInSec = parameters.lengthInSec;
    readOnly.randomSeed = parameters.seed;
    readOnly.moveWithTransform = (parameters.flags & 1) != 0;
    // The length of the cycle comes straight from the input, so it is checked before the counting
    // and the modules' steps use it.
    readOnly.CheckConsistency();
    initial.CheckConsistency();
    emission.CheckConsistency();
    shape.CheckConsistency();
    later.CheckConsistency();
    CountEmissions(emission, readOnly, parameters);

    // A stored reference names nothing here: the shape gets the input's mesh or none.
    Mesh* mesh = (parameters.flags & 8) != 0 ? MakeMesh(parameters) : nullptr;
    // Set before the shape awakes, so that it starts from this mesh instead of the reference read
    // from the input.
    shape.GetMeshShape().mesh = mesh;
    Vektu::GameObject& owner = CreateGameObject("Particles", "Transform", nullptr);
    initial.AwakeFromLoad(readOnly);
    shape.AwakeFromLoad(&owner, readOnly);
    StartParticles(initial, shape, later, readOnly, parameters);
    if (mesh != nullptr)
    {
        // The shape is told of the change, then its mesh is destroyed and the whole run repeated:
        // starting particles now must not touch anything kept from the old geometry.
        shape.DidModifyMeshData();
        DestroySingleObject(mesh);
        StartParticles(initial, shape, later, readOnly, parameters);
    }
    // Removes the owner with its transform, so objects do not pile up over the many inputs of one
    // process.
    DestroyObjectHighLevel(&owner, true);
    return 0;
}
