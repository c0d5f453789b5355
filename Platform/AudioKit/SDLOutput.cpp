/*
 * Plays a block source through an SDL2 device and lists the playback devices. Start fixes the
 * format, buffer and source before opening the device; from then on SDL calls Pull on its own
 * thread, which renders floats and converts them into SDL's stream. No lock guards those members:
 * they change only while no device is open. The subsystem is started on first need and kept until
 * destruction.
 */
#include "Platform/AudioKit/SDLOutput.h"

#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/Panning.h"
#include "Platform/AudioKit/SampleFormat.h"

#include <SDL.h>
#include <algorithm>
#include <cstdio>

namespace audiokit
{
namespace detail
{
namespace
{
// SDL2 has no packed 24-bit format, so those samples travel in 32-bit words. Start therefore takes
// the sample size from the device format.
SDL_AudioFormat DeviceFormatOf(int format)
{
    switch (format)
    {
    case kFormatPCM8:
        return AUDIO_S8;
    case kFormatPCM24:
    case kFormatPCM32:
        return AUDIO_S32SYS;
    case kFormatPCMFloat:
        return AUDIO_F32SYS;
    default:
        return AUDIO_S16SYS;
    }
}

// Counts without a case of their own, such as 3 or 7, are reported as stereo.
int SpeakerModeOfChannels(int channels)
{
    switch (channels)
    {
    case 1:
        return kSpeakerModeMono;
    case 4:
        return kSpeakerModeQuad;
    case 5:
        return kSpeakerModeSurround;
    case 6:
        return kSpeakerMode5Point1;
    case 8:
        return kSpeakerMode7Point1;
    default:
        return kSpeakerModeStereo;
    }
}

// Rounds up to a power of two: 1000 becomes 1024. The stop at 32768 keeps the result within 16
// bits.
uint16_t DeviceBufferFrames(unsigned int blockLength)
{
    unsigned int frames = 64;
    while (frames < blockLength && frames < 32768)
        frames <<= 1;
    return static_cast<uint16_t>(frames);
}
} // namespace

SDLOutput::~SDLOutput()
{
    // The device has to be closed before its subsystem is given back.
    Stop();
    if (m_SubsystemStarted)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SDLOutput::Type() const
{
    return kOutputSDL;
}

bool SDLOutput::StartSubsystem()
{
    // The flag keeps this object to one start in SDL's count however often it is called; a failed
    // start is tried again next time.
    if (!m_SubsystemStarted)
        m_SubsystemStarted = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    return m_SubsystemStarted;
}

int SDLOutput::DriverCount()
{
    if (!StartSubsystem())
        return 0;
    return std::max(SDL_GetNumAudioDevices(0), 0);
}

bool SDLOutput::Driver(int id, DriverDescription* driver)
{
    // DriverCount also starts the subsystem, which the device queries below need.
    if (id < 0 || id >= DriverCount())
        return false;
    const char* name = SDL_GetAudioDeviceName(id, 0);
    std::snprintf(driver->name, sizeof(driver->name), "%s", name != nullptr ? name : "");
    SDL_AudioSpec spec = {};
    const bool known = SDL_GetAudioDeviceSpec(id, 0, &spec) == 0;
    // A device whose spec SDL cannot tell is described as stereo at 44100 Hz.
    driver->speakerMode = SpeakerModeOfChannels(known ? spec.channels : 2);
    driver->outputRate = known && spec.freq > 0 ? spec.freq : 44100;
    return true;
}

bool SDLOutput::Start(BlockSource& source, const OutputFormat& format, int driver)
{
    // Ends any running callback before the members it reads are changed.
    Stop();
    if (!StartSubsystem())
        return false;
    // A null name asks SDL for the default device, so an index out of range plays there and does
    // not fail.
    const char* name =
        driver >= 0 && driver < DriverCount() ? SDL_GetAudioDeviceName(driver, 0) : nullptr;
    SDL_AudioSpec wanted = {};
    wanted.freq = format.rate;
    wanted.format = DeviceFormatOf(format.format);
    wanted.channels = static_cast<Uint8>(format.channels);
    wanted.samples = DeviceBufferFrames(format.blockLength);
    wanted.callback = Pull;
    wanted.userdata = this;
    m_Source = &source;
    m_Format = format;
    m_DeviceSampleBytes = SDL_AUDIO_BITSIZE(wanted.format) / 8;
    // Holds one block at the largest channel count, whatever the format's own.
    m_Block.assign(static_cast<size_t>(format.blockLength) * kMaximumChannels, 0.0F);
    SDL_AudioSpec obtained;
    // Allowing no changes makes SDL convert to the device's real format, so Pull can count on the
    // wanted one.
    m_Device = SDL_OpenAudioDevice(name, 0, &wanted, &obtained, 0);
    if (m_Device == 0)
    {
        m_Source = nullptr;
        return false;
    }
    SDL_PauseAudioDevice(m_Device, 0);
    return true;
}

void SDLOutput::Stop()
{
    // Closing waits for the callback to end, so the source is cleared only when Pull can no longer
    // use it.
    if (m_Device != 0)
        SDL_CloseAudioDevice(m_Device);
    m_Device = 0;
    m_Source = nullptr;
}

void SDLOutput::Pull(void* output, uint8_t* stream, int length)
{
    SDLOutput& self = *static_cast<SDLOutput*>(output);
    const int frameBytes = self.m_DeviceSampleBytes * self.m_Format.channels;
    unsigned int frames = static_cast<unsigned int>(length / frameBytes);
    // SDL may ask for more than one block, as its buffer is rounded up: 1024 frames with a block
    // of 1000 are rendered as 1000 and then 24. The block buffer has no room for more at once.
    while (frames > 0)
    {
        const unsigned int piece = std::min(frames, self.m_Format.blockLength);
        self.m_Source->Render(self.m_Block.data(), piece);
        ConvertFromFloat(self.m_Format.format, self.m_Block.data(),
                         static_cast<size_t>(piece) * self.m_Format.channels, stream);
        stream += static_cast<size_t>(piece) * frameBytes;
        frames -= piece;
    }
}
} // namespace detail
} // namespace audiokit
