/*
 * Stores one animation's curves and events, converts them to and from their file form, and keeps
 * the states that play the clip informed. Edits through SetCurve, ClearCurves or AddRuntimeEvent
 * end in ClipWasModified, which marks the cached time range stale and calls the installed
 * callback; GetRange recomputes the range on the next request. Loading fills the curves directly,
 * so AwakeFromLoad has to follow it to reset the range and notify. Rotation curves pass through a
 * packed form only in files of a compressed clip. ClipAnimation cuts a clip to a frame range
 * without touching either the cache or the states.
 */
#include "Runtime/Animation/AnimationClip.h"

#include "Runtime/Animation/AnimationCurveUtility.h"
#include "Runtime/Animation/CompressedAnimationCurve.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Math/ScalarMath.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/TransferFunctions/TransferNameConversions.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <limits>
#include <type_traits>

IMPLEMENT_CLASS_HAS_INIT(AnimationClip)

namespace
{
const int kClipSerializedVersion = 3;
const float kNegativeTimeLimit = -0.00001F;

// Shared by every clip; while it is null, changes reset the range but nobody is told.
AnimationClip::DidModifyClipCallback gDidModifyClipCallback = nullptr;

// The component a Transform attribute's last character selects; -1 for none of the channel's.
int ComponentOfAttribute(const std::string& attribute, int components)
{
    // Only the channel's own letters are searched, so "localRotation.w" gives 3 with four
    // components, while "localPosition.w" gives -1 with three. A bare "localRotation" ends in n
    // and also gives -1.
    const std::string names = std::string("xyzw").substr(0, size_t(components));
    const size_t found = attribute.empty() ? std::string::npos : names.find(attribute.back());
    return found == std::string::npos ? -1 : static_cast<int>(found);
}

// Callers start from the inverted range (infinity, -infinity), so the first finite part replaces
// both ends and later parts can only push them outwards.
void Widen(std::pair<float, float>& range, const std::pair<float, float>& part)
{
    range.first = std::min(range.first, part.first);
    range.second = std::max(range.second, part.second);
}

template <class Records>
void WidenByCurves(std::pair<float, float>& range, const Records& records)
{
    for (const auto& record : records)
        Widen(range, record.curve.GetRange());
}

// Cuts each record's curve to the frames, erasing the records with nothing left; the others
// clamp on both sides and, with a loop frame (> 0), close into a loop.
template <class Records>
void ClipRecords(Records& records, int firstFrame, int lastFrame, float sampleRate, int loopFrame)
{
    // No increment in the loop header: erase already returns the record after the erased one, and
    // advancing again would skip it.
    for (auto record = records.begin(); record != records.end();)
    {
        auto& curve = record->curve;
        if (!ClipAnimationCurve(curve, firstFrame, lastFrame, sampleRate))
        {
            record = records.erase(record);
            continue;
        }
        curve.SetPostInfinity(kWrapOnce);
        curve.SetPreInfinity(kWrapOnce);
        if (loopFrame > 0)
        {
            // Runs after the cut because loopFrame counts from the new start of the curve, not
            // from the clip's old frame numbers.
            AddLoopingFrame(curve, loopFrame, sampleRate);
            // Only rotations need this: q and -q are the same rotation, so the added closing key
            // could have the opposite sign and make the blend into it swing the wrong way. The
            // reference is stripped first, since decltype of an auto& variable is a reference type
            // and would never match.
            if constexpr (std::is_same_v<std::remove_reference_t<decltype(curve)>,
                                         AnimationCurveTpl<Quaternionf>>)
                EnsureQuaternionContinuityLoopFrame(curve);
        }
        ++record;
    }
}
} // namespace

template <class TransferFunction>
void AnimationClip::TransferRotationCurves(TransferFunction& transfer)
{
    // Both the clip's flag and the file form are required. A memory copy of a compressed clip
    // takes the plain path and loses no precision.
    const bool storedCompressed = m_Compressed && (transfer.GetFlags() & kTransferFileForm) != 0;
    QuaternionCurves unused;
    CompressedCurves compressed;
    if constexpr (TransferFunction::IsWriting())
        if (storedCompressed)
            CompressCurves(compressed);
    // Both fields are transferred in either case, so the layout does not depend on the flag. For a
    // compressed file the plain field carries an empty list, and the rotation member itself is not
    // touched here.
    transfer.Transfer(storedCompressed ? unused : m_RotationCurves, "m_RotationCurves",
                      kMetaHidden);
    transfer.Transfer(compressed, "m_CompressedRotationCurves", kMetaHidden);
    if constexpr (TransferFunction::IsReading())
        if (storedCompressed)
            DecompressCurves(compressed);
}

