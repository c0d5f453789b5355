/*
 * Plays a clip or a script filter on one main channel, and one-shot clips on channels of their
 * own, under a shared set of volume, pitch, distance and cone settings. Play and PlayOneShot set
 * up the channel groups, obtain a channel, chain the filters and push the stored settings;
 * DoUpdate then moves the channels and drops finished one-shots. A channel's user data leads back
 * to the source, directly or through a tagged one-shot record, and that is how the roll-off
 * callback finds its settings. The callback runs on the mixer thread, so the distances and the
 * roll-off mode are set with the mixer held.
 */
#include "Runtime/Audio/AudioSource.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioLowPassFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/ScalarMath.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

IMPLEMENT_CLASS_HAS_INIT(AudioSource)
IMPLEMENT_OBJECT_SERIALIZE(AudioSource)

namespace
{
const char* const kLogFile = "Runtime/Audio/AudioSource";
const int kAutomaticUpdate = 0;
const float kDefaultVolume = 1.0F;
const float kDefaultPitch = 1.0F;
const int kDefaultPriority = 128;
const float kDefaultDopplerLevel = 1.0F;
const float kDefaultSourceMinDistance = 1.0F;
const float kDefaultSourceMaxDistance = 500.0F;
// The smallest gap kept between the stored minimum and maximum distance, and the smallest distance
// the logarithmic roll-off divides by.
const float kDistanceEpsilon = 0.000001F;
const float kDefaultConeAngle = 360.0F;
// The two ends onto which a low-pass level curve is mapped: level 0 gives the highest cutoff,
// level 1 the lowest.
const float kLowestCutoff = 10.0F;
const float kHighestCutoff = 22000.0F;
// Set in the lowest bit of a channel's user data to mark a OneShot record instead of a source. It
// relies on both kinds of object lying at even addresses, which leaves that bit free.
const uintptr_t kOneShotTag = 1;

// Holds the kit's mixer while the fields the roll-off callback reads change.
class MixerHold
{
public:
    // The system is looked up once and kept, so the unlock goes to the same system as the lock.
    // Without a manager or a system the hold does nothing.
    MixerHold()
        : m_System(GetAudioManagerPtr() != nullptr ? GetAudioManagerPtr()->GetKitSystem()
                                                   : audiokit::System())
    {
        if (!m_System.isNull())
            m_System.lockDSP();
    }
    ~MixerHold()
    {
        if (!m_System.isNull())
            m_System.unlockDSP();
    }
    // A copy would unlock the mixer a second time.
    MixerHold(const MixerHold&) = delete;
    MixerHold& operator=(const MixerHold&) = delete;

private:
    audiokit::System m_System;
};

// Leaves one key at time 0, the form in which a curve stands for a constant: CurveValueAt then
// returns that value at every distance.
void ReplaceOrAddSingleCurveValue(float value, AnimationCurveTpl<float>& curve)
{
    AnimationCurveTpl<float>::KeyframeContainer& keys = curve.GetKeys();
    curve.RemoveKeys(keys.begin(), keys.end());
    curve.AddKey(AnimationCurveTpl<float>::Keyframe(0.0F, value));
    curve.InvalidateCache();
}

// Only a constant is held to the range 0 to 1; a curve with several keys passes unchanged. The
// value is written through a reference into the key, so the curve's cache has to be dropped
// afterwards.
void ClampSingleKey(AnimationCurveTpl<float>& curve)
{
    if (curve.GetKeyCount() != 1)
        return;
    float& value = curve.GetKey(0).value;
    value = ClampedOrFallback(value, 0.0F, 1.0F, 0.0F);
    curve.InvalidateCache();
}

// The curve's value at a normalised distance held within its key range; a single key's value
// without evaluation.
float CurveValueAt(const AnimationCurveTpl<float>& curve, float t)
{
    if (curve.GetKeyCount() == 1)
        return curve.GetKey(0).value;
    if (curve.GetKeyCount() == 0)
        return 0.0F;
    // Outside its keys the curve holds its end values: with keys from 0 to 1, a t of 1.5 reads the
    // curve at 1.
    const std::pair<float, float> range = curve.GetRange();
    return curve.Evaluate(std::clamp(t, range.first, range.second));
}

audiokit::Vector3 KitVector(const Vector3f& v)
{
    return audiokit::Vector3{v.x, v.y, v.z};
}
} // namespace

AudioSource::AudioSource(MemLabelId label, ObjectCreationMode mode)
    : AudioBehaviour(label, mode)
    , m_Node(this)
    , m_ScheduledNode(this)
    , m_PlayOnAwake(true)
    , m_Volume(kDefaultVolume)
    , m_Pitch(kDefaultPitch)
    , m_Loop(false)
    , m_Mute(false)
    , m_Priority(kDefaultPriority)
    , m_DopplerLevel(kDefaultDopplerLevel)
    , m_MinDistance(kDefaultSourceMinDistance)
    , m_MaxDistance(kDefaultSourceMaxDistance)
    , m_Pan(0.0F)
    , m_RolloffMode(kRolloffLogarithmic)
    , m_BypassEffects(false)
    , m_InsideConeAngle(kDefaultConeAngle)
    , m_OutsideConeAngle(kDefaultConeAngle)
    , m_OutsideConeVolume(1.0F)
    , m_IgnoreListenerVolume(false)
    , m_VelocityUpdateMode(kAutomaticUpdate)
    , m_LastPosition(0.0F, 0.0F, 0.0F)
    , m_SamplePosition(0)
{
    // The roll-off curve is still empty here and gets its two default keys from ClampStoredValues.
    ReplaceOrAddSingleCurveValue(1.0F, m_PanLevelCustomCurve);
    ReplaceOrAddSingleCurveValue(0.0F, m_SpreadCustomCurve);
    ClampStoredValues();
}

