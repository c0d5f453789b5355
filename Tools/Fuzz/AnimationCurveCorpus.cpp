/*
 * Builds a fixed set of animation curves and writes each set to a file of its own as fuzzer input.
 * MakeTriple makes a float, a vector and a quaternion curve over the same key times, and Write
 * stores the three followed by a raw parameter block. The table in main pairs key times, slope and
 * wrap modes with one of two parameter blocks, so a new seed is a new row there.
 */
#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Tools/Fuzz/AnimationCurveFuzzInput.h"

#include <fstream>
#include <limits>
#include <string>
#include <vector>

// Writes the seed corpus of the animation curve fuzzer into the folder given as the argument:
// curve triples stored by the write transfer (smooth, stepped, looping, ping-pong, keys sharing
// a time, single keys, none), each followed by evaluation times and edit arguments.
namespace
{
// Used as an outgoing slope, it marks a stepped key.
const float kInfinity = std::numeric_limits<float>::infinity();

struct Triple
{
    AnimationCurveTpl<float> floats;
    AnimationCurveTpl<Vector3f> vectors;
    AnimationCurveTpl<Quaternionf> rotations;
};

template <class T>
KeyframeTpl<T> Key(float time, const T& value, const T& inSlope, const T& outSlope)
{
    KeyframeTpl<T> key(time, value);
    key.inSlope = inSlope;
    key.outSlope = outSlope;
    return key;
}

// Keys at the times, values rising by one a key, slopes of one (or the step slope given).
Triple MakeTriple(const std::vector<float>& times, float outSlope, int preWrapMode,
                  int postWrapMode)
{
    // The keys go straight into the key arrays, which keeps them in the order given, so repeated
    // and falling times stay as they are. Times {0, 0.5, 1, 2} give the floats 0, 1, 2, 3, and the
    // last key's vector is (3, -3, 0.5). No times give three curves without keys.
    Triple triple;
    float value = 0.0F;
    for (float time : times)
    {
        triple.floats.GetKeys().push_back(Key(time, value, 1.0F, outSlope));
        triple.vectors.GetKeys().push_back(Key(time, Vector3f(value, -value, 0.5F),
                                               Vector3f(1, 1, 1), Vector3f(outSlope, 1, outSlope)));
        triple.rotations.GetKeys().push_back(Key(time, Quaternionf(0, value, 0, 1),
                                                 Quaternionf(0, 1, 0, 0),
                                                 Quaternionf(0, outSlope, 0, 0)));
        value += 1.0F;
    }
    triple.floats.SetPreInfinity(preWrapMode);
    triple.floats.SetPostInfinity(postWrapMode);
    triple.vectors.SetPreInfinity(preWrapMode);
    triple.rotations.SetPostInfinity(postWrapMode);
    return triple;
}

// The order floats, vectors, rotations, parameters is the file format, and whatever reads the
// seeds has to follow it.
void Write(const std::string& path, Triple& triple, const AnimationCurveFuzzParameters& parameters)
{
    dynamic_array<unsigned char> bytes;
    MemoryCacheWriter store(bytes);
    StreamedBinaryWrite<false> transfer;
    transfer.Init(0, kBuildNoTargetPlatform);
    transfer.GetCachedWriter().InitWrite(store);
    transfer.Transfer(triple.floats, "floats");
    transfer.Transfer(triple.vectors, "vectors");
    transfer.Transfer(triple.rotations, "rotations");
    // Has to come before bytes is read, since the cached writer may still hold the end of the
    // data.
    transfer.GetCachedWriter().CompleteWriting();
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // The struct is copied as it lies in memory, so a change to its fields or their order changes
    // the seeds, which then have to be written again.
    out.write(reinterpret_cast<const char*>(&parameters), sizeof(parameters));
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const std::string folder = argv[1];
    // Its first four values lie on or near the key times of the seeds, which run from 0 to 2.
    const AnimationCurveFuzzParameters nearby = {
        {0.25F, 1.5F, -0.75F, 3.0F}, 10, 20, 30.0F, 30, 0.0F, 1, 0.5F};
    // Its first four values reach from -2 to 100, far outside the keys, so a wrapped curve is
    // taken through many repeats.
    const AnimationCurveFuzzParameters looping = {
        {1.25F, -2.0F, 0.5F, 100.0F}, -10, 90, 60.0F, 61, 1.0F, -1, 0.0F};
    struct Seed
    {
        const char* name;
        std::vector<float> times;
        float outSlope;
        int preWrapMode;
        int postWrapMode;
        // A reference to one of the two blocks above, which therefore have to outlive the table.
        const AnimationCurveFuzzParameters& parameters;
    };
    // The last rows are the edge cases: three keys at one time, one key, none, and times that are
    // not sorted.
    const Seed seeds[] = {
        {"smooth", {0.0F, 0.5F, 1.0F, 2.0F}, 1.0F, kWrapClampForever, kWrapClampForever, nearby},
        {"looping", {0.0F, 0.25F, 1.0F}, 1.0F, kWrapLoop, kWrapLoop, looping},
        {"ping-pong", {0.0F, 1.0F}, 0.0F, kWrapPingPong, kWrapPingPong, nearby},
        {"stepped", {0.0F, 0.5F, 1.0F}, kInfinity, kWrapLoop, kWrapClampForever, looping},
        {"shared time", {1.0F, 1.0F, 1.0F}, 1.0F, kWrapLoop, kWrapPingPong, nearby},
        {"single key", {2.0F}, 1.0F, kWrapLoop, kWrapLoop, looping},
        {"no keys", {}, 1.0F, kWrapClampForever, kWrapClampForever, nearby},
        {"out of order", {1.0F, 0.0F, 0.5F}, 1.0F, kWrapLoop, kWrapLoop, nearby},
    };
    for (const Seed& seed : seeds)
    {
        Triple triple = MakeTriple(seed.times, seed.outSlope, seed.preWrapMode, seed.postWrapMode);
        Write(folder + "/" + seed.name, triple, seed.parameters);
    }
    return 0;
}
