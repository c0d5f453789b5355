// An animation clip's read transfer beside a memcpy of the same stored bytes, for a clip of 30
// bones, each with a rotation and a position curve of 31 keys over one second:
// - BM_ReadClip30Bones_*: reading the plain clip's stored form into a clip, as a bundle load
//   does: from a file held in memory in the serialized file's memory blocks. Bytes are the stored
//   bytes.
// - BM_DecompressClip30Bones_*: reading the compressed clip's file form, its rotation curves
//   decompressed into keys, beside a memcpy of the plain stored bytes. Bytes are the plain
//   stored bytes.
// Both read into a clip kept over the iterations, whose curves each read replaces.

#include "Bench/Support/BenchmarkMain.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Misc/ObjectModelInitialization.h"
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferUtility.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{
const int kBoneCount = 30;
const int kKeyCount = 31;
const float kTwoPi = 6.2831853F;

AnimationClip* NewClip()
{
    static const bool started = []
    {
        InitializeObjectModelClasses();
        InitializeObjectModelHandlers();
        return true;
    }();
    (void)started;
    return static_cast<AnimationClip*>(
        Object::Produce(ClassID(AnimationClip), 0, kMemBaseObject, kCreateOnMainThread));
}

// Bone b swings about its own axis by a fraction of a turn and moves along a sine.
AnimationClip* MakeBenchClip(bool compressed)
{
    AnimationClip* clip = NewClip();
    clip->SetName("Walk");
    clip->SetCompressed(compressed);
    std::string path = "Root";
    for (int bone = 0; bone < kBoneCount; ++bone)
    {
        path += "/Bone" + std::to_string(bone);
        const Vector3f axis = Normalize(Vector3f(1.0F, float(bone % 3), float(bone % 5)));
        AnimationClip::QuaternionCurve rotation;
        AnimationClip::Vector3Curve position;
        rotation.path = position.path = path;
        for (int i = 0; i < kKeyCount; ++i)
        {
            const float t = static_cast<float>(i) / (kKeyCount - 1);
            const float half = 0.25F * std::sin(kTwoPi * t);
            const float rate = 0.25F * kTwoPi * std::cos(kTwoPi * t);
            const Vector3f s = axis * std::sin(half);
            KeyframeTpl<Quaternionf> turn(t, Quaternionf(s.x, s.y, s.z, std::cos(half)));
            const Vector3f ds = axis * (std::cos(half) * rate);
            turn.inSlope = turn.outSlope = Quaternionf(ds.x, ds.y, ds.z, -std::sin(half) * rate);
            rotation.curve.GetKeys().push_back(turn);
            KeyframeTpl<Vector3f> move(t, Vector3f(0.0F, 0.1F * std::sin(kTwoPi * t), 0.5F));
            move.inSlope = move.outSlope = Vector3f(0.0F, 0.1F * kTwoPi * std::cos(kTwoPi * t), 0);
            position.curve.GetKeys().push_back(move);
        }
        clip->GetRotationCurves().push_back(rotation);
        clip->GetPositionCurves().push_back(position);
    }
    clip->ClipWasModified();
    return clip;
}

dynamic_array<unsigned char> StoredBytes(bool compressed)
{
    AnimationClip* clip = MakeBenchClip(compressed);
    dynamic_array<unsigned char> bytes;
    WriteObjectToVector(*clip, &bytes, kTransferFileForm);
    DestroySingleObject(clip);
    return bytes;
}

// The stored bytes as a loaded file holds them, in blocks of the serialized file's size.
struct FileInMemory
{
    explicit FileInMemory(dynamic_array<unsigned char> stored)
        : bytes(std::move(stored))
    {
        for (size_t at = 0; at < bytes.size(); at += SerializedFile::kMemoryBlockSize)
            blocks.push_back(bytes.data() + at);
    }
    dynamic_array<unsigned char> bytes;
    std::vector<unsigned char*> blocks;
};

void ReadInto(AnimationClip& clip, FileInMemory& file)
{
    MemoryCacherReadBlocks source(file.blocks.data(), file.bytes.size(),
                                  SerializedFile::kMemoryBlockSize);
    StreamedBinaryRead<false> transfer(kTransferFileForm);
    transfer.GetCachedReader().InitRead(source, 0, file.bytes.size());
    clip.VirtualRedirectTransfer(transfer);
    transfer.GetCachedReader().End();
}

void ReadClip(benchmark::State& state, bool compressed)
{
    FileInMemory file(StoredBytes(compressed));
    AnimationClip* target = NewClip();
    for (auto _ : state)
    {
        ReadInto(*target, file);
        benchmark::DoNotOptimize(target->GetRotationCurves().data());
        benchmark::ClobberMemory();
    }
    if (target->GetRotationCurves().size() != size_t(kBoneCount) ||
        target->GetRotationCurves().back().curve.GetKeyCount() != kKeyCount)
        state.SkipWithError("the clip read back does not hold every bone's keys");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(StoredBytes(false).size()));
    DestroySingleObject(target);
}

void CopyPlainBytes(benchmark::State& state)
{
    const dynamic_array<unsigned char> from = StoredBytes(false);
    std::vector<unsigned char> to(from.size());
    for (auto _ : state)
    {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(from.size()));
}

void BM_ReadClip30Bones_Clip(benchmark::State& state)
{
    ReadClip(state, false);
}

void BM_ReadClip30Bones_Memcpy(benchmark::State& state)
{
    CopyPlainBytes(state);
}

void BM_DecompressClip30Bones_Clip(benchmark::State& state)
{
    ReadClip(state, true);
}

void BM_DecompressClip30Bones_Memcpy(benchmark::State& state)
{
    CopyPlainBytes(state);
}
} // namespace

BENCHMARK(BM_ReadClip30Bones_Clip)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadClip30Bones_Memcpy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecompressClip30Bones_Clip)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecompressClip30Bones_Memcpy)->Unit(benchmark::kMicrosecond);

VEKTU_BENCHMARK_MAIN()
