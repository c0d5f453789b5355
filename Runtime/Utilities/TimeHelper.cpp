#include "Runtime/Utilities/TimeHelper.h"

#include "Platform/System/Clock.h"

#include <mutex>

namespace
{
uint32_t gTimebaseNumerator = 1;
uint32_t gTimebaseDenominator = 1;
std::once_flag gTimebaseRead;
} // namespace

void InitTime()
{
    std::call_once(gTimebaseRead, []
                   { platform::GetAbsoluteTimebase(&gTimebaseNumerator, &gTimebaseDenominator); });
}

ProfileTimeFormat TicksToNanoseconds(ProfileTimeFormat ticks, uint32_t numerator,
                                     uint32_t denominator)
{
    return ticks * numerator / denominator;
}

ProfileTimeFormat GetProfileTime(ProfileTimeFormat ticks)
{
    InitTime();
    return TicksToNanoseconds(ticks, gTimebaseNumerator, gTimebaseDenominator);
}
