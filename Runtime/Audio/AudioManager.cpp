/*
 * Owns the audio kit's system and drives the components that sound through it. InitKit creates,
 * configures and starts the system; CloseKit has sources, listeners, zones, script filters and
 * clips give up their kit objects before the system closes; ReloadKitSounds runs one after the
 * other and rebuilds what was lost. AwakeFromLoad starts the kit and applies the stored settings.
 * In each frame Update passes over the listed listeners, sources and zones before it steps the
 * kit, while FixedUpdate serves listeners and sources only.
 */
#include "Runtime/Audio/AudioManager.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Audio/AudioScriptBufferManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cstring>
#include <string>

IMPLEMENT_CLASS_HAS_INIT(AudioManager)
IMPLEMENT_OBJECT_SERIALIZE(AudioManager)

namespace
{
const char* const kManagerLogFile = "Runtime/Audio/AudioManager";
const char* const kCallbackLogFile = "Runtime/Audio/AudioManager.Callbacks";
const int kKitChannels = 100;
const unsigned int kStreamBufferBytes = 64000;
const int kDSPBufferCount = 4;
const size_t kScriptClipBufferLength = 4096;

// The phone's session record the kit's init takes: the audio category, then whether output is
// forced through the speaker and whether other applications' audio mixes with the game's.
struct ExtraDriverData
{
    uint32_t sessionCategory;
    uint8_t forceSpeakerOutput;
    uint8_t mixWithOthers;
    uint8_t padding[2];
};
// The record goes to the kit as a bare pointer, so its layout has to hold: 4 + 1 + 1 + 2 bytes.
static_assert(sizeof(ExtraDriverData) == 8, "the driver record is 8 bytes");
const uint32_t kSessionAmbient = 1;
const uint32_t kSessionSoloAmbient = 2;

ExtraDriverData MakeExtraDriverData()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    // Without player settings the answer is false, which gives the ambient category with mixing
    // on.
    const bool overrideMusic = settings != nullptr && settings->GetOverrideIPodMusic();
    ExtraDriverData data{};
    data.sessionCategory = overrideMusic ? kSessionSoloAmbient : kSessionAmbient;
    data.forceSpeakerOutput = 0;
    data.mixWithOthers = overrideMusic ? 0 : 1;
    return data;
}

// The macro of the same name would take the kit's function.
const char* KitErrorText(audiokit::Result result)
{
    // A function-like macro expands only where an opening parenthesis directly follows its name;
    // the closing one here prevents that.
    return (audiokit::ErrorString)(result);
}
} // namespace

AudioManager& GetAudioManager()
{
    return static_cast<AudioManager&>(GetManagerFromContext(ManagerContext::kAudioManager));
}

// For callers that may run while there is no manager, such as a component's destructor; they must
// test the result for null.
AudioManager* GetAudioManagerPtr()
{
    return static_cast<AudioManager*>(GetManagerPtrFromContext(ManagerContext::kAudioManager));
}

// Sets plain values only; the kit is started by AwakeFromLoad.
AudioManager::AudioManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
    , m_Volume(1.0F)
    , m_RolloffScale(1.0F)
    , m_SpeedOfSound(347.0F)
    , m_DopplerFactor(1.0F)
    , m_DefaultSpeakerMode(audiokit::kSpeakerModeStereo)
    , m_DSPBufferSize(0)
    , m_DSPBufferCount(kDSPBufferCount)
    , m_CurrentVolume(1.0F)
    , m_IsPaused(false)
    , m_ActiveSpeakerMode(audiokit::kSpeakerModeStereo)
    , m_DriverCaps(0)
    , m_DriverSpeakerMode(audiokit::kSpeakerModeStereo)
    , m_OwnsKitMemory(false)
{
}

