/*
 * Hands each fuzzer input, empty ones included, straight to ReadSocialStoreInput.
 */
#include "Tools/Fuzz/SocialStoreFuzzInput.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ReadSocialStoreInput(data, size);
    return 0;
}