AudioSource::~AudioSource()
{
    // The channels would play on with user data naming the freed source, which the roll-off
    // callback reads on the mixer thread; stopping them waits out a callback in progress. The
    // game object's filters may be freed already and are not touched.
    StopChannels(true);
    // Comes after the channels are stopped, since they were routed into these groups.
    TearDownGroups();
    m_Node.RemoveFromList();
    m_ScheduledNode.RemoveFromList();
}

void AudioSource::InitializeClass()
{
    Vektu::GameObject::RegisterMessageHandler(ClassID(AudioSource), kDidAddComponent,
                                              &AudioSource::OnDidAddComponent, ClassID(Component));
}

// The component just added may be a filter, so the wet group's chain is built again. A source that
// has no wet group yet is left alone, because Play and PlayOneShot chain the filters themselves.
void AudioSource::OnDidAddComponent(void* receiver, int, MessageData&)
{
    static_cast<AudioSource*>(static_cast<Object*>(receiver))->ApplyFilters();
}

// --- life cycle ----------------------------------------------------------------------------------

void AudioSource::Reset()
{
    Super::Reset();
    MixerHold hold;
    m_Priority = kDefaultPriority;
    m_Pan = 0.0F;
    m_MaxDistance = kDefaultSourceMaxDistance;
    m_Pitch = kDefaultPitch;
    m_InsideConeAngle = kDefaultConeAngle;
    m_OutsideConeAngle = kDefaultConeAngle;
    m_OutsideConeVolume = 1.0F;
    m_PlayOnAwake = true;
    m_Volume = kDefaultVolume;
    m_Loop = false;
    m_DopplerLevel = kDefaultDopplerLevel;
    m_MinDistance = kDefaultSourceMinDistance;
    m_Mute = false;
    m_RolloffMode = kRolloffLogarithmic;
    m_BypassEffects = false;
    // The curves are emptied rather than given values, because the clamping below treats an empty
    // curve as one that needs its default.
    for (AnimationCurveTpl<float>* curve :
         {&m_RolloffCustomCurve, &m_PanLevelCustomCurve, &m_SpreadCustomCurve})
        curve->RemoveKeys(curve->GetKeys().begin(), curve->GetKeys().end());
    // Refills the emptied curves. It takes a MixerHold of its own inside this one, so the kit's
    // lock must be able to nest on one thread.
    CheckConsistency();
}

void AudioSource::CheckConsistency()
{
    Super::CheckConsistency();
    // The clamping rewrites the distances and may add roll-off keys, all of which the callback
    // could be reading on the mixer thread.
    MixerHold hold;
    ClampStoredValues();
}

// Expects the mixer to be held by the caller; the constructor may do without, as it has no channel
// yet. The minimum distance is settled before the maximum, which depends on it.
void AudioSource::ClampStoredValues()
{
    m_Volume = ClampedOrFallback(m_Volume, 0.0F, 1.0F, kDefaultVolume);
    m_Priority = std::clamp(m_Priority, 0, 255);
    m_Pitch = ClampedOrFallback(m_Pitch, -3.0F, 3.0F, kDefaultPitch);
    m_DopplerLevel = ClampedOrFallback(m_DopplerLevel, 0.0F, 5.0F, kDefaultDopplerLevel);
    m_Pan = ClampedOrFallback(m_Pan, -1.0F, 1.0F, 0.0F);
    m_MinDistance = ClampedOrFallback(m_MinDistance, 0.0F, std::numeric_limits<float>::max(),
                                      kDefaultSourceMinDistance);
    // Checked apart from the range, since the maximum has no fixed lower bound. With a minimum of
    // 1 and a stored maximum of 0.5, the maximum ends up at about 1.000001, so the linear roll-off
    // has a span to divide by.
    if (!std::isfinite(m_MaxDistance))
        m_MaxDistance = kDefaultSourceMaxDistance;
    // A float too large to move by the epsilon stays as it is.
    m_MaxDistance = std::max(m_MaxDistance, m_MinDistance + kDistanceEpsilon);
    // The default is a ramp from full volume at the source to silence at the maximum distance, as
    // key times are fractions of that distance.
    if (m_RolloffCustomCurve.GetKeyCount() == 0)
    {
        m_RolloffCustomCurve.AddKey(AnimationCurveTpl<float>::Keyframe(0.0F, 1.0F));
        m_RolloffCustomCurve.AddKey(AnimationCurveTpl<float>::Keyframe(1.0F, 0.0F));
    }
    if (m_PanLevelCustomCurve.GetKeyCount() == 0)
        ReplaceOrAddSingleCurveValue(1.0F, m_PanLevelCustomCurve);
    if (m_SpreadCustomCurve.GetKeyCount() == 0)
        ReplaceOrAddSingleCurveValue(0.0F, m_SpreadCustomCurve);
    ClampSingleKey(m_RolloffCustomCurve);
    ClampSingleKey(m_PanLevelCustomCurve);
    ClampSingleKey(m_SpreadCustomCurve);
}

