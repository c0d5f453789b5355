#include "PlatformDependent/zIzedoRadiru/iPhoneInput.h"

// The touch slots and samples land with the input services.

void InputInit() {}

void InputProcess() {}

void InputShutdown() {}

void ResetInput() {}

void ResetInputAfterPause() {}

namespace iphone
{
void OnProcessTouchEvents(const shell::TouchSet&, const shell::TouchSet&) {}

void OnDidAccelerate(const Vector3f&, double) {}
} // namespace iphone
