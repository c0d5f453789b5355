#pragma once

#include <cstdint>

// What follows the three stored curves of an animation curve fuzz input (missing bytes read as
// zero): the times to evaluate at and the arguments of the edits.
struct AnimationCurveFuzzParameters
{
    float times[4];
    int32_t startFrame;
    int32_t endFrame;
    float sampleRate;
    int32_t loopFrame;
    float bias;
    int32_t key;
    float keyTime;
};
