#pragma once

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Utilities/LinkedList.h"

#include <cstdint>
#include <vector>

class AudioClip;

// How a source gets quieter with distance; any other stored value means no attenuation.
enum RolloffMode
{
    kRolloffLogarithmic = 0,
    kRolloffLinear = 1,
    kRolloffCustom = 2,
};

// The component through which every sound is played (class 82): its clip on one main channel,
// started at once or a sample-exact delay later on the kit's mixing clock, paused, resumed and
// stopped, and any number of one-shots of other clips beside it. Its channels sit in its own wet
// group, which carries its game object's filters in component order, or in its dry group while it
// bypasses effects; both groups hang under the master group, or under the group that ignores the
// listener volume. Settings reach the kit when set; each update gives the kit the position and
// velocity and the pan level, spread and low-pass cutoff its curves give for the distance to the
// listener, and the kit asks the roll-off callback for the attenuation. Main thread only, except
// the roll-off callback, which the kit calls on its mixer thread: everything it reads is written
// while the mixer is held.
class AudioSource : public AudioBehaviour
{
    REGISTER_DERIVED_CLASS(AudioSource, AudioBehaviour)
    DECLARE_OBJECT_SERIALIZE()

public:
    // One fire-and-forget playback of a clip; created and deleted by its source alone.
    struct OneShot
    {
        audiokit::Channel channel;
        AudioClip* clip = nullptr;
        float volumeScale = 0.0F;
        AudioSource* audioSource = nullptr;
    };

    AudioSource(MemLabelId label, ObjectCreationMode mode);
    ~AudioSource() override;

    // Registers the handler that chains a filter added to the game object at once.
    static void InitializeClass();
    static void CleanupClass() {}

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void Deactivate(DeactivateOperation operation) override;
    void Update() override;
    void FixedUpdate() override;

    // --- playback ------------------------------------------------------------------------------
    // Starts the clip (or a script filter) delay output samples after the next update, or
    // resumes a paused main channel.
    void Play(uint64_t delay);
    void PlayOneShot(AudioClip& clip, float volumeScale);
    // Ends the main channel (and the one-shots when asked) and leaves the manager's lists.
    void Stop(bool stopOneShots);
    void Pause();
    bool IsPlaying() const;
    bool IsPlayingScripting() const { return IsPlaying(); }
    void PauseOneShots();
    void ResumeOneShots();
    AudioClip* GetAudioClip() const;
    // Stops the source unless the clip is the one it has.
    void SetAudioClip(AudioClip* clip);

    // The source of a channel's user data: the source itself, or a one-shot record tagged in its
    // lowest bit; null without user data.
    static AudioSource* GetAudioSourceFromChannel(audiokit::Channel channel);
    // The kit's attenuation of a 3D channel at a distance; 0 for a channel of no source.
    static float rolloffCallback(audiokit::Channel channel, float distance);
    // 0 to 1, by roll-off mode.
    float CalculateVolumeModifierForDistance(float distance) const;

    // --- groups and filters --------------------------------------------------------------------
    void SetupGroups();
    void TearDownGroups();
    // Moves the channel to the dry group while bypassing effects, else to the wet group.
    void SetChannelGroup(audiokit::Channel channel) const;
    // Rebuilds the wet group's chain from the game object's filters, in component order.
    void ApplyFilters();
    // Stops the source and gives up its filter units and groups before the kit closes.
    void Cleanup();
    audiokit::ChannelGroup GetDryGroup() const { return m_DryGroup; }
    audiokit::ChannelGroup GetWetGroup() const { return m_WetGroup; }

    // --- settings (stored, then sent to every channel) -----------------------------------------
    void AssignProps();
    float GetVolume() const { return m_Volume; }
    void SetVolume(float volume);
    float GetPitch() const { return m_Pitch; }
    void SetPitch(float pitch);
    bool GetLoop() const { return m_Loop; }
    void SetLoop(bool loop);
    bool GetMute() const { return m_Mute; }
    void SetMute(bool mute);
    int GetPriority() const { return m_Priority; }
    void SetPriority(int priority);
    float GetPan() const { return m_Pan; }
    void SetPan(float pan);
    float GetMinDistance() const { return m_MinDistance; }
    void SetMinDistance(float distance);
    float GetMaxDistance() const { return m_MaxDistance; }
    void SetMaxDistance(float distance);
    bool GetBypassEffect() const { return m_BypassEffects; }
    void SetBypassEffect(bool bypass);
    bool GetIgnoreListenerVolume() const { return m_IgnoreListenerVolume; }
    void SetIgnoreListenerVolume(bool ignore);
    void SetInsideConeAngle(float angle);
    void SetOutsideConeAngle(float angle);
    void SetOutsideConeVolume(float volume);
    bool GetPlayOnAwake() const { return m_PlayOnAwake; }
    void SetPlayOnAwake(bool play) { m_PlayOnAwake = play; }
    int GetRolloffMode() const { return m_RolloffMode; }
    void SetRolloffMode(int mode);
    float GetDopplerLevel() const { return m_DopplerLevel; }
    void SetDopplerLevel(float level);
    float GetPanLevel() const;
    void SetPanLevel(float level);
    float GetSpread() const;
    void SetSpread(float degrees);
    // Held by the roll-off callback on the mixer thread: change it only while the mixer is held.
    AnimationCurveTpl<float>& GetCustomRolloffCurve() { return m_RolloffCustomCurve; }
    AnimationCurveTpl<float>& GetCustomPanLevelCurve() { return m_PanLevelCustomCurve; }
    AnimationCurveTpl<float>& GetCustomSpreadCurve() { return m_SpreadCustomCurve; }
    int GetVelocityUpdateMode() const { return m_VelocityUpdateMode; }
    void SetVelocityUpdateMode(int mode) { m_VelocityUpdateMode = mode; }

