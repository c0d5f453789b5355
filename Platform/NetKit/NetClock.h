#pragma once

#include <cstdint>

namespace NetKit
{
// Milliseconds of a monotonic clock: time stamps and time-outs of the networking kit. Only
// differences mean anything.
uint64_t GetTime();
// Blocks the calling thread for at least the given milliseconds.
void Sleep(uint32_t milliseconds);
} // namespace NetKit
