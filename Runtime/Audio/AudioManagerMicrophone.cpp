/*
 * Records from an input device into a kit sound that a new AudioClip then wraps. StartRecord
 * checks the system, the authorization and its arguments, has CreateSound make a sound sized for
 * the device's format, starts the kit's recording into it and hands the sound to the clip. Device
 * names become kit indexes through m_MicrophoneDevices, which GetRecordDevices rebuilds and
 * GetMicrophoneDeviceIDFromName reads, filling it first when it is empty. Stopping and querying
 * need a system but no authorization.
 */
#include "Runtime/Audio/AudioManager.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Input/UserAuthorizationManager.h"
#include "Runtime/Misc/LevelLoading.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstdio>
#include <limits>

// Recording from the microphone into a new clip.

namespace
{
const int kRecordNameLength = 255;
// createSound gets a null source with this mode, so the size and format of the sound come from the
// CreateSoundInfo alone.
const unsigned int kRecordingMode =
    audiokit::kMode2D | audiokit::kModeSoftwareMix | audiokit::kModeUserData;
} // namespace

// Asked anew on every call and not cached here, so a permission given later counts from the next
// call on.
bool AudioManager::HasMicrophoneAuthorization()
{
    return GetUserAuthorizationManager().HasUserAuthorization(
        UserAuthorizationManager::kMicrophone);
}

// The position in the returned list is the kit's device index, because each device is pushed once
// in index order. The map is cleared before the checks, so a call without a system or
// authorization also forgets the names known so far.
std::vector<std::string> AudioManager::GetRecordDevices()
{
    m_MicrophoneDevices.clear();
    std::vector<std::string> devices;
    if (m_KitSystem.isNull() || !HasMicrophoneAuthorization())
        return devices;
    int count = 0;
    if (m_KitSystem.getRecordNumDrivers(&count) != audiokit::kResultOK || count < 1)
        return devices;
    for (int device = 0; device < count; ++device)
    {
        // Zeroed and one byte longer than the length given to the kit, so a name that fills all
        // 255 bytes still ends in a zero.
        char name[kRecordNameLength + 1] = {};
        m_KitSystem.getRecordDriverInfo(device, name, kRecordNameLength);
        std::string unique = name;
        // Names are map keys and must be unique. The number is added to the plain name each time:
        // three devices called "Mic" become "Mic", "Mic 1" and "Mic 2".
        for (int number = 1; m_MicrophoneDevices.count(unique) != 0; ++number)
            unique = std::string(name) + " " + std::to_string(number);
        devices.push_back(unique);
        m_MicrophoneDevices[unique] = device;
    }
    return devices;
}

// An unknown name gives 0, which is also the index of the first device, so the caller cannot tell
// the two apart. A filled map is not refreshed here; a new device is found by name only after
// GetRecordDevices runs again.
int AudioManager::GetMicrophoneDeviceIDFromName(const std::string& name)
{
    if (m_MicrophoneDevices.empty())
        GetRecordDevices();
    const std::map<std::string, int>::const_iterator found = m_MicrophoneDevices.find(name);
    return found != m_MicrophoneDevices.end() ? found->second : 0;
}

// The outputs are written only on success, so callers should set them beforehand. Either pointer
// may be null when that limit is not wanted.
void AudioManager::GetDeviceCaps(int device, int* minFrequency, int* maxFrequency)
{
    if (m_KitSystem.isNull())
        return;
    unsigned int caps = 0;
    int minimum = 0;
    int maximum = 0;
    const audiokit::Result result =
        m_KitSystem.getRecordDriverCaps(device, &caps, &minimum, &maximum);
    if (result != audiokit::kResultOK)
    {
        ReportError("Failed to get record driver caps", result);
        return;
    }
    if (minFrequency != nullptr)
        *minFrequency = minimum;
    if (maxFrequency != nullptr)
        *maxFrequency = maximum;
}

// The table order is a preference and not a ranking by size: a device with the 8-bit and 24-bit
// bits gets 8-bit, 1 byte per sample. Without a known bit the answer stays 16-bit, 2 bytes.
void AudioManager::CapsToSoundFormat(unsigned int caps, int* format, int* bytesPerSample)
{
    struct CapsFormat
    {
        unsigned int caps;
        int format;
        int bytesPerSample;
    };
    // The first set bit of this order decides.
    static const CapsFormat kFormats[] = {
        {audiokit::kCapsPCM16, audiokit::kFormatPCM16, 2},
        {audiokit::kCapsPCM8, audiokit::kFormatPCM8, 1},
        {audiokit::kCapsPCM24, audiokit::kFormatPCM24, 3},
        {audiokit::kCapsPCM32, audiokit::kFormatPCM32, 4},
        {audiokit::kCapsPCMFloat, audiokit::kFormatPCMFloat, 4},
    };
    *format = audiokit::kFormatPCM16;
    *bytesPerSample = 2;
    for (const CapsFormat& entry : kFormats)
    {
        if ((caps & entry.caps) != 0)
        {
            *format = entry.format;
            *bytesPerSample = entry.bytesPerSample;
            return;
        }
    }
}