template <class TransferFunction>
void AnimationClip::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kClipSerializedVersion);
    // Has to come before the rotation curves: when reading, TransferRotationCurves uses this flag
    // to choose which of the two fields to take the keys from.
    transfer.Transfer(m_Compressed, "m_Compressed", kMetaReadOnly);
    transfer.Align();
    TransferRotationCurves(transfer);
    transfer.Transfer(m_PositionCurves, "m_PositionCurves", kMetaHidden);
    transfer.Transfer(m_ScaleCurves, "m_ScaleCurves", kMetaHidden);
    transfer.Transfer(m_FloatCurves, "m_FloatCurves", kMetaHidden);
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    transfer.Transfer(m_Bounds, "m_Bounds");
    transfer.Transfer(m_Events, "m_Events", kMetaHidden);
    // Runs last, once all four curve lists are in place, including rotation curves that were just
    // unpacked. Events are not filtered.
    if constexpr (TransferFunction::IsReading())
        DropStoredKeysWithoutFiniteTime();
}

void AnimationClip::DropStoredKeysWithoutFiniteTime()
{
    for (QuaternionCurve& record : m_RotationCurves)
        record.curve.DropKeysWithoutFiniteTime();
    for (Vector3Curve& record : m_PositionCurves)
        record.curve.DropKeysWithoutFiniteTime();
    for (Vector3Curve& record : m_ScaleCurves)
        record.curve.DropKeysWithoutFiniteTime();
    for (FloatCurve& record : m_FloatCurves)
        record.curve.DropKeysWithoutFiniteTime();
}

IMPLEMENT_OBJECT_SERIALIZE(AnimationClip)

AnimationClip::AnimationClip(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
    , m_SampleRate(60.0F)
    , m_Compressed(false)
    , m_WrapMode(0)
    , m_CachedRange(0.0F, 0.0F)
    , m_Bounds(AABB::zero)
{
}

AnimationClip::~AnimationClip()
{
    // The callback receives the list of states, so it must run while they are still linked;
    // clearing first would leave it nobody to tell that the clip is going.
    NotifyStates(nullptr);
    m_UserStates.clear();
}

void AnimationClip::InitializeClass()
{
    RegisterAllowNameConversion("AnimationClip", "m_UseCompression", "m_Compressed");
}

void AnimationClip::SetDidModifyClipCallback(DidModifyClipCallback callback)
{
    gDidModifyClipCallback = callback;
}

void AnimationClip::NotifyStates(AnimationClip* clip)
{
    if (gDidModifyClipCallback != nullptr)
        gDidModifyClipCallback(clip, m_UserStates);
}

void AnimationClip::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Transfer fills the curves without resetting the range, so a clip read again over old data
    // would otherwise keep answering its former length.
    ClipWasModified();
}

int AnimationClip::GetRuntimeMemorySize() const
{
    return static_cast<int>(sizeof(AnimationClip));
}

void AnimationClip::ClipWasModified()
{
    // An inverted range serves as the "not computed" mark, since no real range begins at infinity
    // and ends at -infinity. It is set before the states are told, so a callback that asks for the
    // range gets the new one.
    m_CachedRange = std::make_pair(kFloatInfinity, -kFloatInfinity);
    NotifyStates(this);
}

std::pair<float, float> AnimationClip::GetRange()
{
    if (m_CachedRange.first == kFloatInfinity && m_CachedRange.second == -kFloatInfinity)
        m_CachedRange = ComputeRange();
    return m_CachedRange;
}

std::pair<float, float> AnimationClip::ComputeRange() const
{
    std::pair<float, float> range(kFloatInfinity, -kFloatInfinity);
    WidenByCurves(range, m_RotationCurves);
    WidenByCurves(range, m_PositionCurves);
    WidenByCurves(range, m_ScaleCurves);
    WidenByCurves(range, m_FloatCurves);
    // Reading just the first and last event relies on the events being in time order, which
    // AddRuntimeEvent keeps. Code that edits the list through GetEvents must keep it too.
    if (!m_Events.empty())
        Widen(range, std::make_pair(m_Events.front().time, m_Events.back().time));
    // Besides giving an empty clip a usable length of one second, this keeps the "not computed"
    // mark out of the cache, so GetRange does not recompute on every call.
    if (range.first == kFloatInfinity && range.second == -kFloatInfinity)
        range = std::make_pair(0.0F, 1.0F);
    return range;
}

namespace
{
// The two names of a Transform channel and the error that refuses removing one component.
struct TransformChannel
{
    const char* storedName;
    const char* scriptName;
    int components;
    const char* removalMessage;

