#pragma once

#include "Platform/Shell/Touch.h"

struct Vector3f;

// Seam of the input intake: the touch slots and accelerometer samples that the app shell feeds
// and the input script API reads. It lands with the input services; until then nothing is kept:
// the shell's touches and samples reach these calls and go no further.

// Sets the event frame to 1 and resets the touches and accelerometer samples.
void InputInit();
// Per frame: finishes the touches that ended in an earlier event frame and advances the phases.
void InputProcess();
// Resets the touches and samples and stops following the device orientation.
void InputShutdown();
// Clears keys, axes and touches, so that nothing held before a level load counts after it.
void ResetInput();
// Nothing to reset after a pause on this platform.
void ResetInputAfterPause();

namespace iphone
{
// The fingers that changed, and every finger of the event, in view points; the input layer
// scales them by the input scale factor.
void OnProcessTouchEvents(const shell::TouchSet& touches, const shell::TouchSet& allTouches);
void OnDidAccelerate(const Vector3f& acceleration, double timestamp);
} // namespace iphone
