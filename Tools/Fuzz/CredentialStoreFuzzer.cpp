#include "Tools/Fuzz/CredentialStoreFuzzInput.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

// One input is one credentials file. Whatever opens must seal again and open to the same values.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const platform::CredentialKey key = FuzzCredentialKey();
    platform::CredentialValues values;
    std::string problem;
    const bool whole = platform::DecodeCredentials(
        std::string(reinterpret_cast<const char*>(data), size), key, &values, &problem);
    if (!whole && problem.empty())
        std::abort();
    platform::CredentialValues again;
    if (!platform::DecodeCredentials(platform::EncodeCredentials(values, key), key, &again,
                                     &problem) ||
        again != values)
        std::abort();
    return 0;
}
