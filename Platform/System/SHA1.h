#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform
{
enum
{
    kSHA1DigestSize = 20
};

// The SHA-1 digest of size bytes (OpenSSL's libcrypto). Used where stored names or identifiers are
// SHA-1 hex strings, never for security.
void ComputeSHA1(const void* data, size_t size, uint8_t digest[kSHA1DigestSize]);
// The digest as 40 lower-case hexadecimal digits.
std::string SHA1ToHex(const uint8_t digest[kSHA1DigestSize]);
} // namespace platform
