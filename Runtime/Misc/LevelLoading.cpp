#include "Runtime/Misc/LevelLoading.h"

LevelLoading gLoadLevel;

// No level is switched to and no object marked before the level loading lands.
void LevelLoading::ResetLoadLevel(int) {}