    // --- position and data ---------------------------------------------------------------------
    float GetSecPosition() const;
    void SetSecPosition(float seconds);
    unsigned int GetSamplePosition() const;
    void SetSamplePosition(unsigned int position);
    void GetOutputData(float* out, int count, int channelOffset) const;
    void GetSpectrumData(float* out, int count, int channelOffset, int window) const;
    const std::vector<OneShot*>& GetOneShots() const { return m_OneShots; }

    // --- update --------------------------------------------------------------------------------
    void DoUpdate();
    // Gives the kit the channel's position, velocity and distance-driven values; false when the
    // channel has ended.
    bool UpdateParameters(audiokit::Channel channel, OneShot* oneShot);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // In the manager's playing or paused list.
    ListNode<AudioSource> m_Node;
    // In the manager's list of sources waiting for their start.
    ListNode<AudioSource> m_ScheduledNode;
    uint64_t m_ScheduledDelay = 0;
    audiokit::Channel m_ScheduledChannel;
    audiokit::Channel m_Channel;
    // The state the manager's scheduled start leaves the main channel in.
    bool m_Paused = true;

protected:
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    static void OnDidAddComponent(void* receiver, int, MessageData&);
    bool PlayScriptFilter();
    // Ends the main channel, the one-shots when asked, and the script filter played as the sound.
    void StopChannels(bool stopOneShots);
    // Every channel of the source: the main one first, then the one-shots'.
    template <class Action>
    void ForEachChannel(Action action) const;
    void PushMinMaxDistance() const;
    void PushConeSettings() const;
    void UpdateDistanceDrivenValues(audiokit::Channel channel, const Vector3f& position);
    Vector3f CurrentVelocity(const Vector3f& position) const;
    Vector3f CurrentPosition() const;
    void ClampStoredValues();

    PPtr<AudioClip> m_AudioClip;
    bool m_PlayOnAwake;
    float m_Volume;
    float m_Pitch;
    bool m_Loop;
    bool m_Mute;
    int32_t m_Priority;
    float m_DopplerLevel;
    float m_MinDistance;
    float m_MaxDistance;
    float m_Pan;
    int32_t m_RolloffMode;
    bool m_BypassEffects;
    AnimationCurveTpl<float> m_RolloffCustomCurve;
    AnimationCurveTpl<float> m_PanLevelCustomCurve;
    AnimationCurveTpl<float> m_SpreadCustomCurve;

    float m_InsideConeAngle;
    float m_OutsideConeAngle;
    float m_OutsideConeVolume;
    std::vector<OneShot*> m_OneShots;
    audiokit::ChannelGroup m_DryGroup;
    audiokit::ChannelGroup m_WetGroup;
    bool m_IgnoreListenerVolume;
    int m_VelocityUpdateMode;
    Vector3f m_LastPosition;
    uint32_t m_SamplePosition;
    audiokit::DSP m_PlayingDSP;
};

template <class TransferFunction>
void AudioSource::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_AudioClip, "m_audioClip");
    transfer.Transfer(m_PlayOnAwake, "m_PlayOnAwake", kMetaSimpleView);
    transfer.Align();
    transfer.Transfer(m_Volume, "m_Volume");
    transfer.Transfer(m_Pitch, "m_Pitch");
    transfer.Transfer(m_Loop, "Loop");
    transfer.Transfer(m_Mute, "Mute");
    transfer.Align();
    transfer.Transfer(m_Priority, "Priority");
    transfer.Transfer(m_DopplerLevel, "DopplerLevel");
    transfer.Transfer(m_MinDistance, "MinDistance");
    transfer.Transfer(m_MaxDistance, "MaxDistance");
    transfer.Transfer(m_Pan, "Pan2D");
    transfer.Transfer(m_RolloffMode, "rolloffMode");
    transfer.Transfer(m_BypassEffects, "BypassEffects");
    transfer.Align();
    transfer.Transfer(m_RolloffCustomCurve, "rolloffCustomCurve");
    transfer.Transfer(m_PanLevelCustomCurve, "panLevelCustomCurve");
    transfer.Transfer(m_SpreadCustomCurve, "spreadCustomCurve");
    if constexpr (TransferFunction::IsReading())
    {
        m_RolloffCustomCurve.DropKeysWithoutFiniteTime();
        m_PanLevelCustomCurve.DropKeysWithoutFiniteTime();
        m_SpreadCustomCurve.DropKeysWithoutFiniteTime();
    }
}

// Every loaded source, in the object model's order.
std::vector<AudioSource*> FindLoadedAudioSources();
