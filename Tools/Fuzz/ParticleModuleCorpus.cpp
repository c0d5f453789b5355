/*
 * Fills plain record objects in memory, stores each set through the binary write transfer and
 * appends the raw bytes of a parameter struct, giving one file per set. The order of the transfers
 * is the file format: the fuzzer reads the records back in the same sequence and takes its
 * parameters from wherever the reading stopped. Sets start from default-constructed modules, and
 * main changes just the fields a seed is about. The box borrows the curve built for the cone, so
 * the cone has to be set up first.
 */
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
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Tools/Fuzz/ParticleModuleFuzzInput.h"

#include <fstream>
#include <limits>
#include <string>

// Writes the seed corpus of the particle module fuzzer into the folder given as the argument: a
// curve, a gradient and the thirteen modules stored by the write transfer (defaults; a cone with
// bursts and curves between two curves, moved, limited and coloured over the age; a box emitting
// by distance with the by-speed modules and a single-row sheet; a mesh placed on triangles and on
// edges of a strip), each followed by the run's parameters.
namespace
{
// One value for each stored record, in the order Write transfers them. A member that main leaves
// alone is stored with its constructor's defaults.
struct Records
{
    MinMaxCurve curve;
    MinMaxGradient gradient;
    InitialModule initial;
    EmissionModule emission;
    ShapeModule shape;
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
};

// Replaces the keys by three at times 0, middle and 1 with values 0.5, 1.5 and 0.5, since i % 2
// gives 0, 1, 0. The middle has to lie between 0 and 1 to keep the key times ascending.
void SetKeys(AnimationCurveTpl<float>& curve, float middle, float outSlope)
{
    curve.GetKeys().resize_uninitialized(0);
    const float times[3] = {0.0F, middle, 1.0F};
    for (int i = 0; i < 3; ++i)
    {
        KeyframeTpl<float> key(times[i], static_cast<float>(i % 2) + 0.5F);
        key.inSlope = 1.0F;
        key.outSlope = outSlope;
        curve.GetKeys().push_back(key);
    }
    // The keys were edited in place through GetKeys, so whatever the curve cached from its former
    // keys has to be dropped here.
    curve.InvalidateCache();
}

// Stores the records into a memory buffer, then writes that buffer and the parameters to the path,
// replacing a file already there.
void Write(const std::string& path, Records& records,
           const ParticleModuleFuzzParameters& parameters)
{
    dynamic_array<unsigned char> bytes;
    MemoryCacheWriter store(bytes);
    StreamedBinaryWrite<false> transfer;
    transfer.Init(0, kBuildNoTargetPlatform);
    transfer.GetCachedWriter().InitWrite(store);
    // Keep this sequence in step with the fuzzer, which reads curve, gradient, initial, emission
    // and shape, then the later modules from velocity to uv. A swapped pair would make it read one
    // record's bytes as another's.
    transfer.Transfer(records.curve, "curve");
    transfer.Transfer(records.gradient, "gradient");
    transfer.Transfer(records.initial, "InitialModule");
    transfer.Transfer(records.emission, "EmissionModule");
    transfer.Transfer(records.shape, "ShapeModule");
    transfer.Transfer(records.velocity, "VelocityModule");
    transfer.Transfer(records.force, "ForceModule");
    transfer.Transfer(records.clampVelocity, "ClampVelocityModule");
    transfer.Transfer(records.color, "ColorModule");
    transfer.Transfer(records.colorBySpeed, "ColorBySpeedModule");
    transfer.Transfer(records.size, "SizeModule");
    transfer.Transfer(records.sizeBySpeed, "SizeBySpeedModule");
    transfer.Transfer(records.rotation, "RotationModule");
    transfer.Transfer(records.rotationBySpeed, "RotationBySpeedModule");
    transfer.Transfer(records.uv, "UVModule");
    // Finishes the cached writer before the size of bytes is taken, as data still held in its
    // cache would be missing from the file.
    transfer.GetCachedWriter().CompleteWriting();
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // The struct goes out in its memory layout, 120 bytes without padding, and the fuzzer copies
    // it back the same way. A changed field therefore makes existing seeds mean something else.
    out.write(reinterpret_cast<const char*>(&parameters), sizeof(parameters));
}

// The run shared by the seeds, which differ in their flags alone. Fields not set here stay zero
// through the empty initializer.
ParticleModuleFuzzParameters Parameters(uint8_t flags)
{
    ParticleModuleFuzzParameters parameters = {};
    // The fuzzer also uses neighbouring times as intervals, so 4.9 to 0.1 gives one that ends
    // before it starts, as when the cycle of 5 seconds wraps.
    const float times[4] = {0.25F, 4.9F, 0.1F, 2.0F};
    std::copy(times, times + 4, parameters.times);
    parameters.fractions[0] = 0.3F;
    parameters.fractions[1] = 0.9F;
    parameters.lengthInSec = 5.0F;
    parameters.deltaTime = 0.02F;
    parameters.position[1] = 1.0F;
    parameters.angle = 0.5F;
    parameters.emitterVelocity[0] = 3.0F;
    parameters.seed = 17;
    parameters.flags = flags;
    // Two triangles sharing the edge 1-2. Read as a strip, just the first four indices 0, 1, 2, 2
    // count, and the strip's second triangle is degenerate.
    const uint8_t indices[6] = {0, 1, 2, 2, 1, 3};
    std::copy(indices, indices + 6, parameters.meshIndices);
    const float vertices[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0.5F}};
    for (int i = 0; i < 4; ++i)
        std::copy(vertices[i], vertices[i] + 3, parameters.meshVertices[i]);
    return parameters;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const std::string folder = argv[1];

