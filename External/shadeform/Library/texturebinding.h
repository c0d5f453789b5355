#pragma once

#include "External/shadeform/Library/fastpropertyname.h"
#include "External/shadeform/Library/shadervalues.h"

#include <cstdint>

namespace ShadeForm
{
class PropertySheet;
class TexEnv;

// One texture stage of a fixed-function pass: the texture property it samples, an optional
// matrix property placing it, its colour and alpha combiner words (the shader language's
// encoding, which the device decodes) and an optional constant colour. A fresh stage modulates
// the texture by the previous stage in colour and alpha.
struct TextureBinding
{
    FastPropertyName textureName;
    FastPropertyName matrixName;
    uint32_t colorCombiner = 0x01010000u;
    uint32_t alphaCombiner = 0x01050004u;
    VectorVal constantColor;
    bool hasConstantColor = false;
};

// The texture environment the stage samples (any dimension); a named matrix property becomes
// its matrix. Null before the library's start-up.
TexEnv* GetTexEnvForBinding(const TextureBinding& binding, const PropertySheet* props);
} // namespace ShadeForm
