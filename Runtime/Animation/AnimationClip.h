#pragma once

#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Utilities/LinkedList.h"

#include <string>
#include <utility>
#include <vector>

class AnimationState;
class CompressedAnimationCurve;
class MonoScript;

// A call of a script method by name at a time of a clip, with its parameters. sendingState is the
// state delivering the event at that moment (run time only, never stored).
struct AnimationEvent
{
    float time = 0.0F;
    std::string functionName;
    std::string data;
    PPtr<Object> objectReferenceParameter;
    float floatParameter = 0.0F;
    int intParameter = 0;
    // Send options a script set: stored and copied, not read when the event fires.
    int messageOptions = 0;
    AnimationState* sendingState = nullptr;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(functionName, "functionName");
        transfer.Transfer(data, "data");
        transfer.Transfer(objectReferenceParameter, "objectReferenceParameter");
        transfer.Transfer(floatParameter, "floatParameter");
        transfer.Transfer(intParameter, "intParameter");
        transfer.Transfer(messageOptions, "messageOptions");
    }
    static const char* GetTypeString() { return "AnimationEvent"; }
};

// One animation: local rotation, position and scale curves of transforms below the animated
// object by path, float curves of component and script properties, a sample rate, a wrap mode,
// local bounds and events in time order. In memory rotation curves are always plain; a clip
// marked compressed stores them compressed in files (CompressedAnimationCurve), while memory
// copies (CopySerialized, cloning) carry them plain, so a copy keeps its keys exactly. Every
// change made through its operations invalidates the cached time range and tells the animation
// states that play it through the one callback the state class installs; the destructor calls
// that callback with a null clip before anything else. A stored compressed curve whose packed
// data does not hold together is dropped with an error naming the clip and the curve's path.
class AnimationClip : public NamedObject
{
    REGISTER_DERIVED_CLASS(AnimationClip, NamedObject)
    DECLARE_OBJECT_SERIALIZE()

public:
    // hash: the curve-identifier hash the binder caches (0 until computed); copied, never stored.
    struct QuaternionCurve
    {
        std::string path;
        AnimationCurveTpl<Quaternionf> curve;
        unsigned int hash = 0;