AudioManager::~AudioManager()
{
    // The order matters: components give up their kit objects, then the system is released, and
    // only then are the memory callbacks withdrawn, because the release may still free blocks
    // through m_KitMemory.
    CloseKit();
    if (!m_KitSystem.isNull())
        m_KitSystem.release();
    m_KitSystem = {};
    if (m_OwnsKitMemory)
        audiokit::SetMemoryCallbacks(nullptr);
    m_ReverbZones.clear();
    m_MicrophoneDevices.clear();
    // Components can outlive the manager, so their nodes must not stay linked to lists that are
    // destroyed with it.
    m_ScheduledSources.clear();
    m_Listeners.clear();
    m_PausedSources.clear();
    m_Sources.clear();
}

// --- start-up and shut-down ----------------------------------------------------------------------

void AudioManager::ReportKitFailure(const char* text, audiokit::Result result, int mode)
{
    DebugStringToFile(std::string(text) + KitErrorText(result), 0, kManagerLogFile, __LINE__, mode);
}

void AudioManager::ReportError(const char* message, audiokit::Result result)
{
    // Gives the number as well as the kit's text, in the form "message. result=5 (text)".
    const std::string text = std::string(message) +
                             ". result=" + std::to_string(static_cast<int>(result)) + " (" +
                             KitErrorText(result) + ")";
    DebugStringToFile(text, 0, kManagerLogFile, __LINE__, kError);
}

bool AudioManager::CreateKitSystem()
{
    // Refused while another system of the process holds kit memory; that one's callbacks stay.
    m_OwnsKitMemory = audiokit::SetMemoryCallbacks(&m_KitMemory) == audiokit::kResultOK;
    const audiokit::Result result = audiokit::CreateSystem(&m_KitSystem);
    if (result == audiokit::kResultOK)
        return true;
    // Goes back to the state before the call: a null system lets a later AwakeFromLoad try again,
    // and the callbacks are withdrawn only if they were this manager's.
    m_KitSystem = {};
    if (m_OwnsKitMemory)
        audiokit::SetMemoryCallbacks(nullptr);
    m_OwnsKitMemory = false;
    ReportKitFailure("Audio kit failed to initialize ... ", result, kError);
    return false;
}

bool AudioManager::InitKit()
{
    // After CloseKit the system is closed but still exists, so a restart skips its creation.
    if (m_KitSystem.isNull() && !CreateKitSystem())
        return false;
    // The kit takes the stream buffer only before it starts.
    audiokit::Result result =
        m_KitSystem.setStreamBufferSize(kStreamBufferBytes, audiokit::kTimeUnitRawBytes);
    if (result != audiokit::kResultOK)
    {
        ReportKitFailure("Audio kit failed to initialize ... ", result, kError);
        return false;
    }
    if (!InitNormal())
        return false;
    // The kit mixes from here on, so the script callbacks find their buffers even when a later
    // step fails.
    MakeScriptBufferManager();
    return FinishKitStartUp();
}

bool AudioManager::FinishKitStartUp()
{
    audiokit::Result result = m_KitSystem.setCallback(&AudioManager::systemCallback);
    if (result != audiokit::kResultOK)
    {
        ReportKitFailure("Audio kit failed to setup system callbacks ... ", result, kError);
        return false;
    }
    result = m_KitSystem.set3DRolloffCallback(&AudioSource::rolloffCallback);
    if (result != audiokit::kResultOK)
    {
        ReportKitFailure("Audio kit failed to setup channel callbacks ... ", result, kError);
        return false;
    }
    result = m_KitSystem.getMasterChannelGroup(&m_MasterGroup);
    // Runs only if the master group was fetched, so the one test below covers both calls.
    if (result == audiokit::kResultOK)
        result = m_KitSystem.createChannelGroup(nullptr, &m_IgnoreListenerVolumeGroup);
    if (result != audiokit::kResultOK)
    {
        ReportKitFailure("Audio kit failed to setup channel groups ... ", result, kError);
        return false;
    }
    m_IgnoreListenerVolumeGroup.setVolume(1.0F);
    // ApplyWantedSpeakerMode may have recorded the driver's lower mode. Storing the wanted mode
    // here makes the comparisons in AwakeFromLoad and SetSpeakerMode ask whether the setting has
    // changed; otherwise a driver below the setting would cause a full reload at every
    // AwakeFromLoad.
    m_ActiveSpeakerMode = m_DefaultSpeakerMode;
    return true;
}

