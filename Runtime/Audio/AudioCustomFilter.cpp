/*
 * Runs a script component as an effect in the kit's mixer. Init creates the unit with this object
 * as its user data; the mixer then calls readCallback, which checks the enabled flag and passes
 * the block to Read. Read copies the input into a managed array, invokes the script and copies the
 * array to the output. Whenever a step fails, the output buffer is left unwritten and the kit
 * still gets OK. Cleanup stops the source that plays the unit before releasing it.
 */
#include "Runtime/Audio/AudioCustomFilter.h"

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioScriptBufferManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScopedThreadAttach.h"
#include "Runtime/Scripting/ScriptingLog.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstring>

namespace
{
const char* const kCustomFilterLogFile = "Runtime/Audio/AudioCustomFilter";

// The line is the caller's, passed in so that the log points to the kit call that failed and not
// to this helper.
void ReportKitError(audiokit::Result result, int line)
{
    if (result != audiokit::kResultOK)
        DebugStringToFile((audiokit::ErrorString)(result), 0, kCustomFilterLogFile, line, kError);
}
} // namespace

AudioCustomFilter::AudioCustomFilter(MonoBehaviour* behaviour)
    : m_ScriptDomain(nullptr)
    , m_Behaviour(behaviour)
    , m_PlayingSource(nullptr)
    , m_ScriptEnabled(behaviour != nullptr && behaviour->GetEnabled())
{
    Init();
}

AudioCustomFilter::~AudioCustomFilter()
{
    Cleanup();
}

// Can be called again: an existing unit is kept, and only the script domain is refreshed.
void AudioCustomFilter::Init()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (m_DSP.isNull() && manager != nullptr)
    {
        audiokit::DSPDescription description{};
        description.read = &AudioCustomFilter::readCallback;
        // A bare pointer to this object, which must therefore outlive the unit; the destructor
        // releases the unit through Cleanup.
        description.userData = this;
        audiokit::DSP made;
        const audiokit::Result result = manager->GetKitSystem().createDSP(&description, &made);
        ReportKitError(result, __LINE__);
        if (result == audiokit::kResultOK)
            m_DSP = made;
        // A new effect starts bypassed whatever its component's state; enabling clears it.
        m_DSP.setBypass(true);
    }
    m_ScriptDomain = mono_domain_get();
}

// The result can still be null, for instance when there is no audio manager yet; a later call
// tries again.
audiokit::DSP AudioCustomFilter::GetOrCreateDSP()
{
    if (m_DSP.isNull())
        Init();
    return m_DSP;
}

void AudioCustomFilter::Cleanup()
{
    if (m_DSP.isNull())
        return;
    // The source plays this unit as its sound, so it has to stop before the unit is released.
    if (m_PlayingSource != nullptr)
        m_PlayingSource->Stop(true);
    m_PlayingSource = nullptr;
    ReportKitError(m_DSP.release(), __LINE__);
    m_DSP = {};
}

audiokit::Result AudioCustomFilter::readCallback(audiokit::DSPState* state, float* inBuffer,
                                                 float* outBuffer, unsigned int length,
                                                 int inChannels, int)
{
    void* userData = nullptr;
    if (state == nullptr || state->instance.getUserData(&userData) != audiokit::kResultOK ||
        userData == nullptr || inBuffer == nullptr || outBuffer == nullptr || inChannels <= 0)
        return audiokit::kResultOK;
    AudioCustomFilter* filter = static_cast<AudioCustomFilter*>(userData);
    // An atomic load, because the flag is set from another thread while the mixer runs.
    if (!filter->m_ScriptEnabled.load())
        return audiokit::kResultOK;
    filter->Read(inBuffer, outBuffer, length, inChannels);
    return audiokit::kResultOK;
}

void AudioCustomFilter::Read(const float* inBuffer, float* outBuffer, unsigned int length,
                             int inChannels)
{
    // Managed code must not run on a thread the runtime could not take on.
    ScopedThreadAttach attach(m_ScriptDomain);
    if (!attach.IsAttached())
        return;
    AudioManager* manager = GetAudioManagerPtr();
    AudioScriptBufferManager* buffers =
        manager != nullptr ? manager->GetScriptBufferManager() : nullptr;
    // Length counts frames, so 1024 frames of 2 channels make 2048 floats. The 64-bit product
    // cannot wrap before it is compared with UINT32_MAX.
    const uint64_t samples = static_cast<uint64_t>(length) * static_cast<uint64_t>(inChannels);
    MonoArray* array = nullptr;
    // A block beyond the array's capacity is left as the kit gave it.
    if (buffers == nullptr || samples > UINT32_MAX ||
        !buffers->GetDSPFilterArray(static_cast<uint32_t>(samples), &array))
        return;
    float* elements =
        static_cast<float*>(static_cast<void*>(mono_array_addr_with_size(array, sizeof(float), 0)));
    // The script edits the block in place, so a script that changes nothing passes the sound
    // through.
    std::memcpy(elements, inBuffer, samples * sizeof(float));
    MonoObject* instance = m_Behaviour->GetInstance();
    MonoMethod* method = m_Behaviour->GetMethod(MonoScript::kAudioFilterRead);
    if (instance == nullptr || method == nullptr)
        return;
    int32_t channels = inChannels;
    // Mono takes the array reference itself but the address of the integer.
    void* arguments[2] = {array, &channels};
    MonoObject* exception = nullptr;
    mono_runtime_invoke(method, instance, arguments, &exception);
    if (exception != nullptr)
    {
        LogException(reinterpret_cast<MonoException*>(exception), m_Behaviour->GetInstanceID(), "");
        return;
    }
    // Reached only when the script returned normally; after an exception the half-edited array is
    // not copied.
    std::memcpy(outBuffer, elements, samples * sizeof(float));
}
