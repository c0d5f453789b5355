#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"
#include "Runtime/Serialize/SerializedFileMetadata.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tools/Fuzz/FuzzInputBlocks.h"
#include "Tools/Fuzz/FuzzObjectModel.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

// One input is the bytes of one serialized file. Every animation clip of a file that opens is read
// through the clip's own read transfer, as from a downloaded bundle (a compressed clip's rotation
// curves decompressed, those whose packed data does not hold together dropped), awoken and used
// the way the animation states use a clip: its range, every curve evaluated at and beyond its
// ends, copies (which must keep every key exactly), cuts by frames with and without a loop frame
// (the whole-clip markers among them), continuity, and a write of its stored form, which read
// back must give the same curves with the same key counts. Nothing may read or write outside a
// curve's keys or a packed vector, or hang. The clip's code is built here, instrumented; the rest
// of the engine comes from the player's build as one shared library.

namespace
{
const size_t kBlockSize = 256;
const float kInfinity = std::numeric_limits<float>::infinity();

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

AnimationClip* NewClip()
{
    return static_cast<AnimationClip*>(
        Object::Produce(ClassID(AnimationClip), 0, kMemBaseObject, kCreateOnMainThread));
}

template <class Records>
bool AreOrdered(const Records& records)
{
    for (const auto& record : records)
    {
        float previous = -kInfinity;
        for (const auto& key : record.curve.GetKeys())
        {
            if (!(key.time >= previous))
                return false;
            previous = key.time;
        }
    }
    return true;
}

bool IsOrdered(AnimationClip& clip)
{
    float previous = -kInfinity;
    for (const AnimationEvent& event : clip.GetEvents())
    {
        if (!(event.time >= previous))
            return false;
        previous = event.time;
    }
    return AreOrdered(clip.GetRotationCurves()) && AreOrdered(clip.GetPositionCurves()) &&
           AreOrdered(clip.GetScaleCurves()) && AreOrdered(clip.GetFloatCurves());
}

template <class Records>
void EvaluateRecords(const Records& records, const std::pair<float, float>& range)
{
    const float times[] = {std::numeric_limits<float>::quiet_NaN(),
                           kInfinity,
                           -kInfinity,
                           FLT_MAX,
                           -FLT_MAX,
                           0.0F,
                           range.first,
                           range.second,
                           std::nextafter(range.first, -kInfinity),
                           std::nextafter(range.second, kInfinity),
                           range.second + 0.5F * (range.second - range.first),
                           range.first - 1.0F};
    for (const auto& record : records)
    {
        for (float t : times)
        {
            record.curve.EvaluateClamp(t);
            if constexpr (std::is_same_v<std::decay_t<decltype(record.curve)>,
                                         AnimationCurveTpl<float>>)
                record.curve.Evaluate(t);
        }
    }
}

void Evaluate(AnimationClip& clip)
{
    const bool ordered = IsOrdered(clip);
    const std::pair<float, float> range = clip.GetRange();
    if (ordered && !std::isnan(range.first) && !std::isnan(range.second))
        Check(range.first <= range.second);
    EvaluateRecords(clip.GetRotationCurves(), range);
    EvaluateRecords(clip.GetPositionCurves(), range);
    EvaluateRecords(clip.GetScaleCurves(), range);
    EvaluateRecords(clip.GetFloatCurves(), range);
}

// The same curves in the same order with the same paths and key counts; exact keys too when
// asked.
template <class Records>
void CheckSameRecords(const Records& expected, const Records& actual, bool exact)
{
    Check(expected.size() == actual.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        const auto& keys = expected[i].curve.GetKeys();
        const auto& copied = actual[i].curve.GetKeys();
        Check(expected[i].path == actual[i].path);
        Check(keys.size() == copied.size());
        if (exact && !keys.empty())
            Check(std::memcmp(keys.data(), copied.data(), keys.size() * sizeof(keys[0])) == 0);
    }
}

void CheckSameCurves(AnimationClip& expected, AnimationClip& actual, bool exactRotations)
{
    CheckSameRecords(expected.GetRotationCurves(), actual.GetRotationCurves(), exactRotations);
    CheckSameRecords(expected.GetPositionCurves(), actual.GetPositionCurves(), true);
    CheckSameRecords(expected.GetScaleCurves(), actual.GetScaleCurves(), true);
    CheckSameRecords(expected.GetFloatCurves(), actual.GetFloatCurves(), true);
    Check(expected.GetEvents().size() == actual.GetEvents().size());
}

dynamic_array<unsigned char> WriteFileForm(AnimationClip& clip)
{
    dynamic_array<unsigned char> stored;
    MemoryCacheWriter target(stored);
    StreamedBinaryWrite<false> write;
    write.Init(kTransferFileForm, kBuildNoTargetPlatform);
    write.GetCachedWriter().InitWrite(target);
    clip.VirtualRedirectTransfer(write);
    write.GetCachedWriter().CompleteWriting();
    return stored;
}

void ReadFileForm(AnimationClip& clip, const dynamic_array<unsigned char>& stored)
{
    ReadObjectFromVector(&clip, stored, kTransferFileForm);
    clip.AwakeFromLoad(kDidLoadFromDisk);
}

// A memory copy keeps every key; a file keeps every curve and its key count (a compressed
// clip's rotation keys packed).
void CheckCopies(AnimationClip& clip)
{
    AnimationClip* copy = NewClip();
    CopySerialized(clip, *copy);
    CheckSameCurves(clip, *copy, true);
    DestroySingleObject(copy);

    AnimationClip* reread = NewClip();
    ReadFileForm(*reread, WriteFileForm(clip));
    CheckSameCurves(clip, *reread, !clip.IsCompressed());
    DestroySingleObject(reread);
}

// Cuts of copies: the whole clip by its markers and by its range's frames, its middle, and
// one of the range's ends alone, each with and without a loop frame.
void Cut(AnimationClip& clip)
{
    const std::pair<float, float> range = clip.GetRange();
    const float sampleRate = clip.GetSampleRate();
    const int first = TimeToFrame(range.first, sampleRate);
    const int last = TimeToFrame(range.second, sampleRate);
    const int middle = static_cast<int>((int64_t(first) + int64_t(last)) / 2);
    const int cuts[][2] = {
        {INT_MIN, INT_MAX}, {first, last}, {middle, last}, {INT_MIN, middle}, {last, last}};
    for (const auto& cut : cuts)
    {
        for (bool loop : {false, true})
        {
            AnimationClip* copy = NewClip();
            CopySerialized(clip, *copy);
            ClipAnimation(*copy, cut[0], cut[1], loop);
            copy->ClipWasModified();
            Evaluate(*copy);
            DestroySingleObject(copy);
        }
    }
}

void Exercise(AnimationClip& clip)
{
    clip.AwakeFromLoad(kDidLoadFromDisk);
    Evaluate(clip);
    CheckCopies(clip);
    Cut(clip);
    clip.EnsureQuaternionContinuity();
    Evaluate(clip);
    WriteFileForm(clip);
}

void ReadClips(CacheReaderBase& source, const SerializedFileMetadata& metadata)
{
    for (const SerializedObjectMap::value_type& entry : metadata.GetObjects())
    {
        if (entry.second.classID != ClassID(AnimationClip))
            continue;
        AnimationClip* clip = NewClip();
        StreamedBinaryRead<false> transfer(kTransferFileForm);
        CachedReader& reader = transfer.GetCachedReader();
        reader.InitRead(source, static_cast<size_t>(entry.second.byteStart),
                        static_cast<size_t>(entry.second.byteSize));
        clip->VirtualRedirectTransfer(transfer);
        reader.End();
        Exercise(*clip);
        DestroySingleObject(clip);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartQuietObjectModel();
    FuzzInputBlocks blocks(data, size, kBlockSize);
    MemoryCacherReadBlocks& source = blocks.GetSource();
    SerializedFileMetadata metadata;
    if (metadata.ReadHeader(source, 0, 0) && metadata.GetEndianess() == 0)
        ReadClips(source, metadata);
    return 0;
}
