#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"
#include "Runtime/Serialize/SerializedFileMetadata.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Tools/Fuzz/FuzzInputBlocks.h"
#include "Tools/Fuzz/FuzzObjectModel.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// One input is the bytes of one serialized file. Every animation clip of a file that opens is read
// through the clip's own read transfer, as from a downloaded bundle (a compressed clip's rotation
// curves decompressed, those whose packed data does not hold together dropped), awoken and used
// the way the animation states use a clip: its range, every curve evaluated at and beyond its
// ends, copies (which must keep every key exactly), cuts by frames with and without a loop frame
// (the whole-clip markers among them), continuity, and a write of its stored form, which read
// back must give the same curves with the same key counts. Every animation component of the file
// is read through the component's own read transfer and attached to a game object with the
// file's clips in place of its references (which need the persistent manager to resolve): entry
// i the file's clip i modulo their count, every third entry null, the default clip the file's
// last. It is woken in play mode, then its states are played, cross-faded, blended, queued,
// stopped, rewound and advanced through a few updates with their queued plays, each update
// sampling the blended pose into a small hierarchy (the component's object, its child "Arm" with
// a light and the arm's child "Hand" with a renderer of two materials), and a clip is added under
// a state's name and removed. Nothing may read or write outside a curve's keys, a packed vector,
// a state or a bound curve's target (whatever the clip's paths, attributes, material indices and
// field names), or hang. The clip's, the states' and the component's code is built
// here, instrumented, with the binder's, the sampling's, the blending's, the culling's and the
// manager's; the rest of the engine comes from the player's build as one shared
// library.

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

std::vector<AnimationClip*> ReadClips(CacheReaderBase& source,
                                      const SerializedFileMetadata& metadata)
{
    std::vector<AnimationClip*> clips;
    for (const SerializedObjectMap::value_type& entry : metadata.GetObjects())
    {
        if (entry.second.classID != ClassID(AnimationClip))
            continue;
        AnimationClip* clip = static_cast<AnimationClip*>(ReadStoredObject(source, entry));
        Exercise(*clip);
        clips.push_back(clip);
    }
    return clips;
}

const size_t kMostClipEntries = 16;

void AttachClips(Animation& animation, const std::vector<AnimationClip*>& clips)
{
    Animation::Animations entries = animation.GetClips();
    entries.resize(std::min(entries.size(), kMostClipEntries));
    for (size_t i = 0; i < entries.size(); ++i)
        entries[i] = clips.empty() || i % 3 == 2 ? PPtr<AnimationClip>()
                                                 : PPtr<AnimationClip>(clips[i % clips.size()]);
    animation.SetClips(entries);
    animation.SetClip(clips.empty() ? PPtr<AnimationClip>() : PPtr<AnimationClip>(clips.back()));
}

void Advance(Animation& animation, double now)
{
    animation.UpdateAnimation(now);
    // Once more at the same times: no time passes, the pose is written again.
    animation.Sample();
}

void Play(Animation& animation, const std::vector<AnimationClip*>& clips)
{
    const double steps[] = {0.0, 0.016, 0.25, 1.0, 7.5, 0.5, 100.0};
    double now = 0.0;
    int index = 0;
    for (double step : steps)
    {
        const Animation::AnimationStates& states = animation.GetAnimationStates();
        if (!states.empty())
        {
            const std::string name = states[static_cast<size_t>(index) % states.size()]->GetName();
            switch (index++ % 6)
            {
            case 0:
                animation.Play(name, Animation::kStopSameLayer);
                break;
            case 1:
                animation.CrossFade(name, 0.3F, Animation::kStopAll);
                break;
            case 2:
                animation.QueueCrossFade(name, 0.2F, Animation::kCompleteOthers, 0);
                break;
            case 3:
                animation.Blend(name, 0.5F, 0.1F);
                break;
            case 4:
                animation.Play(name, Animation::kQueuedPlay);
                break;
            default:
                animation.Stop(name);
                break;
            }
            if (AnimationState* state = animation.GetState(name))
                state->SetSpeed(index % 2 == 0 ? -1.5F : 2.0F);
        }
        now += step;
        Advance(animation, now);
    }
    animation.Rewind();
    animation.Stop();
    Advance(animation, now + 1.0);
    if (!clips.empty() && !animation.GetAnimationStates().empty())
    {
        const std::string name = animation.GetAnimationStates().front()->GetName();
        animation.AddClip(*clips.front(), name);
        animation.Play(name, Animation::kStopAll);
        Advance(animation, now + 2.0);
        // A clip added under another name is a copy, a run-time object of its own.
        AnimationState* added = animation.GetState(name);
        AnimationClip* copy = added != nullptr ? added->GetClip() : nullptr;
        animation.RemoveClip(name);
        if (copy != nullptr && std::find(clips.begin(), clips.end(), copy) == clips.end())
            DestroySingleObject(copy);
    }
}