void AudioManager::MakeScriptBufferManager()
{
    unsigned int bufferLength = 0;
    int outputChannels = 0;
    int maxInputChannels = 0;
    m_KitSystem.getDSPBufferSize(&bufferLength, nullptr);
    m_KitSystem.getSoftwareFormat(nullptr, nullptr, &outputChannels, &maxInputChannels, nullptr,
                                  nullptr);
    // The larger channel count sizes the buffer, so it fits input as well as output: 1024 samples
    // with 2 output and 6 input channels make 6144. The 0 keeps a negative count from turning into
    // a huge size_t.
    const size_t channels = static_cast<size_t>(std::max({outputChannels, maxInputChannels, 0}));
    m_ScriptBufferManager = std::make_unique<AudioScriptBufferManager>(kScriptClipBufferLength,
                                                                       bufferLength * channels);
}

bool AudioManager::InitNormal()
{
    int driverCount = 0;
    audiokit::Result result = m_KitSystem.getNumDrivers(&driverCount);
    if (result != audiokit::kResultOK)
    {
        ReportKitFailure("Audio kit failed to getting number of drivers fails ... ", result,
                         kError);
        return false;
    }
    // With no sound device the kit is switched to its silent output, so start-up can go on.
    if (driverCount == 0)
    {
        result = m_KitSystem.setOutput(audiokit::kOutputNoSound);
        if (result != audiokit::kResultOK)
        {
            ReportKitFailure("Audio kit failed to initialize nosound device... ", result, kError);
            return false;
        }
    }
    // Starts at 0 so that the first driver is used if the call does not fill it in.
    int driver = 0;
    m_KitSystem.getDriver(&driver);
    result = m_KitSystem.getDriverCaps(driver, &m_DriverCaps, nullptr, &m_DriverSpeakerMode);
    if (result != audiokit::kResultOK)
    {
        ReportKitFailure("Audio kit failed to get driver capabilities ... ", result, kError);
        return false;
    }
    // Needs the driver's speaker mode from the call above, and has to come before init.
    ApplyWantedSpeakerMode();
    const ExtraDriverData extraDriverData = MakeExtraDriverData();
    // Zero means no wish: the kit keeps its own buffer size.
    if (m_DSPBufferSize != 0)
    {
        // A negative setting reaches the kit as a huge length, which it refuses.
        result = m_KitSystem.setDSPBufferSize(static_cast<unsigned int>(m_DSPBufferSize),
                                              m_DSPBufferCount);
        if (result != audiokit::kResultOK)
        {
            ReportKitFailure("Audio kit failed to set DSP Buffer size ... ", result, kError);
            return false;
        }
    }
    result = m_KitSystem.init(kKitChannels, 0, &extraDriverData);
    if (result != audiokit::kResultOK)
    {
        ReportKitFailure("Audio kit failed to initialize ... ", result, kError);
        return false;
    }
    return true;
}

void AudioManager::ApplyWantedSpeakerMode()
{
    // Matrix stereo is always asked for as it is; any other mode no higher than the driver's.
    m_ActiveSpeakerMode = m_DefaultSpeakerMode;
    // Compares the modes as numbers: wanted 3 on a driver of 2 becomes 2, while wanted 2 on a
    // driver of 3 stays 2.
    if (m_DriverSpeakerMode < m_DefaultSpeakerMode &&
        m_DefaultSpeakerMode != audiokit::kSpeakerModeMatrixStereo)
        m_ActiveSpeakerMode = m_DriverSpeakerMode;
    const audiokit::Result result = m_KitSystem.setSpeakerMode(m_ActiveSpeakerMode);
    // Only a warning, since start-up goes on after a refused mode.
    if (result != audiokit::kResultOK)
        ReportKitFailure("Audio kit failed to set speaker mode ... ", result, kScriptingWarning);
}