void AudioSource::AwakeFromLoad(AwakeFromLoadMode mode)
{
    // The groups must exist before AssignProps, whose SetBypassEffect routes the channels into
    // them.
    if (IsActive())
        SetupGroups();
    AssignProps();
    const int placedModes =
        kDidLoadFromDisk | kInstantiateOrCreateFromCodeAwakeFromLoad | kActivateAwakeFromLoad;
    // Being loaded, created or activated is not movement. Without this, an object placed 100 units
    // from the old position would show a velocity of 5000 units a second at a step of 0.02
    // seconds, heard as a Doppler jump.
    if (IsActive() && (mode & placedModes) != 0)
        m_LastPosition = CurrentPosition();
    Super::AwakeFromLoad(mode);
}

void AudioSource::AddToManager()
{
    // The IsPlaying test matters because Play stops and restarts a channel that is not paused.
    if (m_PlayOnAwake && IsWorldPlaying() && !IsPlaying() && GetEnabled() && IsActive())
        Play(0);
}

void AudioSource::RemoveFromManager()
{
    Stop(true);
}

void AudioSource::Deactivate(DeactivateOperation operation)
{
    // Kept across a level load, the source plays on through it.
    if (operation == kDeactivateForLevelLoad)
        return;
    Super::Deactivate(operation);
    // SetupGroups makes the groups again at the next Play, PlayOneShot or AwakeFromLoad while
    // active.
    TearDownGroups();
}

// Works from the sound outwards: the channels stop first, then the components' filters are cleaned
// up, and the groups go last because the filter units are chained on the wet group.
void AudioSource::Cleanup()
{
    Stop(true);
    if (const Vektu::GameObject* gameObject = GetGameObject())
        for (int index = 0; index < gameObject->GetComponentCount(); ++index)
        {
            Vektu::Component& component = gameObject->GetComponentAtIndex(index);
            CleanupFilterComponent(component);
        }
    TearDownGroups();
}

// --- playback ------------------------------------------------------------------------------------

AudioClip* AudioSource::GetAudioClip() const
{
    return m_AudioClip;
}

void AudioSource::SetAudioClip(AudioClip* clip)
{
    // Assigning the clip already in use must not interrupt it. A different clip stops the main
    // channel and the one-shots, and playback does not start again by itself.
    if (m_AudioClip == PPtr<AudioClip>(clip))
        return;
    Stop(true);
    m_AudioClip = clip;
}

void AudioSource::Play(uint64_t delay)
{
    if (!GetEnabled() || !IsActive())
        WarningStringObjectID("Can not play a disabled audio source", GetInstanceID());
    SetupGroups();
    AudioClip* clip = m_AudioClip;
    if (clip != nullptr && !clip->ReadyToPlay())
        return;
    // A paused channel is resumed where it stood, with settings changed in the meantime sent
    // first. One that is not paused is stopped, one-shots included, and the sound starts anew.
    if (!m_Channel.isNull())
    {
        bool paused = false;
        if (m_Channel.getPaused(&paused) == audiokit::kResultOK && paused)
        {
            AssignProps();
            m_Channel.setPaused(false);
            if (AudioManager* manager = GetAudioManagerPtr())
                manager->AddAudioSource(this);
            return;
        }
        Stop(true);
    }
    if (clip != nullptr)
        m_Channel = clip->CreateChannel(this);
    else if (!PlayScriptFilter())
        return;
    // Covers both ways of getting a channel: PlayScriptFilter also returns true when the kit could
    // not play the unit, which leaves the channel null.
    if (m_Channel.isNull())
        return;
    // Has to follow PlayScriptFilter, which sets the m_PlayingDSP that is handed to the chaining.
    ApplyFilters();
    // Until this is set the roll-off callback finds no source for the channel and answers 0, which
    // is silence.
    m_Channel.setUserData(this);
    SetChannelGroup(m_Channel);
    AssignProps();
    // Places the channel before it is scheduled. The last position is taken over here so that the
    // first update measures movement from the starting point.
    if (UpdateParameters(m_Channel, nullptr))
        m_LastPosition = CurrentPosition();
    // Starts from the position stored while there was no channel, as SetSamplePosition and
    // SetSecPosition leave it.
    m_Channel.setPosition(m_SamplePosition, audiokit::kTimeUnitPCMFrames);
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->ScheduleSource(this, delay, audiokit::Channel());
    m_Paused = false;
}

bool AudioSource::PlayScriptFilter()
{
    std::vector<audiokit::DSP> units;
    if (!GetFilterComponents(units, true))
        return false;
    void* filter = nullptr;
    // The unit's user data names its AudioCustomFilter; null means a filter that cannot produce
    // sound by itself. Only the first unit is considered.
    units.front().getUserData(&filter);
    if (filter == nullptr)
    {
        const Vektu::GameObject* gameObject = GetGameObject();
        char text[512];
        snprintf(text, sizeof(text),
                 "Only custom filters can be played. Please add a custom filter or an audioclip to "
                 "the audiosource (%s).",
                 gameObject != nullptr ? gameObject->GetName() : "");
        WarningStringObjectID(text, GetInstanceID());
        return false;
    }
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return false;
    m_PlayingDSP = units.front();
    // Its clean-up stops this source through the record.
    static_cast<AudioCustomFilter*>(filter)->SetPlayingSource(this);
    // Unlinked from any chain it is in, because it now becomes the channel's sound source instead
    // of an effect.
    ReportKitFailure(m_PlayingDSP.remove(), kLogFile, __LINE__);
    const audiokit::Result played =
        manager->GetKitSystem().playDSP(-1, m_PlayingDSP, true, &m_Channel);
    ReportKitFailure(played, kLogFile, __LINE__);
    // A channel the kit did not make has no mode to set.
    if (played == audiokit::kResultOK)
        ReportKitFailure(m_Channel.setMode(audiokit::kMode3D), kLogFile, __LINE__);
    return true;
}