Vektu::GameObject& MakeChild(const char* name, Vektu::GameObject& parent)
{
    Vektu::GameObject& child = CreateGameObject(name, "Transform", nullptr);
    child.QueryComponentT<Transform>()->SetParent(parent.QueryComponentT<Transform>());
    return child;
}

// The curves' targets below the animated object: a light's float fields on "Arm", and on
// "Arm/Hand" a renderer whose two slots share one material until a curve makes its own copy.
struct Rig
{
    Vektu::GameObject* root;
    Renderer* renderer;
    Vektu::Material* shared;
};

Rig MakeRig(Animation& animation)
{
    Rig rig{};
    rig.root = &CreateGameObject("Dancer", "Transform", nullptr);
    Vektu::GameObject& arm = MakeChild("Arm", *rig.root);
    Vektu::GameObject& hand = MakeChild("Hand", arm);
    std::string error;
    AddComponent(arm, ClassID(Light), nullptr, &error);
    rig.renderer =
        static_cast<Renderer*>(AddComponent(hand, ClassID(MeshRenderer), nullptr, &error));
    Check(rig.renderer != nullptr);
    rig.shared = CreateObjectFromCode<Vektu::Material>();
    rig.renderer->SetMaterialCount(2);
    rig.renderer->SetMaterial(rig.shared, 0);
    rig.renderer->SetMaterial(rig.shared, 1);
    // Woken as an active object's new component, in play mode.
    rig.root->AddComponent(&animation);
    return rig;
}

// The renderer's own copies of the material go with the rig; the renderer keeps its two slots.
void DestroyRig(Rig& rig)
{
    Check(rig.renderer->GetMaterialCount() == 2);
    std::vector<Vektu::Material*> copies;
    for (int slot = 0; slot < 2; ++slot)
    {
        Vektu::Material* material = rig.renderer->GetMaterial(slot);
        if (material != nullptr && material != rig.shared &&
            std::find(copies.begin(), copies.end(), material) == copies.end())
            copies.push_back(material);
    }
    for (Vektu::Material* copy : copies)
        DestroySingleObject(copy);
    DestroyObjectHighLevel(rig.root, true);
    DestroySingleObject(rig.shared);
}

void ReadAnimations(CacheReaderBase& source, const SerializedFileMetadata& metadata,
                    const std::vector<AnimationClip*>& clips)
{
    for (const SerializedObjectMap::value_type& entry : metadata.GetObjects())
    {
        if (entry.second.classID != ClassID(Animation))
            continue;
        Animation* animation = static_cast<Animation*>(ReadStoredObject(source, entry));
        AttachClips(*animation, clips);
        Rig rig = MakeRig(*animation);
        Play(*animation, clips);
        DestroyRig(rig);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartQuietObjectModel();
    StartFuzzManagers();
    FuzzInputBlocks blocks(data, size, kBlockSize);
    MemoryCacherReadBlocks& source = blocks.GetSource();
    SerializedFileMetadata metadata;
    if (metadata.ReadHeader(source, 0, 0) && metadata.GetEndianess() == 0)
    {
        const std::vector<AnimationClip*> clips = ReadClips(source, metadata);
        ReadAnimations(source, metadata, clips);
        for (AnimationClip* clip : clips)
            DestroySingleObject(clip);
    }
    return 0;
}
