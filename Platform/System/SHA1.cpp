/*
 * Computes SHA-1 with OpenSSL's one-shot EVP_Digest and spells a digest out as hexadecimal text.
 */
#include "Platform/System/SHA1.h"

#include <openssl/evp.h>

namespace platform
{
void ComputeSHA1(const void* data, size_t size, uint8_t digest[kSHA1DigestSize])
{
    unsigned int written = 0;
    EVP_Digest(data, size, digest, &written, EVP_sha1(), nullptr);
}

std::string SHA1ToHex(const uint8_t digest[kSHA1DigestSize])
{
    static const char kDigits[] = "0123456789abcdef";
    std::string hex(2 * kSHA1DigestSize, '0');
    for (int i = 0; i < kSHA1DigestSize; ++i)
    {
        // The high half of the byte comes first: 0xA9 becomes "a9", and byte i fills characters 2i
        // and 2i + 1.
        hex[2 * i] = kDigits[digest[i] >> 4];
        hex[2 * i + 1] = kDigits[digest[i] & 0x0F];
    }
    return hex;
}
} // namespace platform
