#pragma once

// The demo's touch script in the source tree, in a source the build writes (Tests/CMakeLists.txt).
extern const char kSourceTouches[];
