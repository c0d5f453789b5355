#include "Runtime/Dynamics/SkinnedCloth.h"

namespace Vektu
{
// Left empty until the skinned cloth lands.
void SkinnedCloth::SetUpSkinnedBuffers(void*, void*, void*, int) {}

void SkinnedCloth::SetSuspended(bool) {}

bool SkinnedCloth::IsSuspended() const
{
    return false;
}
} // namespace Vektu
