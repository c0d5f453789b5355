#pragma once

#include "Runtime/Math/ColorRGBAf.h"

// The process-wide colour space the engine renders in, and the standard sRGB transfer functions.
// Graphics start-up writes the active space once; code that converts colours for it treats
// kLinearColorSpace as linear and every other value as gamma.
enum ColorSpace
{
    kUnsetColorSpace = -1,
    kGammaColorSpace = 0,
    kLinearColorSpace = 1,
};

void SetActiveColorSpace(ColorSpace space);
// kUnsetColorSpace until graphics start-up sets it.
ColorSpace GetActiveColorSpace();

// sRGB decoding.
float GammaToLinearSpace(float value);
// sRGB encoding; values at or below 0 give 0.
float LinearToGammaSpace(float value);
// r, g and b converted; alpha unchanged.
ColorRGBAf GammaToLinearSpace(const ColorRGBAf& color);
ColorRGBAf LinearToGammaSpace(const ColorRGBAf& color);

// To linear when the active space is linear, otherwise unchanged.
ColorRGBAf GammaToActiveColorSpace(const ColorRGBAf& color);
// The reverse: to gamma when the active space is linear, otherwise unchanged.
ColorRGBAf ActiveToGammaColorSpace(const ColorRGBAf& color);
