#pragma once

#include <cstdint>

namespace platform
{
// Fills 16 bytes with a new random (version 4) UUID from the system's random source.
void CreateUuid(uint8_t bytes[16]);
} // namespace platform