void AudioSource::PlayOneShot(AudioClip& clip, float volumeScale)
{
    if (!GetEnabled() || !IsActive())
        WarningStringObjectID("Can not play a disabled audio source", GetInstanceID());
    SetupGroups();
    const audiokit::Channel channel = clip.CreateChannel(this);
    ApplyFilters();
    // Tested before the user data is set: a null channel takes no user data.
    if (channel.isNull())
        return;
    // The source owns the record and deletes it in DoUpdate once the sound has ended, or in
    // StopChannels.
    OneShot* oneShot = new OneShot();
    oneShot->channel = channel;
    oneShot->clip = &clip;
    oneShot->volumeScale = volumeScale;
    oneShot->audioSource = this;
    channel.setUserData(
        reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(oneShot) | kOneShotTag));
    // No velocity is given at the start; UpdateParameters supplies one with the next update.
    const audiokit::Vector3 position = KitVector(CurrentPosition());
    channel.set3DAttributes(&position, nullptr);
    // Must precede AssignProps, which reaches one-shot channels through this list. The settings in
    // turn are sent before the channel is released from pause, so it is not heard with the kit's
    // defaults.
    m_OneShots.push_back(oneShot);
    AssignProps();
    channel.setPaused(false);
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->AddAudioSource(this);
}

void AudioSource::Stop(bool stopOneShots)
{
    StopChannels(stopOneShots);
    // The units are unlinked but not released, so the next Play can chain them again through
    // ApplyFilters.
    std::vector<audiokit::DSP> units;
    GetFilterComponents(units, false);
    for (const audiokit::DSP& unit : units)
        ReportKitFailure(unit.remove(), kLogFile, __LINE__);
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveAudioSource(this);
}

void AudioSource::StopChannels(bool stopOneShots)
{
    if (!m_Channel.isNull())
        m_Channel.stop();
    // The handle is dropped at once, so IsPlaying returns false and position changes go to the
    // stored sample position.
    m_Channel = {};
    if (stopOneShots)
    {
        for (OneShot* oneShot : m_OneShots)
        {
            // The stop must come before the delete: the channel's user data points at the record,
            // and the roll-off callback reads it on the mixer thread.
            oneShot->channel.stop();
            delete oneShot;
        }
        m_OneShots.clear();
    }
    if (!m_PlayingDSP.isNull())
    {
        // The filter keeps a pointer to this source and stops it during its own clean-up, so that
        // pointer is cleared before the unit is let go.
        void* filter = nullptr;
        if (m_PlayingDSP.getUserData(&filter) == audiokit::kResultOK && filter != nullptr)
            static_cast<AudioCustomFilter*>(filter)->SetPlayingSource(nullptr);
        m_PlayingDSP.remove();
        m_PlayingDSP = {};
    }
}

void AudioSource::Pause()
{
    // Recorded even without a channel. The one-shots play on; PauseOneShots holds those.
    m_Paused = true;
    if (!m_Channel.isNull())
        m_Channel.setPaused(true);
}

bool AudioSource::IsPlaying() const
{
    if (m_Channel.isNull())
        return false;
    bool playing = false;
    bool paused = false;
    m_Channel.isPlaying(&playing);
    // A handle the kit no longer accepts fails here and counts as not playing.
    if (m_Channel.getPaused(&paused) != audiokit::kResultOK)
        return false;
    // Unless Pause was called, a live handle is enough to count as playing, even while the kit
    // reports the channel as paused.
    if (!m_Paused)
        return true;
    return playing && !paused;
}

// Leaves m_Paused alone, so the answer of IsPlaying, which looks at the main channel, does not
// change.
void AudioSource::PauseOneShots()
{
    for (OneShot* oneShot : m_OneShots)
        oneShot->channel.setPaused(true);
}

void AudioSource::ResumeOneShots()
{
    for (OneShot* oneShot : m_OneShots)
        oneShot->channel.setPaused(false);
}

AudioSource* AudioSource::GetAudioSourceFromChannel(audiokit::Channel channel)
{
    void* userData = nullptr;
    if (channel.getUserData(&userData) != audiokit::kResultOK || userData == nullptr)
        return nullptr;
    const uintptr_t bits = reinterpret_cast<uintptr_t>(userData);
    // A record at 0x1000 is stored as 0x1001: the set bit selects the one-shot path, and masking
    // it off gives 0x1000 back. Using the tagged value as a source pointer would read the wrong
    // object.
    if ((bits & kOneShotTag) == 0)
        return static_cast<AudioSource*>(userData);
    return reinterpret_cast<OneShot*>(bits & ~kOneShotTag)->audioSource;
}

// --- groups and filters --------------------------------------------------------------------------

