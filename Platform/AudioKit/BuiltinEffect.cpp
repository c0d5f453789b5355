/*
 * Gives the built-in effects their parameter tables, makes the object that processes each type,
 * and drives that object block by block. FindEffectType and CreateBuiltinEffect switch over the
 * same six types, so a type added to one belongs in the other too. Run readies the state for the
 * layout it is called with before handing the frames to the virtual Process, and passes the input
 * through when no state could be made. SampleBuffer holds zeroed float memory from the kit's
 * allocator.
 */
#include "Platform/AudioKit/BuiltinEffect.h"

#include "Platform/AudioKit/ChorusEffect.h"
#include "Platform/AudioKit/DistortionEffect.h"
#include "Platform/AudioKit/EchoEffect.h"
#include "Platform/AudioKit/FilterEffect.h"
#include "Platform/AudioKit/RoomReverbEffect.h"

#include <cstring>

namespace audiokit
{
namespace detail
{
namespace
{
// Shared by the low-pass and high-pass types, so a change here reaches both. A row holds the
// lowest, highest and default value, then the name.
const DSPParameterDescription kFilterParameters[] = {
    {10.0F, 22000.0F, 5000.0F, "Cutoff"},
    {1.0F, 10.0F, 1.0F, "Resonance"},
};
const DSPParameterDescription kEchoParameters[] = {
    {10.0F, 5000.0F, 500.0F, "Delay"},   {0.0F, 1.0F, 0.5F, "Decay"},
    {0.0F, 16.0F, 0.0F, "Max channels"}, {0.0F, 1.0F, 1.0F, "Dry mix"},
    {0.0F, 1.0F, 1.0F, "Wet mix"},
};
const DSPParameterDescription kDistortionParameters[] = {
    {0.0F, 1.0F, 0.5F, "Level"},
};
const DSPParameterDescription kChorusParameters[] = {
    {0.0F, 1.0F, 0.5F, "Dry mix"},   {0.0F, 1.0F, 0.5F, "Wet mix 1"},
    {0.0F, 1.0F, 0.5F, "Wet mix 2"}, {0.0F, 1.0F, 0.5F, "Wet mix 3"},
    {0.1F, 100.0F, 40.0F, "Delay"},  {0.0F, 20.0F, 0.8F, "Rate"},
    {0.0F, 1.0F, 0.03F, "Depth"},    {0.0F, 1.0F, 0.0F, "Feedback"},
};
// The defaults are those of a generic room.
const DSPParameterDescription kRoomReverbParameters[] = {
    {-10000.0F, 0.0F, 0.0F, "Dry level"},      {-10000.0F, 0.0F, -1000.0F, "Room"},
    {-10000.0F, 0.0F, -100.0F, "Room HF"},     {0.1F, 20.0F, 1.49F, "Decay time"},
    {0.1F, 2.0F, 0.83F, "Decay HF ratio"},     {-10000.0F, 1000.0F, -2602.0F, "Reflections level"},
    {0.0F, 0.3F, 0.007F, "Reflections delay"}, {-10000.0F, 2000.0F, 200.0F, "Reverb level"},
    {0.0F, 0.1F, 0.011F, "Reverb delay"},      {0.0F, 100.0F, 100.0F, "Diffusion"},
    {0.0F, 100.0F, 100.0F, "Density"},         {20.0F, 20000.0F, 5000.0F, "HF reference"},
    {-10000.0F, 0.0F, 0.0F, "Room LF"},        {20.0F, 1000.0F, 250.0F, "LF reference"},
};

// Count is deduced from the table, so parameterCount follows when a row is added:
// kFilterParameters gives 2, kRoomReverbParameters 14. Only the table's address is kept, so the
// table has to outlive the EffectType.
template <size_t Count>
EffectType TypeOf(const char* name, const DSPParameterDescription (&parameters)[Count])
{
    return EffectType{name, static_cast<int>(Count), parameters};
}

const EffectType kLowPass = TypeOf("Low-pass", kFilterParameters);
const EffectType kHighPass = TypeOf("High-pass", kFilterParameters);
const EffectType kEcho = TypeOf("Echo", kEchoParameters);
const EffectType kDistortion = TypeOf("Distortion", kDistortionParameters);
const EffectType kChorus = TypeOf("Chorus", kChorusParameters);
const EffectType kRoomReverb = TypeOf("Room reverb", kRoomReverbParameters);
} // namespace

void BuiltinEffect::Run(const float* input, float* output, unsigned int frames, int channels,
                        int rate, const float* parameters)
{
    // A failed Prepare leaves m_Prepared false, so the next block tries again even when the layout
    // has not changed.
    if (!m_Prepared || channels != m_Channels || rate != m_Rate)
    {
        m_Channels = channels;
        m_Rate = rate;
        m_Prepared = Prepare(channels, rate);
    }
    // The fallback uses memmove because it also copes with an output that is the input buffer or
    // overlaps it.
    if (m_Prepared)
        Process(input, output, frames, parameters);
    else
        std::memmove(output, input, static_cast<size_t>(frames) * channels * sizeof(float));
}

const EffectType* FindEffectType(int type)
{
    switch (type)
    {
    case kDSPTypeLowPass:
        return &kLowPass;
    case kDSPTypeHighPass:
        return &kHighPass;
    case kDSPTypeEcho:
        return &kEcho;
    case kDSPTypeDistortion:
        return &kDistortion;
    case kDSPTypeChorus:
        return &kChorus;
    case kDSPTypeRoomReverb:
        return &kRoomReverb;
    default:
        return nullptr;
    }
}

BuiltinEffect* CreateBuiltinEffect(int type)
{
    // FilterEffect serves two types, told apart by its flag. The caller owns the object; an
    // unknown type gives null as well.
    switch (type)
    {
    case kDSPTypeLowPass:
        return new FilterEffect(false);
    case kDSPTypeHighPass:
        return new FilterEffect(true);
    case kDSPTypeEcho:
        return new EchoEffect();
    case kDSPTypeDistortion:
        return new DistortionEffect();
    case kDSPTypeChorus:
        return new ChorusEffect();
    case kDSPTypeRoomReverb:
        return new RoomReverbEffect();
    default:
        return nullptr;
    }
}

SampleBuffer::~SampleBuffer()
{
    KitFree(m_Samples);
}

bool SampleBuffer::Resize(size_t count)
{
    // The old block goes first, so its samples are lost even when the new one cannot be had.
    KitFree(m_Samples);
    // Stays 0 until the new block is ready, so a failed Resize leaves a null pointer with a size
    // of 0.
    m_Count = 0;
    // The division keeps the byte count from wrapping: with a 32-bit size_t, 1,073,741,824 floats
    // would multiply to 0 bytes and are refused instead.
    m_Samples = count <= SIZE_MAX / sizeof(float)
                    ? static_cast<float*>(KitAllocate(count * sizeof(float)))
                    : nullptr;
    if (m_Samples == nullptr)
        return false;
    std::memset(m_Samples, 0, count * sizeof(float));
    m_Count = count;
    return true;
}
} // namespace detail
} // namespace audiokit
