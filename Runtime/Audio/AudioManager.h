#pragma once

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioKitMemory.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Utilities/LinkedList.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class AudioClip;
class AudioListener;
class AudioReverbZone;
class AudioScriptBufferManager;
class AudioSource;
class WWW;
namespace Vektu
{
class GameObject;
}

// The global game manager that owns the audio kit (class 11, slot 3). It starts the kit from its
// stored settings when it wakes and is from then on the only holder of the kit's system: it keeps
// the listener volume and the application pause, drives the playing sources, the listeners and
// the reverb zones every frame and fixed step, starts delayed sources on the kit's mixing clock,
// makes the kit's sounds and records from the microphone. Settings the kit takes only before it
// starts (speaker mode, DSP buffer) restart it with every sound. Every operation that needs the
// kit does nothing, or answers null, false or 0, without a system. Main thread only; the kit calls
// back on its own threads only through the callbacks registered here.
class AudioManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(AudioManager, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()

public:
    typedef List<ListNode<AudioSource>> AudioSourceList;
    typedef List<ListNode<AudioListener>> AudioListenerList;
    typedef List<ListNode<AudioReverbZone>> AudioReverbZoneList;

    AudioManager(MemLabelId label, ObjectCreationMode mode);
    ~AudioManager() override;

    static void InitializeClass() {}
    static void CleanupClass() {}

    // Starts the kit (once) and applies the stored settings.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    // --- settings and lifetime -----------------------------------------------------------------
    // The wanted mode; a mode other than the one in force restarts the kit.
    void SetSpeakerMode(int mode);
    int GetSpeakerMode() const { return m_DefaultSpeakerMode; }
    int GetActiveSpeakerMode() const { return m_ActiveSpeakerMode; }
    float GetVolume() const { return m_CurrentVolume; }
    // The listener volume on the master group; nothing without a kit.
    void SetVolume(float volume);
    // The application pause of every playing source and its one-shots.
    void SetPause(bool pause);
    bool GetPause() const { return m_IsPaused; }
    float GetRolloffScale() const { return m_RolloffScale; }
    unsigned int GetDriverCaps() const { return m_DriverCaps; }
    int GetDriverSpeakerMode() const { return m_DriverSpeakerMode; }

    bool InitKit();
    bool InitNormal();
    // Restarts the kit with a DSP buffer of that many frames in that many blocks; a size the kit
    // accepts replaces the stored one, so later restarts keep it. False when refused.
    bool SetDSPBufferSize(int length, int count);
    void CloseKit();
    void ReloadKitSounds();
    static audiokit::Result systemCallback(audiokit::System system, int type, void* data1,
                                           void* data2);
    // Logs "message. result=N (kit's text)" as an error.
    void ReportError(const char* message, audiokit::Result result);

    audiokit::System GetKitSystem() const { return m_KitSystem; }
    audiokit::ChannelGroup GetMasterGroup() const { return m_MasterGroup; }
    audiokit::ChannelGroup GetIgnoreListenerVolumeGroup() const
    {
        return m_IgnoreListenerVolumeGroup;
    }
    AudioScriptBufferManager* GetScriptBufferManager() const { return m_ScriptBufferManager.get(); }

    // --- per-frame driving ---------------------------------------------------------------------
    void FixedUpdate();
    void Update();

    // --- membership ----------------------------------------------------------------------------
    void AddAudioSource(AudioSource* source);
    void RemoveAudioSource(AudioSource* source);
    void AddAudioListener(AudioListener* listener);
    void RemoveAudioListener(AudioListener* listener);
    void AddAudioReverbZone(AudioReverbZone* zone);
    void RemoveAudioReverbZone(AudioReverbZone* zone);
    // The listener enabled most recently; null without one.
    AudioListener* GetAudioListener();
    void UpdateListener(const Vector3f& position, const Vector3f& velocity, const Vector3f& up,
                        const Vector3f& forward);
    // 1 (fixed) when the object or an ancestor has a rigidbody, else 2 (dynamic).
    static int GetAutomaticUpdateMode(Vektu::GameObject* gameObject);

    // --- channels and scheduled starts ---------------------------------------------------------
    // A channel playing the sound, paused when asked; null when the kit has none.
    audiokit::Channel GetFreeKitChannel(audiokit::Sound sound, bool paused);
    // The source waits, its channel paused, for the next Update to start it delay output samples
    // after the mixing clock.
    void ScheduleSource(AudioSource* source, uint64_t delay, audiokit::Channel channel);
    void ProcessScheduledSources();

    // --- sounds --------------------------------------------------------------------------------
    audiokit::Sound CreateKitSound(const void* dataOrName, audiokit::CreateSoundInfo info,
                                   unsigned int mode, bool useHardware);
    audiokit::Sound CreateKitSoundFromWWW(WWW* www, bool threeD, int type, int format,
                                          unsigned int frequency, unsigned int channels,
                                          bool stream);
    audiokit::Sound CreateKitSoundFromMovie(AudioClip* clip, bool threeD);

    // --- microphone ----------------------------------------------------------------------------
    std::vector<std::string> GetRecordDevices();
    int GetMicrophoneDeviceIDFromName(const std::string& name);
    void GetDeviceCaps(int device, int* minFrequency, int* maxFrequency);
    PPtr<AudioClip> StartRecord(int device, bool loop, int lengthSec, int frequency);
    bool EndRecord(int device);
    bool IsRecording(int device);
    unsigned int GetRecordPosition(int device);
    audiokit::Sound CreateSound(int device, int lengthSec, int frequency);
    static void CapsToSoundFormat(unsigned int caps, int* format, int* bytesPerSample);
    static bool HasMicrophoneAuthorization();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Volume, "m_Volume", kMetaSimpleView);
        transfer.Transfer(m_RolloffScale, "Rolloff Scale");
        transfer.Transfer(m_SpeedOfSound, "m_SpeedOfSound");
        transfer.Transfer(m_DopplerFactor, "Doppler Factor");
        transfer.Transfer(m_DefaultSpeakerMode, "Default Speaker Mode");
        transfer.Transfer(m_DSPBufferSize, "m_DSPBufferSize");
    }