void AudioSource::SetupGroups()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->GetKitSystem().isNull())
        return;
    const audiokit::System system = manager->GetKitSystem();
    // Can be called repeatedly: a group that exists is kept, and only a missing one is made.
    if (m_DryGroup.isNull())
        ReportKitFailure(system.createChannelGroup("Dry Group", &m_DryGroup), kLogFile, __LINE__);
    if (m_WetGroup.isNull())
        ReportKitFailure(system.createChannelGroup("Wet Group", &m_WetGroup), kLogFile, __LINE__);
    const audiokit::ChannelGroup target = m_IgnoreListenerVolume
                                              ? manager->GetIgnoreListenerVolumeGroup()
                                              : manager->GetMasterGroup();
    // Asking the dry group alone is enough, because both groups are attached to the same parent
    // together. Nothing is moved when they already sit under the target.
    audiokit::ChannelGroup parent;
    m_DryGroup.getParentGroup(&parent);
    if (parent == target)
        return;
    ReportKitFailure(target.addGroup(m_DryGroup), kLogFile, __LINE__);
    ReportKitFailure(target.addGroup(m_WetGroup), kLogFile, __LINE__);
}

void AudioSource::TearDownGroups()
{
    if (!m_DryGroup.isNull())
        ReportKitFailure(m_DryGroup.release(), kLogFile, __LINE__);
    if (!m_WetGroup.isNull())
        ReportKitFailure(m_WetGroup.release(), kLogFile, __LINE__);
    // Cleared even if a release failed, so that SetupGroups makes new groups instead of using old
    // handles.
    m_DryGroup = {};
    m_WetGroup = {};
}

void AudioSource::SetChannelGroup(audiokit::Channel channel) const
{
    // ApplyFilters chains the effects on the wet group, so bypassing them means playing through
    // the dry one.
    const audiokit::ChannelGroup target = m_BypassEffects ? m_DryGroup : m_WetGroup;
    audiokit::ChannelGroup current;
    if (channel.getChannelGroup(&current) == audiokit::kResultOK && !(current == target))
        ReportKitFailure(channel.setChannelGroup(target), kLogFile, __LINE__);
}

void AudioSource::ApplyFilters()
{
    if (m_WetGroup.isNull())
        return;
    std::vector<audiokit::DSP> units;
    GetFilterComponents(units, true);
    ChainUnits(units, m_WetGroup, m_PlayingDSP, kLogFile, true);
}

// --- settings ------------------------------------------------------------------------------------

template <class Action>
void AudioSource::ForEachChannel(Action action) const
{
    // The null record tells the action that this is the main channel; SetVolume uses it to leave
    // out the one-shot scale.
    if (!m_Channel.isNull())
        action(m_Channel, static_cast<const OneShot*>(nullptr));
    for (const OneShot* oneShot : m_OneShots)
        action(oneShot->channel, oneShot);
}

// Sends the stored settings by handing each field to its own setter, which brings a newly made
// channel in line with the source. Values pass the setters' range checks again on the way.
void AudioSource::AssignProps()
{
    SetOutsideConeAngle(m_OutsideConeAngle);
    SetInsideConeAngle(m_InsideConeAngle);
    SetOutsideConeVolume(m_OutsideConeVolume);
    SetBypassEffect(m_BypassEffects);
    SetDopplerLevel(m_DopplerLevel);
    SetPitch(m_Pitch);
    SetPriority(m_Priority);
    SetMinDistance(m_MinDistance);
    SetMaxDistance(m_MaxDistance);
    SetPan(m_Pan);
    SetVolume(m_Volume);
    SetLoop(m_Loop);
    SetMute(m_Mute);
    const AudioClip* clip = m_AudioClip;
    // A source playing a script filter without a clip keeps the 3D mode set by PlayScriptFilter.
    if (clip != nullptr && !m_Channel.isNull())
        m_Channel.setMode(clip->Is3D() ? audiokit::kMode3D : audiokit::kMode2D);
}

void AudioSource::SetVolume(float volume)
{
    // An unusable value falls back to the current volume. A one-shot multiplies the result by its
    // own scale: volume 0.5 with scale 0.8 plays at 0.4.
    m_Volume = ClampedOrFallback(volume, 0.0F, 1.0F, m_Volume);
    ForEachChannel(
        [this](audiokit::Channel channel, const OneShot* oneShot)
        { channel.setVolume(oneShot != nullptr ? m_Volume * oneShot->volumeScale : m_Volume); });
}

void AudioSource::SetPitch(float pitch)
{
    const AudioClip* clip = m_AudioClip;
    if (!std::isfinite(pitch))
        pitch = m_Pitch;
    // A clip that belongs to a movie cannot run backwards, so a pitch of -1 becomes 0 for it.
    if (clip != nullptr && clip->GetMovie() != nullptr)
        pitch = std::clamp(pitch, 0.0F, 3.0F);
    m_Pitch = pitch;
    // Pitch is applied as a playback rate: pitch 2 on a 44100 Hz clip gives 88200. A script filter
    // without a clip has no rate to scale, and each one-shot uses the rate of its own clip.
    if (clip != nullptr && !m_Channel.isNull())
        m_Channel.setFrequency(m_Pitch * static_cast<float>(clip->GetFrequency()));
    for (const OneShot* oneShot : m_OneShots)
        oneShot->channel.setFrequency(m_Pitch * static_cast<float>(oneShot->clip->GetFrequency()));
}

void AudioSource::SetLoop(bool loop)
{
    if (!m_Channel.isNull())
        m_Channel.setMode(loop ? audiokit::kModeLoop : audiokit::kModeNoLoop);
    // One-shots must come to an end, since DoUpdate frees a record only after its channel has
    // stopped or been lost.
    for (const OneShot* oneShot : m_OneShots)
        oneShot->channel.setMode(audiokit::kModeNoLoop);
    m_Loop = loop;
}

