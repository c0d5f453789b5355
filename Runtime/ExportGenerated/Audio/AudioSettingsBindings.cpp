// Native side of VektuEngine.AudioSettings: the speaker mode, the output rate and the DSP buffer.
// A changed rate or buffer closes the kit, hands the kit the value and starts it again (also when
// the kit refuses the value, which is logged); a rate already in force changes nothing.
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstdio>
#include <iterator>

namespace VEKTU_BINDING_UNIT_LOCAL
{
// Lets managed code read and change the global audio output settings through the audio manager and
// the kit system it owns. Each accessor fetches the manager anew and treats a missing one as
// nothing to do: the getters answer 0 and the setters return without a log. Simple values pass
// straight through the manager, while the output rate is read from and written to the kit
// directly. Refused values end up in LogError, not in a managed exception, so a script sees a
// refusal only in the log or by reading the value back.
const char* const kLogFile = "Runtime/ExportGenerated/Audio/AudioSettingsBindings";
const int kMaxInputChannels = 6;

// The line is a parameter so that callers can pass their own __LINE__; expanded in here, it would
// name this helper for every message.
void LogError(const char* text, int line)
{
    DebugStringToFile(text, 0, kLogFile, line, kError);
}

int32_t AudioSettings_Get_Custom_PropDriverCaps()
{
    const AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? manager->GetDriverSpeakerMode() : 0;
}

int32_t AudioSettings_Get_Custom_PropSpeakerMode()
{
    const AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? manager->GetSpeakerMode() : 0;
}

void AudioSettings_Set_Custom_PropSpeakerMode(int32_t mode)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetSpeakerMode(mode);
}

int32_t AudioSettings_Get_Custom_PropOutputSampleRate()
{
    // Stays 0 when there is no manager, which is then the reported rate.
    int rate = 0;
    if (const AudioManager* manager = GetAudioManagerPtr())
        manager->GetKitSystem().getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr,
                                                  nullptr);
    return rate;
}

void AudioSettings_Set_Custom_PropOutputSampleRate(int32_t rate)
{
    AudioManager* manager = GetAudioManagerPtr();
    // Comparing with the rate the kit reports, not with the last one requested, spares a full
    // restart when nothing would change.
    if (manager == nullptr || AudioSettings_Get_Custom_PropOutputSampleRate() == rate)
        return;
    // The format is handed over while the kit is closed. From here on the function must reach
    // ReloadKitSounds on both paths, so an early return after a refusal would leave audio shut
    // down.
    manager->CloseKit();
    if (manager->GetKitSystem().setSoftwareFormat(rate, audiokit::kFormatPCM16, 0,
                                                  kMaxInputChannels,
                                                  audiokit::kResampleLinear) != audiokit::kResultOK)
    {
        char text[128];
        snprintf(text, sizeof(text), "%dHz is an invalid output samplerate for this platform",
                 rate);
        LogError(text, __LINE__);
    }
    manager->ReloadKitSounds();
}

void AudioSettings_CUSTOM_SetDSPBufferSize(int32_t length, int32_t count)
{
    AudioManager* manager = GetAudioManagerPtr();
    // SetDSPBufferSize returns true when the size was accepted, so only a refusal goes on to the
    // message below.
    if (manager == nullptr || manager->SetDSPBufferSize(length, count))
        return;
    char text[160];
    snprintf(text, sizeof(text), "DSP ringbuffer of %d samples (x %d) is invalid for this platform",
             length, count);
    LogError(text, __LINE__);
}

void AudioSettings_CUSTOM_GetDSPBufferSize(int32_t* length, int32_t* count)
{
    // Both results start at 0 and are copied out on every path, so the caller's variables are
    // written even without a manager or after a failed query.
    unsigned int kitLength = 0;
    int kitCount = 0;
    const AudioManager* manager = GetAudioManagerPtr();
    if (manager != nullptr)
    {
        const audiokit::Result result =
            manager->GetKitSystem().getDSPBufferSize(&kitLength, &kitCount);
        // A failed query is logged with the kit's own error text and does not stop the copy below.
        if (result != audiokit::kResultOK)
            LogError((audiokit::ErrorString)(result), __LINE__);
    }
    *length = static_cast<int32_t>(kitLength);
    *count = kitCount;
}

VEKTU_ENGINE_REGISTRAR(AudioSettings, get_driverCaps, AudioSettings_Get_Custom_PropDriverCaps)
VEKTU_ENGINE_REGISTRAR(AudioSettings, get_speakerMode, AudioSettings_Get_Custom_PropSpeakerMode)
VEKTU_ENGINE_REGISTRAR(AudioSettings, set_speakerMode, AudioSettings_Set_Custom_PropSpeakerMode)
VEKTU_ENGINE_REGISTRAR(AudioSettings, get_outputSampleRate,
                       AudioSettings_Get_Custom_PropOutputSampleRate)
VEKTU_ENGINE_REGISTRAR(AudioSettings, set_outputSampleRate,
                       AudioSettings_Set_Custom_PropOutputSampleRate)
VEKTU_ENGINE_REGISTRAR(AudioSettings, SetDSPBufferSize, AudioSettings_CUSTOM_SetDSPBufferSize)
VEKTU_ENGINE_REGISTRAR(AudioSettings, GetDSPBufferSize, AudioSettings_CUSTOM_GetDSPBufferSize)
const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_AudioSettings_get_driverCaps,
    Register_VektuEngine_AudioSettings_get_speakerMode,
    Register_VektuEngine_AudioSettings_set_speakerMode,
    Register_VektuEngine_AudioSettings_get_outputSampleRate,
    Register_VektuEngine_AudioSettings_set_outputSampleRate,
    Register_VektuEngine_AudioSettings_SetDSPBufferSize,
    Register_VektuEngine_AudioSettings_GetDSPBufferSize,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

// Only what kRegistrars lists is passed on here, so a new call needs its function, a registrar
// line and a table entry.
VEKTU_BINDING_UNIT(kRegistrars);