// Takes the handle by reference and nulls it, so a second CloseKit skips the group and
// AudioListener::ApplyFilters can see that it is gone.
void AudioManager::ReleaseGroup(audiokit::ChannelGroup& group)
{
    if (group.isNull())
        return;
    group.release();
    group = {};
}

void AudioManager::CloseKit()
{
    if (!m_KitSystem.isNull())
    {
        // Walks all loaded objects, not the manager's lists, because a disabled component is not
        // listed but may still hold kit objects.
        for (AudioSource* source : FindLoadedAudioSources())
            source->Cleanup();
        for (AudioListener* listener : FindLoadedAudioListeners())
            listener->Cleanup();
        for (AudioReverbZone* zone : FindLoadedAudioReverbZones())
            zone->Cleanup();
        ReleaseScriptFilters();
        ReleaseGroup(m_IgnoreListenerVolumeGroup);
        ReleaseGroup(m_MasterGroup);
        // Clips follow the sources, whose channels may be playing the clips' sounds.
        for (AudioClip* clip : FindLoadedAudioClips())
            clip->Cleanup();
        // Closes without releasing: the handle stays valid for SetDSPBufferSize and for a restart
        // by InitKit.
        m_KitSystem.close();
    }
    // Dropped only after the close, since script callbacks may use the buffers for as long as the
    // kit mixes.
    m_ScriptBufferManager.reset();
}

// Script filters on game objects without a source or listener would otherwise keep a unit of the
// closed kit, which the restart could not replace.
void AudioManager::ReleaseScriptFilters()
{
    std::vector<Object*> behaviours;
    Object::FindObjectsOfType(ClassID(MonoBehaviour), &behaviours, false);
    for (Object* object : behaviours)
        if (AudioCustomFilter* filter = static_cast<MonoBehaviour&>(*object).GetAudioCustomFilter())
            filter->Cleanup();
}

bool AudioManager::SetDSPBufferSize(int length, int count)
{
    CloseKit();
    // A negative length reaches the kit as a huge one, which it refuses.
    const bool accepted = m_KitSystem.setDSPBufferSize(static_cast<unsigned int>(length), count) ==
                          audiokit::kResultOK;
    // A refused pair is not stored, so the restart below falls back on the earlier settings. The
    // restart is needed either way, because the kit is closed by now.
    if (accepted)
    {
        m_DSPBufferSize = length;
        m_DSPBufferCount = count;
    }
    ReloadKitSounds();
    return accepted;
}

void AudioManager::ReloadKitSounds()
{
    // Needed for callers that come with a running kit; after SetDSPBufferSize it finds the groups
    // and buffers already gone.
    CloseKit();
    InitKit();
    // Clips are reloaded before the sources wake, so that a source finds its clip's sound in the
    // restarted kit.
    for (AudioClip* clip : FindLoadedAudioClips())
        clip->Reload();
    std::vector<Object*> behaviours;
    Object::FindObjectsOfType(ClassID(MonoBehaviour), &behaviours, false);
    for (Object* object : behaviours)
    {
        MonoBehaviour& behaviour = static_cast<MonoBehaviour&>(*object);
        // CloseKit made the script filters give up their units, so they are made anew here; a null
        // unit is passed over.
        const audiokit::DSP dsp = behaviour.GetOrCreateDSP();
        // A disabled script keeps its unit in place but bypassed.
        if (!dsp.isNull())
            dsp.setBypass(!behaviour.GetEnabled());
    }
    for (AudioSource* source : FindLoadedAudioSources())
        source->AwakeFromLoad(kDefaultAwakeFromLoad);
    // Goes in list order, so the listener enabled last, the one that is heard, applies its filters
    // last.
    for (ListNode<AudioListener>& node : m_Listeners)
        node.GetData()->ApplyFilters();
    for (ListNode<AudioReverbZone>& node : m_ReverbZones)
        node.GetData()->Init();
}

