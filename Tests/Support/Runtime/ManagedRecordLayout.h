#pragma once

#include "Runtime/Mono/MonoIncludes.h"

// For probes that check a script value type against its native twin: the type's size as the
// runtime lays it out (the memory an internal call reads through a by-reference argument), then
// the offset of each named field, -1 for a name the type lacks. Marshal's figures differ once the
// type holds references: it copies a field of a sequential class inline.
MonoArray* ManagedRecordFigures(MonoReflectionType* type, MonoArray* fields);
