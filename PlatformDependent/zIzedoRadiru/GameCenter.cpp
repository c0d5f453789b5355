#include "PlatformDependent/zIzedoRadiru/GameCenter.h"

namespace iphone
{
// No callback is queued before Game Center lands.
void ExecuteGameCenterCallbacks() {}
} // namespace iphone