audiokit::Result AudioManager::systemCallback(audiokit::System system, int type, void*, void*)
{
    // Of the kit's system events only a change of the device list matters here; others are
    // answered with success.
    if (type != audiokit::kSystemCallbackDeviceListChanged)
        return audiokit::kResultOK;
    int driverCount = 0;
    audiokit::Result result = system.getNumDrivers(&driverCount);
    if (result != audiokit::kResultOK)
        return result;
    // With no device left there is nothing to switch to, so the output stays as it is.
    if (driverCount == 0)
        return audiokit::kResultOK;
    // Moves the output to the first driver in the new list; a failure is logged and also returned
    // to the kit.
    result = system.setDriver(0);
    if (result != audiokit::kResultOK)
    {
        char text[256];
        snprintf(text, sizeof(text), "Audio kit failed to initialize default device...(%s)",
                 KitErrorText(result));
        DebugStringToFile(text, 0, kCallbackLogFile, __LINE__, kError);
    }
    return result;
}

// --- settings ------------------------------------------------------------------------------------

void AudioManager::AwakeFromLoad(AwakeFromLoadMode)
{
    // The first load starts the kit; later loads find it there and only apply the settings.
    if (m_KitSystem.isNull())
    {
        InitKit();
        m_IsPaused = false;
        if (m_KitSystem.isNull())
            return;
    }
    // True when the loaded settings ask for another speaker mode, which needs a restart because
    // the mode is set before init.
    if (m_ActiveSpeakerMode != m_DefaultSpeakerMode)
    {
        ReloadKitSounds();
        if (m_KitSystem.isNull())
            return;
    }
    // Puts back the stored volume: after SetVolume(0.3) with m_Volume at 1.0, the next load
    // returns to 1.0.
    m_CurrentVolume = m_Volume;
    audiokit::ChannelGroup master;
    m_KitSystem.getMasterChannelGroup(&master);
    master.setVolume(m_CurrentVolume);
    m_KitSystem.set3DSettings(m_DopplerFactor, 1.0F, m_RolloffScale);
}

void AudioManager::SetSpeakerMode(int mode)
{
    m_DefaultSpeakerMode = mode;
    // A full reload closes the kit, so asking again for the mode already recorded costs nothing.
    if (m_DefaultSpeakerMode != m_ActiveSpeakerMode)
        ReloadKitSounds();
}

void AudioManager::SetVolume(float volume)
{
    if (m_KitSystem.isNull())
        return;
    m_MasterGroup.setVolume(volume);
    // m_Volume, the stored setting, is left alone.
    m_CurrentVolume = volume;
}

void AudioManager::SetPause(bool pause)
{
    m_IsPaused = pause;
    if (pause)
    {
        for (AudioSourceList::iterator it = m_Sources.begin(); it != m_Sources.end();)
        {
            AudioSource* source = it->GetData();
            // Steps on before the node can move: pushing it onto the paused list relinks it, and
            // the iterator would go on in the wrong list.
            ++it;
            // Only sources that are playing are collected, so resuming does not start one that was
            // already silent.
            if (source->IsPlaying())
            {
                source->Pause();
                m_PausedSources.push_back(source->m_Node);
            }
            // Outside the test, because one-shots can sound while the source itself is not
            // playing.
            source->PauseOneShots();
        }
        return;
    }
    for (AudioSourceList::iterator it = m_PausedSources.begin(); it != m_PausedSources.end();)
    {
        AudioSource* source = it->GetData();
        // Steps on first here too, as Play may relink the node.
        ++it;
        source->Play(0);
    }
    for (ListNode<AudioSource>& node : m_Sources)
        node.GetData()->ResumeOneShots();
}

