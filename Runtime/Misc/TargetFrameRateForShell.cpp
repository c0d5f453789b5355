/*
 * Turns a target into a pace from 1 to 60: 0 gives 30, 45 stays, 120 gives 60.
 */
#include "Runtime/Misc/TargetFrameRateForShell.h"

#include <algorithm>

namespace
{
const int kFrameRateWithoutTarget = 30;
const int kMaximumFrameRate = 60;
} // namespace

int TargetFrameRateForShell(int targetFrameRate)
{
    if (targetFrameRate <= 0)
        return kFrameRateWithoutTarget;
    return std::min(targetFrameRate, kMaximumFrameRate);
}
