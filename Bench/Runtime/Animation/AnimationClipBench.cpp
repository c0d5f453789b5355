// An animation clip's read transfer beside plain code, for a clip of 30 bones, each with a
// rotation and a position curve of 31 keys over one second:
// - BM_ReadClip30Bones_*: reading the plain clip's stored form, as a bundle load does: from a file
//   held in memory in the serialized file's memory blocks (the clip fits one block). The plain
//   side walks the same bytes into plain records with the same checks (every count must fit in
//   the bytes left, every key's time must be finite), one copy per key array and path, as the
//   clip's read must; a single memcpy of the whole file would skip that work. Before timing, both
//   sides must read the same keys, wrap codes and paths. Bytes are the stored bytes.
// - BM_DecompressClip30Bones_*: reading the compressed clip's file form, its rotation curves
//   decompressed into keys, beside a memcpy of the plain stored bytes. Bytes are the plain
//   stored bytes.
// Both read into a clip (or records) kept over the iterations, whose curves each read replaces.

#include "Bench/Support/BenchmarkMain.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Misc/ObjectModelInitialization.h"
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferUtility.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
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

// The stored curve as plain records: keys are copied as stored.
struct PlainRotationKey
{
    float time;
    float value[4];
    float inSlope[4];
    float outSlope[4];
};
struct PlainPositionKey
{
    float time;
    float value[3];
    float inSlope[3];
    float outSlope[3];
};
static_assert(sizeof(PlainRotationKey) == sizeof(KeyframeTpl<Quaternionf>) &&
              sizeof(PlainPositionKey) == sizeof(KeyframeTpl<Vector3f>));

template <class Key>
struct PlainCurve
{
    std::vector<Key> keys;
    int32_t preInfinity = 0;
    int32_t postInfinity = 0;
    std::string path;
};

struct PlainClip
{
    std::string name;
    std::vector<PlainCurve<PlainRotationKey>> rotations;
    std::vector<PlainCurve<PlainPositionKey>> positions;
    float sampleRate = 0.0F;
    int32_t wrapMode = 0;
    float bounds[6] = {};
};

// A cursor over the stored bytes: a count that does not fit in the bytes left, or a read past
// the end, fails the read.
class PlainReader
{
public:
    PlainReader(const unsigned char* bytes, size_t size)
        : m_Begin(bytes)
        , m_At(bytes)
        , m_End(bytes + size)
    {
    }

    bool Failed() const { return m_Failed; }
    bool AtEnd() const { return m_At == m_End; }

    void Read(void* data, size_t size)
    {
        if (size > Left())
        {
            m_Failed = true;
            return;
        }
        std::memcpy(data, m_At, size);
        m_At += size;
    }
    template <class T>
    T Scalar()
    {
        T value{};
        Read(&value, sizeof(T));
        return value;
    }
    size_t Count(size_t elementSize)
    {
        const int32_t count = Scalar<int32_t>();
        if (count >= 0 && size_t(count) * elementSize <= Left())
            return size_t(count);
        m_Failed = true;
        return 0;
    }
    void Align()
    {
        const size_t aligned = (Offset() + 3) & ~size_t(3);
        if (aligned > size_t(m_End - m_Begin))
            m_Failed = true;
        else
            m_At = m_Begin + aligned;
    }

    void ReadString(std::string& text)
    {
        text.resize(Count(1));
        Read(text.data(), text.size());
        Align();
    }
    template <class Key>
    void ReadCurves(std::vector<PlainCurve<Key>>& curves)
    {
        curves.resize(Count(1));
        for (PlainCurve<Key>& curve : curves)
        {
            curve.keys.resize(Count(sizeof(Key)));
            Read(curve.keys.data(), curve.keys.size() * sizeof(Key));
            DropKeysWithoutFiniteTime(curve.keys);
            curve.preInfinity = Scalar<int32_t>();
            curve.postInfinity = Scalar<int32_t>();
            ReadString(curve.path);
        }
    }

private:
    // As the clip's read does: a key whose time is not finite has no place in a curve.
    template <class Key>
    static void DropKeysWithoutFiniteTime(std::vector<Key>& keys)
    {
        keys.erase(std::remove_if(keys.begin(), keys.end(),
                                  [](const Key& key) { return !std::isfinite(key.time); }),
                   keys.end());
    }

    size_t Left() const { return size_t(m_End - m_At); }
    size_t Offset() const { return size_t(m_At - m_Begin); }

    const unsigned char* m_Begin;
    const unsigned char* m_At;
    const unsigned char* m_End;
    bool m_Failed = false;
};

// The plain clip's stored fields in stored order; the empty arrays must stay empty.
bool ReadPlain(PlainClip& clip, const FileInMemory& file)
{
    PlainReader reader(file.blocks[0], file.bytes.size());
    reader.ReadString(clip.name);
    const bool compressed = reader.Scalar<uint8_t>() != 0;
    reader.Align();
    reader.ReadCurves(clip.rotations);
    const size_t compressedCurves = reader.Count(1);
    reader.ReadCurves(clip.positions);
    const size_t scaleCurves = reader.Count(1);
    const size_t floatCurves = reader.Count(1);
    clip.sampleRate = reader.Scalar<float>();
    clip.wrapMode = reader.Scalar<int32_t>();
    reader.Read(clip.bounds, sizeof(clip.bounds));
    const size_t events = reader.Count(1);
    return !reader.Failed() && reader.AtEnd() && !compressed &&
           compressedCurves + scaleCurves + floatCurves + events == 0;
}

template <class Records, class Key>
bool SameCurves(const Records& records, const std::vector<PlainCurve<Key>>& plain)
{
    if (records.size() != plain.size())
        return false;
    for (size_t i = 0; i < plain.size(); ++i)
    {
        const auto& curve = records[i].curve;
        if (records[i].path != plain[i].path ||
            curve.GetInternalPreInfinity() != plain[i].preInfinity ||
            curve.GetInternalPostInfinity() != plain[i].postInfinity ||
            size_t(curve.GetKeyCount()) != plain[i].keys.size() ||
            std::memcmp(curve.GetKeys().data(), plain[i].keys.data(),
                        plain[i].keys.size() * sizeof(Key)) != 0)
            return false;
    }
    return true;
}

bool SidesAgree(FileInMemory& file)
{
    AnimationClip* clip = NewClip();
    ReadInto(*clip, file);
    PlainClip plain;
    const bool agree = ReadPlain(plain, file) && plain.name == clip->GetName() &&
                       plain.sampleRate == clip->GetSampleRate() &&
                       plain.wrapMode == clip->GetWrapMode() &&
                       SameCurves(clip->GetRotationCurves(), plain.rotations) &&
                       SameCurves(clip->GetPositionCurves(), plain.positions);
    DestroySingleObject(clip);
    return agree;
}

void ReadPlainClip(benchmark::State& state)
{
    FileInMemory file(StoredBytes(false));
    if (!SidesAgree(file))
    {
        state.SkipWithError("the clip and the plain records read differently");
        return;
    }
    PlainClip target;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(ReadPlain(target, file));
        benchmark::DoNotOptimize(target.rotations.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.bytes.size()));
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

void BM_ReadClip30Bones_Plain(benchmark::State& state)
{
    ReadPlainClip(state);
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
BENCHMARK(BM_ReadClip30Bones_Plain)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecompressClip30Bones_Clip)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecompressClip30Bones_Memcpy)->Unit(benchmark::kMicrosecond);

VEKTU_BENCHMARK_MAIN()