        template <class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(curve, "curve");
            transfer.Transfer(path, "path");
        }
        static const char* GetTypeString() { return "QuaternionCurve"; }
    };

    struct Vector3Curve
    {
        std::string path;
        AnimationCurveTpl<Vector3f> curve;
        unsigned int hash = 0;

        template <class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(curve, "curve");
            transfer.Transfer(path, "path");
        }
        static const char* GetTypeString() { return "Vector3Curve"; }
    };

    // A property of a component (by class ID; 114 for script fields, with the script) below the
    // animated object.
    struct FloatCurve
    {
        std::string path;
        std::string attribute;
        int classID = 0;
        PPtr<MonoScript> script;
        AnimationCurveTpl<float> curve;
        unsigned int hash = 0;

        template <class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(curve, "curve");
            transfer.Transfer(attribute, "attribute");
            transfer.Transfer(path, "path");
            transfer.Transfer(classID, "classID");
            transfer.Transfer(script, "script");
        }
        static const char* GetTypeString() { return "FloatCurve"; }
    };

    typedef std::vector<QuaternionCurve, stl_allocator<QuaternionCurve, kMemAnimation>>
        QuaternionCurves;
    typedef std::vector<Vector3Curve, stl_allocator<Vector3Curve, kMemAnimation>> Vector3Curves;
    typedef std::vector<FloatCurve, stl_allocator<FloatCurve, kMemAnimation>> FloatCurves;
    typedef std::vector<AnimationEvent, stl_allocator<AnimationEvent, kMemAnimation>> Events;
    typedef std::vector<CompressedAnimationCurve,
                        stl_allocator<CompressedAnimationCurve, kMemAnimation>>
        CompressedCurves;
    // The states that play the clip; the state class links and unlinks their nodes.
    typedef List<ListNode<AnimationState>> AnimationStateList;
    // Told of every change (clip) and of the clip's destruction (null).
    typedef void (*DidModifyClipCallback)(AnimationClip* clip, AnimationStateList& states);

    AnimationClip(MemLabelId label, ObjectCreationMode mode);
    ~AnimationClip() override;

    // Lets clips stored with "m_UseCompression" be read.
    static void InitializeClass();
    static void CleanupClass() {}
    // Set once while the state class initialises, before any clip exists.
    static void SetDidModifyClipCallback(DidModifyClipCallback callback);

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // The clip object alone: curves, keys and events are not counted.
    int GetRuntimeMemorySize() const override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Invalidates the range and tells the states.
    void ClipWasModified();
    // (begin, end) in seconds over every curve with keys and the first and last events; (0, 1)
    // when nothing has a time. Cached until the next change; a new clip answers (0, 0) until it
    // is first awoken or changed.
    std::pair<float, float> GetRange();
    // The same range computed now, neither read from nor kept in the cache.
    std::pair<float, float> ComputeRange() const;

    // Adds, replaces or (curve null) removes the curve of one property. Transform (class 4)
    // attributes beginning with a channel name set one component of that channel's curve
    // ("localRotation.w"); removal takes only the whole channel. Refusals are logged as errors.
    void SetCurve(const std::string& path, int classID, PPtr<MonoScript> script,
                  const std::string& attribute, const AnimationCurveTpl<float>* curve);
    // Removes every curve; events, sample rate, wrap mode and bounds stay.
    void ClearCurves();
    // Keeps each rotation curve free of sign flips between neighbouring keys and smooths it.
    void EnsureQuaternionContinuity();
    // Inserts a copy before the first event at the same time or later.
    void AddRuntimeEvent(const AnimationEvent& event);

    // The stored form of the rotation curves (file form of a compressed clip).
    void CompressCurves(CompressedCurves& compressed);
    void DecompressCurves(const CompressedCurves& compressed);

    float GetSampleRate() const { return m_SampleRate; }
    void SetSampleRate(float sampleRate) { m_SampleRate = sampleRate; }
    bool IsCompressed() const { return m_Compressed; }
    void SetCompressed(bool compressed) { m_Compressed = compressed; }
    // The script wrap mode states start with; 0: the animation component's applies.
    int GetWrapMode() const { return m_WrapMode; }
    void SetWrapMode(int wrapMode) { m_WrapMode = wrapMode; }
    const AABB& GetBounds() const { return m_Bounds; }
    void SetBounds(const AABB& bounds) { m_Bounds = bounds; }

    QuaternionCurves& GetRotationCurves() { return m_RotationCurves; }
    Vector3Curves& GetPositionCurves() { return m_PositionCurves; }
    Vector3Curves& GetScaleCurves() { return m_ScaleCurves; }
    FloatCurves& GetFloatCurves() { return m_FloatCurves; }
    Events& GetEvents() { return m_Events; }
    AnimationStateList& GetAnimationStateList() { return m_UserStates; }

private:
    // Memory copies carry the rotation curves plain; files of a compressed clip compressed.
    template <class TransferFunction>
    void TransferRotationCurves(TransferFunction& transfer);
    // Hands the states the clip, or null while it is destroyed.
    void NotifyStates(AnimationClip* clip);
    // A read clip keeps only the keys of finite time in each of its curves.
    void DropStoredKeysWithoutFiniteTime();

    AnimationStateList m_UserStates;
    float m_SampleRate;
    bool m_Compressed;
    int m_WrapMode;
    QuaternionCurves m_RotationCurves;
    Vector3Curves m_PositionCurves;
    Vector3Curves m_ScaleCurves;
    FloatCurves m_FloatCurves;
    Events m_Events;
    std::pair<float, float> m_CachedRange;
    AABB m_Bounds;
};

// Cuts the clip's curves to the frames between a and b (either order) at its sample rate,
// erasing curves with nothing left; the rest clamp on both sides, and with addLoopFrame close
// into a loop one frame after the last. The whole-clip markers (INT_MIN first, INT_MAX last)
// stand for the clip's own first and last frames. Neither notifies the states nor resets the
// range: it serves fresh copies.
void ClipAnimation(AnimationClip& clip, int a, int b, bool addLoopFrame);
