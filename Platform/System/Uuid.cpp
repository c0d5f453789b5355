/*
 * Fills the bytes from getrandom, asking again for the rest after a short or failed read, then
 * overwrites the version and variant bits.
 */
#include "Platform/System/Uuid.h"

#include <sys/random.h>

namespace platform
{
void CreateUuid(uint8_t bytes[16])
{
    size_t filled = 0;
    while (filled < 16)
    {
        const ssize_t got = getrandom(bytes + filled, 16 - filled, 0);
        if (got > 0)
            filled += static_cast<size_t>(got);
    }
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);
}
} // namespace platform