// Makes an empty mono sound of bytesPerSample * lengthSec * frequency bytes; 10 seconds at 44100
// Hz in 16-bit take 882000. Failures give a null sound and log an error, except for a missing
// system, which is silent.
audiokit::Sound AudioManager::CreateSound(int device, int lengthSec, int frequency)
{
    audiokit::Sound sound;
    if (m_KitSystem.isNull())
        return sound;
    unsigned int caps = 0;
    audiokit::Result result = m_KitSystem.getRecordDriverCaps(device, &caps, nullptr, nullptr);
    if (result != audiokit::kResultOK)
    {
        ReportError("Failed to get record driver caps", result);
        return sound;
    }
    int format = 0;
    int bytesPerSample = 0;
    CapsToSoundFormat(caps, &format, &bytesPerSample);
    // Script integers: the byte count must fit the kit's 32-bit length.
    const unsigned long long length = static_cast<unsigned long long>(bytesPerSample) *
                                      static_cast<unsigned long long>(lengthSec) *
                                      static_cast<unsigned long long>(frequency);
    // A negative argument becomes a huge or wrapped unsigned product, so the sign tests must
    // reject it. For positive arguments the 64-bit product cannot wrap, since 4 * (2^31 - 1)^2 is
    // below 2^64, and the comparison with the 32-bit limit is exact.
    if (lengthSec <= 0 || frequency <= 0 || length > std::numeric_limits<uint32_t>::max())
    {
        ReportError("The recording is too long", audiokit::kResultInvalidParameter);
        return sound;
    }
    audiokit::CreateSoundInfo info{};
    info.size = sizeof(info);
    info.length = static_cast<uint32_t>(length);
    info.channels = 1;
    info.defaultFrequency = frequency;
    info.format = format;
    result = m_KitSystem.createSound(nullptr, kRecordingMode, &info, &sound);
    if (result != audiokit::kResultOK)
    {
        ReportError("Failed to create sound clip for recording", result);
        return {};
    }
    return sound;
}

// Gives a null pointer on every failure. A missing system or authorization is silent; the other
// failures log an error, and the argument checks here name the bad argument before CreateSound
// would report it in general terms.
PPtr<AudioClip> AudioManager::StartRecord(int device, bool loop, int lengthSec, int frequency)
{
    if (m_KitSystem.isNull() || !HasMicrophoneAuthorization())
        return {};
    if (lengthSec <= 0)
    {
        DebugStringToFile("Length of the recording must be greater than zero (0)", 0,
                          "Runtime/Audio/AudioManager", __LINE__, kError);
        return {};
    }
    if (frequency <= 0)
    {
        DebugStringToFile("Frequency must be greater than zero (0)", 0,
                          "Runtime/Audio/AudioManager", __LINE__, kError);
        return {};
    }
    const audiokit::Sound sound = CreateSound(device, lengthSec, frequency);
    if (sound.isNull())
        return {};
    // Recording starts before the clip is made, so a device that refuses leaves no clip object
    // behind.
    const audiokit::Result result = m_KitSystem.recordStart(device, sound, loop);
    if (result != audiokit::kResultOK)
    {
        ReportError("Starting Microphone failed", result);
        // No clip holds the sound yet, so it has to be released here or it would leak.
        sound.release();
        return {};
    }
    AudioClip* clip = static_cast<AudioClip*>(
        Object::Produce(ClassID(AudioClip), 0, kMemBaseObject, kCreateOnMainThread));
    clip->Reset();
    clip->InitWSound(sound);
    clip->SetName("Microphone");
    if (IsWorldPlaying())
        PreventCleanupInPlaymodeWorkaround(clip);
    return PPtr<AudioClip>(clip);
}

// True means only that a system exists; it does not tell whether the device was recording.
bool AudioManager::EndRecord(int device)
{
    if (m_KitSystem.isNull())
        return false;
    m_KitSystem.recordStop(device);
    return true;
}

bool AudioManager::IsRecording(int device)
{
    bool recording = false;
    if (m_KitSystem.isNull())
        return recording;
    m_KitSystem.isRecording(device, &recording);
    return recording;
}

// 0 is the answer without a system as well as a possible position, so use IsRecording to tell
// whether a recording runs.
unsigned int AudioManager::GetRecordPosition(int device)
{
    unsigned int position = 0;
    if (m_KitSystem.isNull())
        return position;
    m_KitSystem.getRecordPosition(device, &position);
    return position;
}
