#include "Runtime/Camera/Light.h"

float Light::CalcQuadFac(float range)
{
    return 25.0F / (range * range);
}

float Light::AttenuateNormalized(float x)
{
    // 0.8 * 0.8 and 0.64 - 1 as single-precision products.
    const float kFadeStart = 0.64000005F;
    const float kFadeSpan = -0.35999995F;
    const float attenuation = 1.0F / (1.0F + CalcQuadFac(1.0F) * x);
    if (x < kFadeStart)
        return attenuation;
    if (x <= 1.0F)
        return attenuation * ((x - kFadeStart) / kFadeSpan + 1.0F);
    return 0.0F;
}
