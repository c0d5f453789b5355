#pragma once

#include "Runtime/Mono/MonoIncludes.h"

// A resource table in the resource manager's slot, as the main data file gives the player one:
// each object listed under the path beside it, in this order within a path. Null arrays take
// the table away. For the internal calls of managed tests.
void UseResourceTableForTests(MonoArray* paths, MonoArray* objects);