    // The exact match is what removal demands; setting a component needs only PrefixOf.
    // "localScale.x" thus passes PrefixOf but not this test.
    bool IsNamedBy(const std::string& attribute) const
    {
        return attribute == storedName || attribute == scriptName;
    }
    bool PrefixOf(const std::string& attribute) const
    {
        return BeginsWith(attribute, storedName) || BeginsWith(attribute, scriptName);
    }
};

const TransformChannel kRotation = {"m_LocalRotation", "localRotation", 4,
                                    "Can't remove individual animation rotation curve "};
const TransformChannel kPosition = {"m_LocalPosition", "localPosition", 3,
                                    "Can't remove individual position animation curve "};
const TransformChannel kScale = {"m_LocalScale", "localScale", 3,
                                 "Can't remove individual scale animation curve "};

// Erases the record unless it is the end; answers whether one was erased.
template <class Records>
bool EraseFound(Records& records, typename Records::iterator record)
{
    if (record == records.end())
        return false;
    records.erase(record);
    return true;
}

// SetCurve on one Transform channel's records; answers whether the clip is to be told.
template <class Records>
bool SetTransformCurve(Records& records, const TransformChannel& channel, const std::string& path,
                       const std::string& attribute, const AnimationCurveTpl<float>* curve)
{
    auto record = std::find_if(records.begin(), records.end(),
                               [&](const auto& each) { return each.path == path; });
    // A null curve means removal. The x, y, z and w of a channel share one set of keys, so a
    // single component cannot be taken out and the request is refused without changing the clip.
    if (curve == nullptr)
    {
        if (!channel.IsNamedBy(attribute))
        {
            ErrorString(channel.removalMessage + attribute +
                        " you must remove the entire animation curve with " + channel.storedName +
                        ".");
            return false;
        }
        // False when the path has no record: nothing changed, so the cached range stays and the
        // states are not disturbed.
        return EraseFound(records, record);
    }
    if (record == records.end())
    {
        records.emplace_back();
        records.back().path = path;
        // Adding a record may move the vector's storage, which makes the iterator found earlier
        // unusable; it is taken afresh from the end.
        record = records.end() - 1;
    }
    const int component = ComponentOfAttribute(attribute, channel.components);
    if (component < 0)
        ErrorString("Can't assign curve because " + attribute +
                    " is not a valid Transform property.");
    else
        CombineCurve(*curve, component, record->curve);
    return true;
}

// SetCurve on the float curves; answers whether the clip is to be told.
bool SetFloatCurve(AnimationClip::FloatCurves& records, const std::string& path, int classID,
                   PPtr<MonoScript> script, const std::string& attribute,
                   const AnimationCurveTpl<float>* curve)
{
    // All four fields identify a curve: two scripts on the same object may have a property of the
    // same name, and only the script reference tells them apart.
    auto record = std::find_if(records.begin(), records.end(),
                               [&](const AnimationClip::FloatCurve& each)
                               {
                                   return each.classID == classID && each.path == path &&
                                          each.attribute == attribute && each.script == script;
                               });
    if (curve == nullptr)
        return EraseFound(records, record);
    if (record == records.end())
    {
        records.emplace_back();
        record = records.end() - 1;
        record->path = path;
        record->classID = classID;
        record->script = script;
        record->attribute = attribute;
    }
    // For an existing record only the keys are replaced. Its identifying fields are unchanged, so
    // a hash cached from them still fits.
    record->curve = *curve;
    record->curve.InvalidateCache();
    return true;
}

bool SetCurveOfClip(AnimationClip& clip, const std::string& path, int classID,
                    PPtr<MonoScript> script, const std::string& attribute,
                    const AnimationCurveTpl<float>* curve)
{
    // A Transform attribute that begins with none of the three channel names falls through and is
    // kept as a float curve, like a property of any other component.
    if (classID == ClassID(Transform))
    {
        if (kRotation.PrefixOf(attribute))
            return SetTransformCurve(clip.GetRotationCurves(), kRotation, path, attribute, curve);
        if (kPosition.PrefixOf(attribute))
            return SetTransformCurve(clip.GetPositionCurves(), kPosition, path, attribute, curve);
        if (kScale.PrefixOf(attribute))
            return SetTransformCurve(clip.GetScaleCurves(), kScale, path, attribute, curve);
    }
    return SetFloatCurve(clip.GetFloatCurves(), path, classID, script, attribute, curve);
}
} // namespace

void AnimationClip::SetCurve(const std::string& path, int classID, PPtr<MonoScript> script,
                             const std::string& attribute, const AnimationCurveTpl<float>* curve)
{
    // -1 marks a type that is no component and is refused before any list is searched. Otherwise
    // the clip counts as modified only when the helper answers true, so a refused or pointless
    // removal costs no notification.
    if (classID == -1)
        ErrorString("Can't assign curve because the type does not inherit from Component.");
    else if (SetCurveOfClip(*this, path, classID, script, attribute, curve))
        ClipWasModified();
}

