#pragma once

// The path of the benchmark's own script assembly, in a source the build writes for each
// benchmark program (Bench/CMakeLists.txt).
extern const char kBenchAssembly[];
