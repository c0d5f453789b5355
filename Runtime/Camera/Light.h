#pragma once

// The light component's falloff, which the device's built-in attenuation texture is generated
// from. The component itself lands with the lights; its falloff is needed before it.
class Light
{
public:
    // The quadratic attenuation factor of a light of this range: 25 / range².
    static float CalcQuadFac(float range);
    // Falloff over x = squared distance / squared range: 1 / (1 + 25 x), fading linearly to 0
    // from x = 0.64 (80 % of the range) to x = 1, and 0 beyond.
    static float AttenuateNormalized(float x);
};