void AudioSource::SetMute(bool mute)
{
    m_Mute = mute;
    ForEachChannel([mute](audiokit::Channel channel, const OneShot*) { channel.setMute(mute); });
}

void AudioSource::SetPriority(int priority)
{
    m_Priority = std::clamp(priority, 0, 255);
    ForEachChannel([this](audiokit::Channel channel, const OneShot*)
                   { channel.setPriority(m_Priority); });
}

void AudioSource::SetPan(float pan)
{
    m_Pan = ClampedOrFallback(pan, -1.0F, 1.0F, m_Pan);
    ForEachChannel([this](audiokit::Channel channel, const OneShot*) { channel.setPan(m_Pan); });
}

void AudioSource::PushMinMaxDistance() const
{
    ForEachChannel([this](audiokit::Channel channel, const OneShot*)
                   { channel.set3DMinMaxDistance(m_MinDistance, m_MaxDistance); });
}

void AudioSource::SetMinDistance(float distance)
{
    {
        // The inner block lets go of the mixer as soon as the field is written, before the calls
        // to the kit for each channel.
        MixerHold hold;
        m_MinDistance =
            ClampedOrFallback(distance, 0.0F, std::numeric_limits<float>::max(), m_MinDistance);
    }
    PushMinMaxDistance();
}

void AudioSource::SetMaxDistance(float distance)
{
    {
        MixerHold hold;
        // The minimum is the lower bound here: with a minimum of 10, a request for 5 is stored as
        // 10.
        m_MaxDistance = ClampedOrFallback(distance, m_MinDistance,
                                          std::numeric_limits<float>::max(), m_MaxDistance);
    }
    PushMinMaxDistance();
}

// Nothing is sent to the channels, because the callback reads the mode whenever it is asked for a
// volume. A mode it does not know leaves the sound at full volume.
void AudioSource::SetRolloffMode(int mode)
{
    MixerHold hold;
    m_RolloffMode = mode;
}

void AudioSource::SetBypassEffect(bool bypass)
{
    m_BypassEffects = bypass;
    ForEachChannel([this](audiokit::Channel channel, const OneShot*) { SetChannelGroup(channel); });
}

void AudioSource::SetIgnoreListenerVolume(bool ignore)
{
    if (ignore == m_IgnoreListenerVolume)
        return;
    m_IgnoreListenerVolume = ignore;
    // Moves both groups under the other parent, and the channels inside them follow.
    SetupGroups();
    ForEachChannel([this](audiokit::Channel channel, const OneShot*) { SetChannelGroup(channel); });
}

// The kit takes the three cone values in one call, so a change to one of them sends the other two
// again.
void AudioSource::PushConeSettings() const
{
    ForEachChannel(
        [this](audiokit::Channel channel, const OneShot*)
        { channel.set3DConeSettings(m_InsideConeAngle, m_OutsideConeAngle, m_OutsideConeVolume); });
}

void AudioSource::SetInsideConeAngle(float angle)
{
    // Angles have no range here; a NaN or infinity is ignored and the old angle is sent again.
    if (std::isfinite(angle))
        m_InsideConeAngle = angle;
    PushConeSettings();
}

void AudioSource::SetOutsideConeAngle(float angle)
{
    if (std::isfinite(angle))
        m_OutsideConeAngle = angle;
    PushConeSettings();
}

void AudioSource::SetOutsideConeVolume(float volume)
{
    m_OutsideConeVolume = ClampedOrFallback(volume, 0.0F, 1.0F, m_OutsideConeVolume);
    PushConeSettings();
}

void AudioSource::SetDopplerLevel(float level)
{
    m_DopplerLevel = ClampedOrFallback(level, 0.0F, 5.0F, m_DopplerLevel);
    ForEachChannel([this](audiokit::Channel channel, const OneShot*)
                   { channel.set3DDopplerLevel(m_DopplerLevel); });
}

// Reads the first key, so for a curve with several keys this is not the level at the current
// distance.
float AudioSource::GetPanLevel() const
{
    return m_PanLevelCustomCurve.GetKeyCount() > 0 ? m_PanLevelCustomCurve.GetKey(0).value : 0.0F;
}

// Replaces the whole curve, including one with several keys, by a constant. The channels receive
// it with the next UpdateDistanceDrivenValues.
void AudioSource::SetPanLevel(float level)
{
    ReplaceOrAddSingleCurveValue(ClampedOrFallback(level, 0.0F, 1.0F, GetPanLevel()),
                                 m_PanLevelCustomCurve);
}

// The curve holds spread as a fraction of a full circle: 90 degrees is stored as 0.25 and read
// back as 90.
float AudioSource::GetSpread() const
{
    return m_SpreadCustomCurve.GetKeyCount() > 0 ? m_SpreadCustomCurve.GetKey(0).value * 360.0F
                                                 : 0.0F;
}

void AudioSource::SetSpread(float degrees)
{
    ReplaceOrAddSingleCurveValue(ClampedOrFallback(degrees, 0.0F, 360.0F, GetSpread()) / 360.0F,
                                 m_SpreadCustomCurve);
}

// --- attenuation ---------------------------------------------------------------------------------

float AudioSource::rolloffCallback(audiokit::Channel channel, float distance)
{
    const AudioSource* source = GetAudioSourceFromChannel(channel);
    return source != nullptr ? source->CalculateVolumeModifierForDistance(distance) : 0.0F;
}

