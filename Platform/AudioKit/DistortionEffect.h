#pragma once

#include "Platform/AudioKit/BuiltinEffect.h"

namespace audiokit
{
namespace detail
{
// A soft clipper whose drive grows with the level: 0 leaves the signal, 1 all but squares it.
class DistortionEffect : public BuiltinEffect
{
protected:
    bool Prepare(int channels, int rate) override;
    void Process(const float* input, float* output, unsigned int frames,
                 const float* parameters) override;
};
} // namespace detail
} // namespace audiokit