// --- per-frame driving ---------------------------------------------------------------------------

void AudioManager::FixedUpdate()
{
    if (m_KitSystem.isNull())
        return;
    // Listeners go first, so a source that reads the listener's position gets the one from this
    // step.
    for (ListNode<AudioListener>& node : m_Listeners)
        node.GetData()->FixedUpdate();
    for (ListNode<AudioSource>& node : m_Sources)
        node.GetData()->FixedUpdate();
}

void AudioManager::Update()
{
    if (m_KitSystem.isNull())
        return;
    ProcessScheduledSources();
    for (ListNode<AudioListener>& node : m_Listeners)
        node.GetData()->Update();
    for (ListNode<AudioSource>& node : m_Sources)
        node.GetData()->Update();
    for (ListNode<AudioReverbZone>& node : m_ReverbZones)
        node.GetData()->Update();
    // Comes last so that the kit takes in the positions and settings sent above in the same frame.
    m_KitSystem.update();
}

// --- membership ----------------------------------------------------------------------------------

void AudioManager::AddAudioSource(AudioSource* source)
{
    m_Sources.push_back(source->m_Node);
}

void AudioManager::RemoveAudioSource(AudioSource* source)
{
    // A source has a second node for scheduling, so it can be in both lists at once and has to
    // leave both.
    source->m_ScheduledNode.RemoveFromList();
    source->m_Node.RemoveFromList();
}

void AudioManager::AddAudioListener(AudioListener* listener)
{
    // The place at the back is what makes the newest listener the current one.
    m_Listeners.push_back(listener->m_Node);
}

void AudioManager::RemoveAudioListener(AudioListener* listener)
{
    listener->m_Node.RemoveFromList();
}

void AudioManager::AddAudioReverbZone(AudioReverbZone* zone)
{
    m_ReverbZones.push_back(zone->m_Node);
}

void AudioManager::RemoveAudioReverbZone(AudioReverbZone* zone)
{
    zone->m_Node.RemoveFromList();
}

AudioListener* AudioManager::GetAudioListener()
{
    // The back is the listener enabled last: after A and then B it is B, and once B is removed it
    // is A again.
    return m_Listeners.empty() ? nullptr : m_Listeners.back().GetData();
}

void AudioManager::UpdateListener(const Vector3f& position, const Vector3f& velocity,
                                  const Vector3f& up, const Vector3f& forward)
{
    if (m_KitSystem.isNull())
        return;
    const audiokit::Vector3 kitPosition{position.x, position.y, position.z};
    const audiokit::Vector3 kitVelocity{velocity.x, velocity.y, velocity.z};
    const audiokit::Vector3 kitUp{up.x, up.y, up.z};
    const audiokit::Vector3 kitForward{forward.x, forward.y, forward.z};
    // The kit takes forward before up, the reverse of this method's parameters. Every listener
    // writes to the same index 0 in list order, so within a pass the last one's values stand.
    m_KitSystem.set3DListenerAttributes(0, &kitPosition, &kitVelocity, &kitForward, &kitUp);
}

int AudioManager::GetAutomaticUpdateMode(Vektu::GameObject* gameObject)
{
    const int kFixed = 1;
    const int kDynamic = 2;
    if (gameObject == nullptr)
        return kDynamic;
    // Climbs from the object's own transform to the root, and a rigid body at any level means
    // movement in fixed steps: a listener on a child of a physics-driven car gets 1. An object
    // without a transform gets 2.
    for (Transform* transform = gameObject->QueryComponentT<Transform>(); transform != nullptr;
         transform = transform->GetParent())
    {
        Vektu::GameObject* owner = transform->GetGameObject();
        if (owner != nullptr && owner->QueryComponentT<Rigidbody>() != nullptr)
            return kFixed;
    }
    return kDynamic;
}