    Records defaults;
    Write(folder + "/defaults", defaults, Parameters(1));

    Records cone;
    cone.curve.minMaxState = kMinMaxRandomBetweenCurves;
    SetKeys(cone.curve.maxCurve, 0.3F, 1.0F);
    // The middle keys differ, 0.3 against 0.6, so the two curves change segment at different
    // times. The infinite slope puts a non-finite value into the stored keys.
    SetKeys(cone.curve.minCurve, 0.6F, std::numeric_limits<float>::infinity());
    // Comes after both key sets are filled, because the optimized form is derived from them, and
    // before the modules below are given the curve.
    cone.curve.BuildOptimizedCurve();
    cone.gradient.minMaxState = kMinMaxRandomBetweenGradients;
    cone.gradient.minGradient.m_Key[0] = ColorRGBA32(255, 0, 0, 128);
    cone.initial.GetLifeTimeCurve() = cone.curve;
    cone.initial.GetColor() = cone.gradient;
    cone.initial.SetGravityModifier(1.0F);
    ParticleSystemEmissionData& bursts = cone.emission.GetEmissionData();
    // Three bursts, the last at 4.95, within the final 0.05 seconds of the 5-second cycle that
    // Parameters sets.
    bursts.burstCount = 3;
    bursts.burstTime[1] = 2.0F;
    bursts.burstTime[2] = 4.95F;
    bursts.rate.scalar = 40.0F;
    cone.velocity.GetX() = cone.curve;
    cone.force.SetRandomizePerFrame(true);
    cone.force.SetInWorldSpace(true);
    cone.clampVelocity.GetMagnitude() = cone.curve;
    cone.clampVelocity.SetDampen(0.5F);
    cone.color.GetGradient() = cone.gradient;
    cone.size.GetCurve() = cone.curve;
    cone.rotation.GetCurve() = cone.curve;
    cone.uv.SetTiles(4, 4);
    cone.uv.GetFrameOverTime() = cone.curve;
    // Flags 2 | 4 keep axes of rotation and emit accumulators in the store. Bit 0 is clear, so the
    // system does not move with its transform.
    Write(folder + "/cone", cone, Parameters(2 | 4));

    Records box;
    box.shape.SetType(ShapeModule::kBox);
    box.shape.SetRandomDirection(true);
    box.emission.GetEmissionData().type = ParticleSystemEmissionData::kEmissionTypeDistance;
    box.gradient.minMaxState = kMinMaxRandomBetweenColors;
    box.gradient.minColor = ColorRGBA32(0, 0, 0, 0);
    box.clampVelocity.SetSeparateAxis(true);
    // Equal ends, which the fuzzer expects its consistency check to move apart. Floats near 20000
    // are about 0.002 apart, so adding less than half of that would round back to the same value.
    box.colorBySpeed.SetRange(Vector2f(20000.0F, 20000.0F));
    box.colorBySpeed.GetGradient() = box.gradient;
    box.sizeBySpeed.SetRange(Vector2f(0.0F, 3.0F));
    box.sizeBySpeed.GetCurve() = cone.curve;
    box.rotationBySpeed.SetRange(Vector2f(2.0F, 2.0F));
    box.uv.SetTiles(8, 2);
    box.uv.SetAnimationType(UVModule::kSingleRow);
    box.uv.SetCycles(3.0F);
    Write(folder + "/box", box, Parameters(0));

    Records triangles;
    triangles.shape.SetType(ShapeModule::kMesh);
    triangles.shape.GetMeshShape().placementMode = ShapeModule::kTriangle;
    // Bit 3, the 8, is what hands the shape a mesh; without it a mesh shape would run with none.
    Write(folder + "/mesh triangles", triangles, Parameters(1 | 2 | 8));

    Records edges;
    edges.shape.SetType(ShapeModule::kMesh);
    edges.shape.GetMeshShape().placementMode = ShapeModule::kEdge;
    Write(folder + "/mesh strip edges", edges, Parameters(8 | 16));
    return 0;
}
