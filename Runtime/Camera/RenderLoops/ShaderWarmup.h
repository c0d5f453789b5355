#pragma once

// Applies every ordinary pass of every loaded shader once, drawing a degenerate triangle with
// it, so that the device has met each state before the game needs it; passes shared between
// shaders are visited once. Prints "Shader warmup: <shaders> shaders <combinations> combinations
// <seconds>s" and leaves the device matrices and the global keywords as they were.
void WarmupAllShaders();
