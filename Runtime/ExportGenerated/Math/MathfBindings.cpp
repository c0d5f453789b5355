// Native side of VektuEngine.Mathf: the power-of-two tests, the colour-space curves and the
// two-dimensional noise.
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Terrain/PerlinNoise.h"
#include "Runtime/Utilities/BitUtility.h"

#include <cstdint>

namespace VEKTU_BINDING_UNIT_LOCAL
{
// Script ints are read as unsigned words: negative values and the wrap above 2^31 follow the
// unsigned arithmetic, never signed overflow.
int Mathf_CUSTOM_NextPowerOfTwo(int value)
{
    return static_cast<int>(NextPowerOfTwo(static_cast<uint32_t>(value)));
}

// A tie between the two neighbours goes up.
int Mathf_CUSTOM_ClosestPowerOfTwo(int value)
{
    const uint32_t v = static_cast<uint32_t>(value);
    const uint32_t upper = NextPowerOfTwo(v);
    const uint32_t lower = upper >> 1;
    return static_cast<int>(v - lower < upper - v ? lower : upper);
}

// 0 counts as a power of two.
MonoBoolean Mathf_CUSTOM_IsPowerOfTwo(int value)
{
    const uint32_t v = static_cast<uint32_t>(value);
    return (v & (v - 1)) == 0;
}

float Mathf_CUSTOM_GammaToLinearSpace(float value)
{
    return GammaToLinearSpace(value);
}

float Mathf_CUSTOM_LinearToGammaSpace(float value)
{
    return LinearToGammaSpace(value);
}

float Mathf_CUSTOM_PerlinNoise(float x, float y)
{
    return PerlinNoise::NoiseNormalized(x, y);
}

VEKTU_ENGINE_REGISTRAR(Mathf, ClosestPowerOfTwo, Mathf_CUSTOM_ClosestPowerOfTwo)
VEKTU_ENGINE_REGISTRAR(Mathf, IsPowerOfTwo, Mathf_CUSTOM_IsPowerOfTwo)
VEKTU_ENGINE_REGISTRAR(Mathf, NextPowerOfTwo, Mathf_CUSTOM_NextPowerOfTwo)
VEKTU_ENGINE_REGISTRAR(Mathf, GammaToLinearSpace, Mathf_CUSTOM_GammaToLinearSpace)
VEKTU_ENGINE_REGISTRAR(Mathf, LinearToGammaSpace, Mathf_CUSTOM_LinearToGammaSpace)
VEKTU_ENGINE_REGISTRAR(Mathf, PerlinNoise, Mathf_CUSTOM_PerlinNoise)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_Mathf_ClosestPowerOfTwo,  Register_VektuEngine_Mathf_IsPowerOfTwo,
    Register_VektuEngine_Mathf_NextPowerOfTwo,     Register_VektuEngine_Mathf_GammaToLinearSpace,
    Register_VektuEngine_Mathf_LinearToGammaSpace, Register_VektuEngine_Mathf_PerlinNoise,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

VEKTU_BINDING_UNIT(kRegistrars);
