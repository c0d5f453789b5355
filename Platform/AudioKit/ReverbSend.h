#pragma once

#include "Platform/AudioKit/KitMemory.h"
#include "Platform/AudioKit/RoomReverbEffect.h"

namespace audiokit
{
namespace detail
{
struct SystemImpl;

// The one reverb on a system's output: each block, 3D channels send to it at the weight of the
// listener's position among the active reverbs, and it sounds with the strongest one's
// properties; its tail rings on while any reverb exists.
class ReverbSend : public KitObject
{
public:
    void Prepare(size_t samples);
    // Before a block, under the system's lock.
    void Begin(const SystemImpl& system);
    bool Sending() const { return m_Weight > 0.0F; }
    float Weight() const { return m_Weight; }
    // A 3D channel's frames, sent at the weight.
    void Add(const float* frames, size_t samples);
    // After the block: the reverb of what was sent, added to the output.
    void Finish(float* output, unsigned int frames, int channels, int rate);

private:
    bool m_Running = false;
    float m_Weight = 0.0F;
    float m_Parameters[14] = {};
    RoomReverbEffect m_Effect;
    KitVector<float> m_Sent;
    KitVector<float> m_Wet;
};
} // namespace detail
} // namespace audiokit