float AudioSource::CalculateVolumeModifierForDistance(float distance) const
{
    float attenuation = 1.0F;
    switch (m_RolloffMode)
    {
    case kRolloffLogarithmic:
    {
        const AudioManager* manager = GetAudioManagerPtr();
        const float scale = manager != nullptr ? manager->GetRolloffScale() : 1.0F;
        // The scale stretches or shrinks only the part beyond the minimum distance. With a minimum
        // of 1 and a distance of 4, scale 1 gives 1/4 = 0.25, while scale 0.5 turns the distance
        // into 2.5 and gives 0.4.
        if (m_MinDistance < distance && scale != 1.0F)
            distance = m_MinDistance + scale * (distance - m_MinDistance);
        // Avoids a division by zero at the listener's own position. The large quotient this can
        // give is cut to 1 at the end.
        distance = std::max(distance, kDistanceEpsilon);
        attenuation = m_MinDistance / distance;
        break;
    }
    case kRolloffLinear:
        // From 10 to 110, a distance of 60 gives 50/100 = 0.5. Nearer than the minimum the result
        // exceeds 1 and past the maximum it is negative; the common ending turns these into 1 and
        // 0. Without a span the volume stays full.
        if (m_MaxDistance - m_MinDistance > 0.0F)
            attenuation = (m_MaxDistance - distance) / (m_MaxDistance - m_MinDistance);
        break;
    case kRolloffCustom:
        // Key times are fractions of the maximum distance: at a maximum of 500, a distance of 125
        // reads the curve at 0.25.
        if (m_MaxDistance > 0.0F)
            attenuation = m_RolloffCustomCurve.Evaluate(distance / m_MaxDistance);
        break;
    default:
        break;
    }
    // A NaN from a hostile curve or distance is silence, not a NaN in the mix.
    if (!(attenuation >= 0.0F))
        return 0.0F;
    return std::min(attenuation, 1.0F);
}

void AudioSource::UpdateDistanceDrivenValues(audiokit::Channel channel, const Vector3f& position)
{
    AudioManager* manager = GetAudioManagerPtr();
    const AudioListener* listener = manager != nullptr ? manager->GetAudioListener() : nullptr;
    if (listener == nullptr)
        return;
    const float distance = Magnitude(position - listener->GetPosition());
    // A maximum of zero would divide by zero, so the start of the curves is used instead.
    const float t = m_MaxDistance > 0.0F ? distance / m_MaxDistance : 0.0F;
    channel.set3DPanLevel(CurveValueAt(m_PanLevelCustomCurve, t));
    if (GetAudioClip() != nullptr)
        channel.set3DSpread(CurveValueAt(m_SpreadCustomCurve, t) * 360.0F);
    const Vektu::GameObject* gameObject = GetGameObject();
    AudioLowPassFilter* lowPass =
        gameObject != nullptr ? gameObject->QueryComponentT<AudioLowPassFilter>() : nullptr;
    // A curve with a single key or none does not depend on distance, so the filter keeps the
    // cutoff it has.
    if (lowPass == nullptr || lowPass->GetCustomLowpassLevelCurve().GetKeyCount() <= 1)
        return;
    const float level = CurveValueAt(lowPass->GetCustomLowpassLevelCurve(), t);
    // Runs downwards as the level rises: level 0.25 gives 22000 - 21990 * 0.25 = 16502.5.
    lowPass->SetCutoffFrequency(kHighestCutoff - (kHighestCutoff - kLowestCutoff) * level);
    lowPass->Update();
}

// --- position and data ---------------------------------------------------------------------------

float AudioSource::GetSecPosition() const
{
    if (!m_Channel.isNull())
    {
        unsigned int milliseconds = 0;
        m_Channel.getPosition(&milliseconds, audiokit::kTimeUnitMilliseconds);
        return static_cast<float>(milliseconds) / 1000.0F;
    }
    // Without a channel the stored start position is converted: 22050 frames at 44100 Hz are 0.5
    // seconds. A clip without a frequency gives 0 instead of a division by zero.
    const AudioClip* clip = m_AudioClip;
    if (clip != nullptr && clip->GetFrequency() > 0)
        return static_cast<float>(m_SamplePosition) / static_cast<float>(clip->GetFrequency());
    return 0.0F;
}

namespace
{
// Negative and NaN values become 0, values past the range its largest value.
unsigned int SaturatedUnsigned(double value)
{
    if (!(value > 0.0))
        return 0;
    // Tested before the cast, since converting a double outside the target's range is undefined in
    // C++.
    if (value >= static_cast<double>(std::numeric_limits<unsigned int>::max()))
        return std::numeric_limits<unsigned int>::max();
    return static_cast<unsigned int>(value);
}
} // namespace

void AudioSource::SetSecPosition(float seconds)
{
    if (!m_Channel.isNull())
    {
        // The live channel is moved in milliseconds, so 1.5 seconds becomes 1500; the stored
        // position is not touched.
        m_Channel.setPosition(SaturatedUnsigned(static_cast<double>(seconds) * 1000.0),
                              audiokit::kTimeUnitMilliseconds);
        return;
    }
    const AudioClip* clip = m_AudioClip;
    // Kept in sample frames for the next Play. Seconds cannot be converted without a clip's
    // frequency, so the position then returns to the beginning.
    m_SamplePosition = clip != nullptr
                           ? SaturatedUnsigned(static_cast<double>(seconds) * clip->GetFrequency())
                           : 0;
}

