// The state packer over 512 transforms (position, rotation, scale: ten floats each), every value
// moved beyond its maxDelta, packed and unpacked as deltas against each transform's record of
// its last state, beside memcpy moving the same 20 KiB of floats into and out of a buffer.
// - BM_DeltaPack_*: writing the states (counter bits: what the packer wrote, 33 per float).
// - BM_DeltaUnpack_*: reading them back.
// Items are floats.

#include "Runtime/Network/BitStreamPacker.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>

namespace
{
const int kTransforms = 512;
// Three for position, four for rotation and three for scale. It only feeds the item counts, so it
// has to be changed by hand along with the members of Transform.
const int kFloats = 10;

struct Transform
{
    Vector3f position;
    Quaternionf rotation;
    Vector3f scale;

    // Serves both directions: the packer's last constructor argument decides whether the fields
    // are written (false) or read (true). The order of the fields is the stream's layout, so both
    // sides share it through this one method.
    void Serialize(BitstreamPacker& packer)
    {
        packer.Serialize(position, 1e-5F);
        packer.Serialize(rotation, 1e-4F);
        packer.Serialize(scale, 1e-5F);
    }
};

// Index 3 moved by 0.01 gives position (3.01, 6.01, -2.99). Even at the largest coordinate, about
// 1022, neighbouring floats lie some 0.00006 apart, so a move of 0.01 survives rounding and stays
// far above the 1e-5 limit.
Transform Placed(int index, float moved)
{
    const float f = static_cast<float>(index);
    Transform transform;
    transform.position = Vector3f(f + moved, 2 * f + moved, -f + moved);
    transform.rotation = Quaternionf(0.1F + moved, 0.2F + moved, 0.3F + moved, 0.9F + moved);
    transform.scale = Vector3f(1 + moved, 1 + moved, 1 + moved);
    return transform;
}

// Each transform's record of its last state, and its state now, moved by 0.01 in every value.
struct Scene
{
    Scene()
        : last(kTransforms)
        , next(kTransforms)
    {
        for (int i = 0; i < kTransforms; ++i)
        {
            // The written bits are thrown away; this pass is run for the record that the packer
            // leaves in last. It gets no earlier record, hence the null pointer and zero size.
            NetKit::BitStream stream;
            BitstreamPacker packer(stream, &last[static_cast<size_t>(i)], nullptr, 0, false);
            Transform before = Placed(i, 0);
            before.Serialize(packer);
            moved.push_back(Placed(i, 0.01F));
            // Takes the allocation for a record of the same size out of the timed loop.
            next[static_cast<size_t>(i)].reserve(last[static_cast<size_t>(i)].size());
        }
    }

    // Packs against last but never replaces it with next, so repeated calls meet the same
    // differences and do the same work. Swapping the records would leave nothing changed from the
    // second pass on.
    void Pack(NetKit::BitStream& stream)
    {
        stream.Reset();
        for (size_t i = 0; i < moved.size(); ++i)
        {
            BitstreamPacker packer(stream, &next[i], last[i].data(),
                                   static_cast<int>(last[i].size()), false);
            moved[i].Serialize(packer);
        }
    }

    std::vector<StateRecord> last;
    std::vector<StateRecord> next;
    std::vector<Transform> moved;
};

void BM_DeltaPack_Ours(benchmark::State& state)
{
    Scene scene;
    NetKit::BitStream stream;
    for (auto _ : state)
    {
        scene.Pack(stream);
        benchmark::DoNotOptimize(stream.GetData());
        benchmark::ClobberMemory();
    }
    // Pack resets the stream first, so this is the size of one pass: 512 transforms of 10 floats
    // at 33 bits make 168,960 bits.
    state.counters["bits"] = stream.GetNumberOfBitsUsed();
    state.SetItemsProcessed(state.iterations() * kTransforms * kFloats);
}
BENCHMARK(BM_DeltaPack_Ours);

void BM_DeltaUnpack_Ours(benchmark::State& state)
{
    Scene scene;
    NetKit::BitStream stream;
    scene.Pack(stream);
    std::vector<Transform> received(kTransforms);
    for (auto _ : state)
    {
        // The stream is packed once before timing; rewinding lets each pass read the same bits
        // from the start.
        stream.ResetReadPointer();
        for (size_t i = 0; i < received.size(); ++i)
        {
            // Reading needs the same last records that Pack compared against, since the stream
            // holds deltas to them.
            BitstreamPacker packer(stream, &scene.next[i], scene.last[i].data(),
                                   static_cast<int>(scene.last[i].size()), true);
            received[i].Serialize(packer);
        }
        benchmark::DoNotOptimize(received.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kTransforms * kFloats);
}
BENCHMARK(BM_DeltaUnpack_Ours);

void BM_DeltaPack_Memcpy(benchmark::State& state)
{
    Scene scene;
    std::vector<uint8_t> buffer(kTransforms * sizeof(Transform));
    for (auto _ : state)
    {
        // Copies one transform at a time, to match the packer's loop over the transforms.
        for (size_t i = 0; i < scene.moved.size(); ++i)
            std::memcpy(buffer.data() + i * sizeof(Transform), &scene.moved[i], sizeof(Transform));
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kTransforms * kFloats);
}
BENCHMARK(BM_DeltaPack_Memcpy);

void BM_DeltaUnpack_Memcpy(benchmark::State& state)
{
    Scene scene;
    std::vector<uint8_t> buffer(kTransforms * sizeof(Transform));
    // The buffer and the moved array both hold kTransforms elements, so one copy of the buffer's
    // size fills it exactly.
    std::memcpy(buffer.data(), scene.moved.data(), buffer.size());
    std::vector<Transform> received(kTransforms);
    for (auto _ : state)
    {
        for (size_t i = 0; i < received.size(); ++i)
            std::memcpy(&received[i], buffer.data() + i * sizeof(Transform), sizeof(Transform));
        benchmark::DoNotOptimize(received.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kTransforms * kFloats);
}
BENCHMARK(BM_DeltaUnpack_Memcpy);
} // namespace

// The benchmark library's own main is enough, as nothing here creates engine objects.
BENCHMARK_MAIN();
