#pragma once

// Two-dimensional gradient noise: Ken Perlin's improved noise (2002) evaluated at z = 0 over his
// reference permutation, mirrored about both axes (negative inputs give the values of their
// absolute values). Stateless. A non-finite input gives NaN.
class PerlinNoise
{
public:
    // Roughly -0.69 to 0.79; 0 on every lattice point.
    static float Noise(float x, float y);
    // (Noise(x, y) + 0.69) / 1.483: roughly 0 to 1.
    static float NoiseNormalized(float x, float y);
};