void AnimationClip::ClearCurves()
{
    m_RotationCurves.clear();
    m_PositionCurves.clear();
    m_ScaleCurves.clear();
    m_FloatCurves.clear();
    ClipWasModified();
}

void AnimationClip::EnsureQuaternionContinuity()
{
    for (QuaternionCurve& record : m_RotationCurves)
        EnsureQuaternionContinuityAndRecalculateSlope(record.curve);
    // Key times stay: the range cache is still right.
    NotifyStates(this);
}

void AnimationClip::AddRuntimeEvent(const AnimationEvent& event)
{
    // The lower bound keeps the list sorted without sorting it again. With events at 0.5, 1 and 1,
    // a new one at 1 goes to index 1, ahead of both equals.
    const auto at =
        std::lower_bound(m_Events.begin(), m_Events.end(), event.time,
                         [](const AnimationEvent& each, float time) { return each.time < time; });
    m_Events.insert(at, event);
    ClipWasModified();
}

void AnimationClip::CompressCurves(CompressedCurves& compressed)
{
    compressed.clear();
    // One packed curve per rotation curve, at the same index, so the order survives a save and
    // load.
    compressed.resize(m_RotationCurves.size());
    bool warned = false;
    for (size_t i = 0; i < m_RotationCurves.size(); ++i)
    {
        const AnimationCurveTpl<Quaternionf>& curve = m_RotationCurves[i].curve;
        // The first key is enough to test, given keys in time order. The flag limits the log to
        // one message per clip, however many curves start early.
        if (!warned && curve.GetKeyCount() > 0 && curve.GetKey(0).time < kNegativeTimeLimit)
        {
            DebugStringToFile(Format("Animation Clip %s contains negative time keys. This may "
                                     "cause your animation to look wrong, as negative time keys "
                                     "are not supported in compressed animation clips!",
                                     GetName()),
                              0, __FILE__, __LINE__, kLog, GetInstanceID());
            warned = true;
        }
        compressed[i].CompressQuatCurve(m_RotationCurves[i]);
    }
}

void AnimationClip::DecompressCurves(const CompressedCurves& compressed)
{
    m_RotationCurves.clear();
    m_RotationCurves.reserve(compressed.size());
    for (const CompressedAnimationCurve& curve : compressed)
    {
        const char* fault = nullptr;
        // Checked before unpacking, so data that does not hold together is never decoded. Only
        // that curve is lost; the loop goes on with the rest, and the clip may end up with fewer
        // curves than were stored.
        if (curve.FindFault(&fault))
        {
            ErrorStringObjectID(Format("The animation clip '%s' drops its rotation curve '%s': %s.",
                                       GetName(), curve.GetPath().c_str(), fault),
                                GetInstanceID());
            continue;
        }
        m_RotationCurves.emplace_back();
        curve.DecompressQuatCurve(m_RotationCurves.back());
    }
}

void ClipAnimation(AnimationClip& clip, int a, int b, bool addLoopFrame)
{
    int firstFrame = std::min(a, b);
    int lastFrame = std::max(a, b);
    const float sampleRate = clip.GetSampleRate();
    // Markers of the whole clip: shifting the keys by INT_MIN frames would move them millions
    // of seconds away, and the loop frame would overflow. The cache is left alone, since the cut
    // changes the range.
    if (firstFrame == INT_MIN || lastFrame == INT_MAX)
    {
        const std::pair<float, float> range = clip.ComputeRange();
        if (firstFrame == INT_MIN)
            firstFrame = TimeToFrame(range.first, sampleRate);
        if (lastFrame == INT_MAX)
            lastFrame = TimeToFrame(range.second, sampleRate);
        // Replacing one marker can cross the ends. A clip running from 1 s to 2 s at 60 frames per
        // second, cut from INT_MIN to 30, gets 60 as its first frame and 30 as its last, so they
        // are exchanged.
        if (firstFrame > lastFrame)
            std::swap(firstFrame, lastFrame);
    }
    // 0 means no loop. Otherwise it is the frame just past the cut: frames 10 to 30 give 21. The
    // sum is done in 64 bits and capped, because ends near opposite limits of int differ by more
    // than an int can hold.
    int loopFrame = 0;
    if (addLoopFrame)
        loopFrame = static_cast<int>(
            std::min<int64_t>(int64_t(lastFrame) - int64_t(firstFrame) + 1, INT_MAX));
    ClipRecords(clip.GetRotationCurves(), firstFrame, lastFrame, sampleRate, loopFrame);
    ClipRecords(clip.GetPositionCurves(), firstFrame, lastFrame, sampleRate, loopFrame);
    ClipRecords(clip.GetScaleCurves(), firstFrame, lastFrame, sampleRate, loopFrame);
    ClipRecords(clip.GetFloatCurves(), firstFrame, lastFrame, sampleRate, loopFrame);
}
