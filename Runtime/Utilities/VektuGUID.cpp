#include "Runtime/Utilities/VektuGUID.h"

#include "Platform/System/Uuid.h"

void VektuGUID::Init()
{
    uint8_t bytes[16];
    platform::CreateUuid(bytes);
    for (int word = 0; word < 4; ++word)
    {
        const uint8_t* b = bytes + word * 4;
        data[word] = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                     static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
    }
}

void GUIDToString(const VektuGUID& guid, char* out)
{
    static const char kHexDigits[] = "0123456789abcdef";
    for (int word = 0; word < 4; ++word)
        for (int digit = 0; digit < 8; ++digit)
            out[word * 8 + digit] = kHexDigits[(guid.data[word] >> (28 - digit * 4)) & 0xF];
}

std::string GUIDToString(const VektuGUID& guid)
{
    char text[kGUIDStringLength];
    GUIDToString(guid, text);
    return std::string(text, kGUIDStringLength);
}
