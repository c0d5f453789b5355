#pragma once

// The source tree's folder of the built-in textures' PNG files and the built-in shaders' texts,
// in a source the build writes (Tools/CMakeLists.txt).
extern const char kBuiltinResourcesFolder[];
