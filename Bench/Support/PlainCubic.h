#pragma once

#include "Runtime/Graphics/ParticleSystem/PolynomialCurve.h"

#include <cstring>

// One particle curve's two cubic segments and the time the second takes over, copied out of its
// polynomial and evaluated by hand: the plain side of the particle benchmarks.
struct PlainCubic
{
    float segments[2][4];
    float split;

    explicit PlainCubic(const PolynomialCurve& polynomial)
        : split(polynomial.timeValue)
    {
        std::memcpy(segments, polynomial.segments, sizeof(segments));
    }
    float At(float t) const
    {
        const bool first = t <= split;
        const float* c = segments[first ? 0 : 1];
        const float x = first ? t : t - split;
        return ((c[0] * x + c[1]) * x + c[2]) * x + c[3];
    }
};

// A curve between two curves as plain cubics: the upper at r, the lower at 1 - r.
struct PlainCurvePair
{
    PlainCubic upper;
    PlainCubic lower;

    float At(float t, float r) const { return upper.At(t) * r + lower.At(t) * (1.0F - r); }
};
