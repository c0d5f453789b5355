#pragma once

#include "Runtime/Math/ColorRGBAf.h"

#include <string>

// A level for managed tests that draw: a headless device of kScriptLevelSurfaceSize pixels
// square, made once and kept for the program, with the shader language, the render buffers, the
// screen manager and the quality settings around it.
inline constexpr int kScriptLevelSurfaceSize = 64;

// False without a headless GL device.
bool OpenScriptLevelDevice();

// What loading a level gives: no game objects, and a scene, render settings and lightmap
// settings of its own; no current camera, the screen the target, the window the surface. False
// without a headless GL device.
bool NewScriptLevel();

// A shader with one unlit, two-sided pass of the colour.
std::string UnlitColorShaderText(const ColorRGBAf& color);