private:
    bool CreateKitSystem();
    void ReleaseScriptFilters();
    bool FinishKitStartUp();
    void MakeScriptBufferManager();
    void ReportKitFailure(const char* text, audiokit::Result result, int mode);
    void ApplyWantedSpeakerMode();
    static void ReleaseGroup(audiokit::ChannelGroup& group);

    float m_Volume;
    float m_RolloffScale;
    float m_SpeedOfSound;
    float m_DopplerFactor;
    int32_t m_DefaultSpeakerMode;
    int32_t m_DSPBufferSize;
    int m_DSPBufferCount;

    float m_CurrentVolume;
    bool m_IsPaused;
    AudioSourceList m_Sources;
    AudioSourceList m_PausedSources;
    AudioListenerList m_Listeners;
    AudioSourceList m_ScheduledSources;
    std::map<std::string, int> m_MicrophoneDevices;
    AudioReverbZoneList m_ReverbZones;
    audiokit::System m_KitSystem;
    audiokit::ChannelGroup m_MasterGroup;
    audiokit::ChannelGroup m_IgnoreListenerVolumeGroup;
    int32_t m_ActiveSpeakerMode;
    uint32_t m_DriverCaps;
    int32_t m_DriverSpeakerMode;
    std::unique_ptr<AudioScriptBufferManager> m_ScriptBufferManager;
    AudioKitMemory m_KitMemory;
    bool m_OwnsKitMemory;
};

// The manager of slot 3.
AudioManager& GetAudioManager();
// Null while slot 3 is empty.
AudioManager* GetAudioManagerPtr();