unsigned int AudioSource::GetSamplePosition() const
{
    if (m_Channel.isNull())
        return m_SamplePosition;
    unsigned int position = 0;
    m_Channel.getPosition(&position, audiokit::kTimeUnitPCMFrames);
    return position;
}

void AudioSource::SetSamplePosition(unsigned int position)
{
    if (!m_Channel.isNull())
        m_Channel.setPosition(position, audiokit::kTimeUnitPCMFrames);
    else
        m_SamplePosition = position;
}

void AudioSource::GetOutputData(float* out, int count, int channelOffset) const
{
    // Without a channel the buffer is left as the caller passed it, so a caller who reads it
    // regardless must fill it beforehand.
    if (!m_Channel.isNull())
        m_Channel.getWaveData(out, count, channelOffset);
}

void AudioSource::GetSpectrumData(float* out, int count, int channelOffset, int window) const
{
    if (!m_Channel.isNull())
        m_Channel.getSpectrum(out, count, channelOffset, window);
}

// --- update --------------------------------------------------------------------------------------

void AudioSource::Update()
{
    // The flag tells IsVelocityUpdateStep which of the two loops is asking, and it decides whether
    // this one moves the source.
    if (IsVelocityUpdateStep(m_VelocityUpdateMode, false))
        DoUpdate();
}

void AudioSource::FixedUpdate()
{
    if (IsVelocityUpdateStep(m_VelocityUpdateMode, true))
        DoUpdate();
}

Vector3f AudioSource::CurrentPosition() const
{
    const Vektu::GameObject* gameObject = GetGameObject();
    const Transform* transform =
        gameObject != nullptr ? gameObject->QueryComponentT<Transform>() : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3f(0.0F, 0.0F, 0.0F);
}

Vector3f AudioSource::CurrentVelocity(const Vector3f& position) const
{
    const Vektu::GameObject* gameObject = GetGameObject();
    // A rigidbody's own velocity is preferred to the difference between two positions.
    if (const Rigidbody* body =
            gameObject != nullptr ? gameObject->QueryComponentT<Rigidbody>() : nullptr)
        return body->GetVelocity();
    // Moving 0.5 units in a step of 0.02 seconds gives 0.5 * 50 = 25 units a second. This relies
    // on m_LastPosition being from the previous update.
    return (position - m_LastPosition) * InverseDeltaTime();
}

void AudioSource::DoUpdate()
{
    if (!GetEnabled() || !IsActive())
        return;
    const Vector3f position = CurrentPosition();
    bool updated = false;
    for (std::vector<OneShot*>::iterator it = m_OneShots.begin(); it != m_OneShots.end();)
    {
        OneShot* oneShot = *it;
        // Starts as true so that a failed query does not decide by itself; UpdateParameters then
        // detects an invalid handle and returns false, and the record is dropped.
        bool playing = true;
        oneShot->channel.isPlaying(&playing);
        if (playing && UpdateParameters(oneShot->channel, oneShot))
        {
            updated = true;
            ++it;
            continue;
        }
        oneShot->channel.stop();
        delete oneShot;
        // Erasing invalidates the iterator, so the loop goes on from the one returned, which
        // already names the next record.
        it = m_OneShots.erase(it);
    }
    if (!m_Channel.isNull())
    {
        bool paused = false;
        // The kit no longer knows this channel, so the handle is forgotten and the next Play makes
        // a new one. A paused channel is kept but not updated.
        if (m_Channel.getPaused(&paused) == audiokit::kResultInvalidHandle)
            m_Channel = {};
        else if (!paused)
            updated = UpdateParameters(m_Channel, nullptr) || updated;
    }
    // Set only after all channels are done, because each computes its velocity from the old value.
    // Changed inside the loop, it would give the second channel a velocity of 0.
    if (updated)
        m_LastPosition = position;
}

// Returns false only for a null channel or one whose handle the kit rejects; a caller takes that
// as a sign that nothing was sent.
bool AudioSource::UpdateParameters(audiokit::Channel channel, OneShot*)
{
    bool playing = false;
    if (channel.isNull() || channel.isPlaying(&playing) == audiokit::kResultInvalidHandle)
        return false;
    const Vector3f position = CurrentPosition();
    const audiokit::Vector3 kitPosition = KitVector(position);
    const audiokit::Vector3 kitVelocity = KitVector(CurrentVelocity(position));
    const Vektu::GameObject* gameObject = GetGameObject();
    const Transform* transform =
        gameObject != nullptr ? gameObject->QueryComponentT<Transform>() : nullptr;
    // The sound cone points along the object's local z axis. Without a transform the world's z
    // axis stands in.
    const audiokit::Vector3 orientation =
        KitVector(transform != nullptr
                      ? NormalizeSafe(transform->TransformDirection(Vector3f(0.0F, 0.0F, 1.0F)))
                      : Vector3f(0.0F, 0.0F, 1.0F));
    channel.set3DConeOrientation(&orientation);
    channel.set3DAttributes(&kitPosition, &kitVelocity);
    UpdateDistanceDrivenValues(channel, position);
    return true;
}

std::vector<AudioSource*> FindLoadedAudioSources()
{
    std::vector<Object*> objects;
    Object::FindObjectsOfType(ClassID(AudioSource), &objects, false);
    std::vector<AudioSource*> sources;
    sources.reserve(objects.size());
    // The downcast relies on the search by class ID having returned nothing but audio sources.
    for (Object* object : objects)
        sources.push_back(static_cast<AudioSource*>(object));
    return sources;
}
