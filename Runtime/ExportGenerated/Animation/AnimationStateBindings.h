#pragma once

#include "Runtime/Mono/MonoIncludes.h"

class AnimationState;

// The state's one handle for its life, made on first use; null for null.
MonoObject* AnimationStateToScripting(AnimationState* state);
