#pragma once

#include "Runtime/Mono/MonoIncludes.h"

struct AnimationEvent;

// The engine's managed AnimationEvent for a record the engine keeps: it borrows the record and
// never frees it. Null when the engine assembly has no such class.
MonoObject* CreateBorrowedManagedAnimationEvent(AnimationEvent& event);
// Clears the managed event's link to its record, which is about to go.
void UnlinkManagedAnimationEvent(MonoObject* managedEvent);
