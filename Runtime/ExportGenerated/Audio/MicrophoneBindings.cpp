// Native side of VektuEngine.Microphone: every call turns the device name into the manager's
// device number (a null, empty or unknown name is device 0) and forwards to the manager.
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingStrings.h"

#include <iterator>
#include <string>
#include <vector>

namespace VEKTU_BINDING_UNIT_LOCAL
{
// Lets managed code record from a microphone, with the audio manager doing the work. Each entry
// point fetches the manager and checks it before calling DeviceOf, which needs a live manager to
// look the name up. Without a manager the calls end quietly with a neutral result: no clip, no
// recording, position 0. The name is looked up again on every call and no device number is kept
// here, so scripts must pass the same name to start, query and end a recording.
int DeviceOf(AudioManager& manager, MonoString* name)
{
    return manager.GetMicrophoneDeviceIDFromName(ScriptingStringToCpp(name));
}

MonoObject* Microphone_CUSTOM_Start(MonoString* name, MonoBoolean loop, int32_t lengthSec,
                                    int32_t frequency)
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return nullptr;
    // The manager hands back a PPtr to the clip being recorded, which is turned into the managed
    // object below.
    const PPtr<AudioClip> clip =
        manager->StartRecord(DeviceOf(*manager, name), loop != 0, lengthSec, frequency);
    return ObjectToScriptingObjectImpl(clip);
}

void Microphone_CUSTOM_End(MonoString* name)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->EndRecord(DeviceOf(*manager, name));
}

MonoArray* Microphone_Get_Custom_PropDevices()
{
    // The only call that takes no device name. Without a manager the conversion still runs, on an
    // empty list.
    AudioManager* manager = GetAudioManagerPtr();
    return StringVectorToMono(manager != nullptr ? manager->GetRecordDevices()
                                                 : std::vector<std::string>());
}

MonoBoolean Microphone_CUSTOM_IsRecording(MonoString* name)
{
    AudioManager* manager = GetAudioManagerPtr();
    // The && keeps DeviceOf from dereferencing a null manager.
    return manager != nullptr && manager->IsRecording(DeviceOf(*manager, name));
}

int32_t Microphone_CUSTOM_GetPosition(MonoString* name)
{
    AudioManager* manager = GetAudioManagerPtr();
    // A result of 0 can mean a missing manager as well as a position of 0; IsRecording helps to
    // tell them apart.
    return manager != nullptr
               ? static_cast<int32_t>(manager->GetRecordPosition(DeviceOf(*manager, name)))
               : 0;
}

void Microphone_CUSTOM_GetDeviceCaps(MonoString* name, int32_t* minFrequency, int32_t* maxFrequency)
{
    // Both limits are copied out on every path, so without a manager the caller reads 0 and 0, not
    // leftover values.
    int minimum = 0;
    int maximum = 0;
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->GetDeviceCaps(DeviceOf(*manager, name), &minimum, &maximum);
    *minFrequency = minimum;
    *maxFrequency = maximum;
}

VEKTU_ENGINE_REGISTRAR(Microphone, Start, Microphone_CUSTOM_Start)
VEKTU_ENGINE_REGISTRAR(Microphone, End, Microphone_CUSTOM_End)
VEKTU_ENGINE_REGISTRAR(Microphone, get_devices, Microphone_Get_Custom_PropDevices)
VEKTU_ENGINE_REGISTRAR(Microphone, IsRecording, Microphone_CUSTOM_IsRecording)
VEKTU_ENGINE_REGISTRAR(Microphone, GetPosition, Microphone_CUSTOM_GetPosition)
VEKTU_ENGINE_REGISTRAR(Microphone, GetDeviceCaps, Microphone_CUSTOM_GetDeviceCaps)
const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_Microphone_Start,       Register_VektuEngine_Microphone_End,
    Register_VektuEngine_Microphone_get_devices, Register_VektuEngine_Microphone_IsRecording,
    Register_VektuEngine_Microphone_GetPosition, Register_VektuEngine_Microphone_GetDeviceCaps,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

// A new microphone call has to be added to kRegistrars to be passed on here.
VEKTU_BINDING_UNIT(kRegistrars);
