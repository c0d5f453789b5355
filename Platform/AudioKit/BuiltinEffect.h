#pragma once

#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/KitMemory.h"

namespace audiokit
{
namespace detail
{
// The processing of one of the kit's own effect types, run by the mixer in place of a read
// callback: interleaved frames in, as many out, with the unit's parameters as they stand (each
// within its range). State (filter memories, delay lines) follows the channel count and rate it
// is run at; a change starts it afresh.
class BuiltinEffect : public KitObject
{
public:
    virtual ~BuiltinEffect() = default;
    void Run(const float* input, float* output, unsigned int frames, int channels, int rate,
             const float* parameters);

protected:
    // The state for the layout, made anew; false when memory is exhausted (the input then passes
    // unchanged).
    virtual bool Prepare(int channels, int rate) = 0;
    virtual void Process(const float* input, float* output, unsigned int frames,
                         const float* parameters) = 0;

    int m_Channels = 0;
    int m_Rate = 0;

private:
    bool m_Prepared = false;
};

struct EffectType
{
    const char* name;
    int parameterCount;
    const DSPParameterDescription* parameters;
};

// The parameters of a built-in type; null for a type the kit does not have.
const EffectType* FindEffectType(int type);
// Its processing; null when memory is exhausted.
BuiltinEffect* CreateBuiltinEffect(int type);

// Float samples kept in a block of the kit's.
class SampleBuffer
{
public:
    ~SampleBuffer();
    bool Resize(size_t count);
    float* Data() { return m_Samples; }
    const float* Data() const { return m_Samples; }
    size_t Size() const { return m_Count; }

private:
    float* m_Samples = nullptr;
    size_t m_Count = 0;
};
} // namespace detail
} // namespace audiokit
