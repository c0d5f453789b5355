#include "Platform/Social/TimeZoneRules.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The first byte picks the reader: 0 a compiled zone file, else a TZ rule text. A zone that
// reads is asked for offsets and wall-clock times around its changes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    social::TimeZoneRules rules;
    const bool read = data[0] == 0 ? social::TimeZoneRules::Parse(bytes, &rules)
                                   : social::TimeZoneRules::ParsePosixRule(bytes, &rules);
    if (!read)
        return 0;
    for (int64_t moment = -4000000000LL; moment < 8000000000LL; moment += 777777777LL)
    {
        const int64_t wallClock = rules.WallClockAt(moment);
        rules.MomentOfWallClock(wallClock);
        rules.MomentOfWallClock(wallClock + 1800);
    }
    return 0;
}
