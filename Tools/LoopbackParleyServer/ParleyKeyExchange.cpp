/*
 * Computes the server's public key by modular exponentiation and, once a client key arrives, the
 * AES key used in both directions. The constructors set the secret and the public key; until
 * DeriveSharedKey has succeeded, Encrypt and Decrypt only return false. Numbers are kept as
 * big-endian bytes and become OpenSSL bignums just for a calculation, held by smart pointers that
 * free them on every return.
 */
#include "Tools/LoopbackParleyServer/ParleyKeyExchange.h"

#include <memory>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

namespace
{
// Wipes the number before freeing it, since it may hold the secret exponent or the shared secret.
struct BignumFree
{
    void operator()(BIGNUM* number) const { BN_clear_free(number); }
};
struct ContextFree
{
    void operator()(BN_CTX* context) const { BN_CTX_free(context); }
};
struct CipherFree
{
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
typedef std::unique_ptr<BIGNUM, BignumFree> Bignum;

Bignum FromBytes(const ParleyBytes& bytes)
{
    return Bignum(BN_bin2bn(bytes.data(), static_cast<int>(bytes.size()), nullptr));
}

// Writes no leading zeros: the bytes 00 16 come back as the single byte 16, and zero as an empty
// vector. The key digest depends on this, because both sides must hash the same bytes.
ParleyBytes ToBytes(const BIGNUM* number)
{
    ParleyBytes bytes(BN_num_bytes(number));
    BN_bn2bin(number, bytes.data());
    return bytes;
}

ParleyBytes ModPow(const ParleyBytes& base, const ParleyBytes& exponent)
{
    std::unique_ptr<BN_CTX, ContextFree> context(BN_CTX_new());
    Bignum result(BN_new());
    Bignum baseNumber = FromBytes(base);
    Bignum exponentNumber = FromBytes(exponent);
    Bignum prime = FromBytes(ParleyKeyExchange::Prime());
    BN_mod_exp(result.get(), baseNumber.get(), exponentNumber.get(), prime.get(), context.get());
    return ToBytes(result.get());
}

// Serves both directions, with OpenSSL's default padding left on. After a false return the output
// may be enlarged or partly written and must not be used.
bool Transform(bool encrypt, const unsigned char* key, const uint8_t* input, size_t length,
               ParleyBytes* output)
{
    std::unique_ptr<EVP_CIPHER_CTX, CipherFree> context(EVP_CIPHER_CTX_new());
    const unsigned char vector[16] = {};
    if (!EVP_CipherInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, key, vector, encrypt ? 1 : 0))
        return false;
    // Room for the padding, which adds 1 to 16 bytes: 16 bytes of plain text become 32.
    output->resize(length + 16);
    int written = 0;
    int finished = 0;
    if (!EVP_CipherUpdate(context.get(), output->data(), &written, input,
                          static_cast<int>(length)) ||
        !EVP_CipherFinal_ex(context.get(), output->data() + written, &finished))
        return false;
    // Cuts the buffer to what was produced. Encrypting 20 bytes reserves 36, of which 16 come from
    // the update and 16 from the final step, leaving 32.
    output->resize(static_cast<size_t>(written + finished));
    return true;
}
} // namespace

const ParleyBytes& ParleyKeyExchange::Prime()
{
    static const ParleyBytes prime = {
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xC9, 0x0F, 0xDA, 0xA2, 0x21, 0x68,
        0xC2, 0x34, 0xC4, 0xC6, 0x62, 0x8B, 0x80, 0xDC, 0x1C, 0xD1, 0x29, 0x02, 0x4E, 0x08,
        0x8A, 0x67, 0xCC, 0x74, 0x02, 0x0B, 0xBE, 0xA6, 0x3B, 0x13, 0x9B, 0x22, 0x51, 0x4A,
        0x08, 0x79, 0x8E, 0x34, 0x04, 0xDD, 0xEF, 0x95, 0x19, 0xB3, 0xCD, 0x3A, 0x43, 0x1B,
        0x30, 0x2B, 0x0A, 0x6D, 0xF2, 0x5F, 0x14, 0x37, 0x4F, 0xE1, 0x35, 0x6D, 0x6D, 0x51,
        0xC2, 0x45, 0xE4, 0x85, 0xB5, 0x76, 0x62, 0x5E, 0x7E, 0xC6, 0xF4, 0x4C, 0x42, 0xE9,
        0xA6, 0x3A, 0x36, 0x20, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    return prime;
}

ParleyKeyExchange::ParleyKeyExchange()
{
    // 160 bits with the top bit set: never 0 and always below p - 1.
    m_Secret.resize(20);
    RAND_bytes(m_Secret.data(), static_cast<int>(m_Secret.size()));
    m_Secret[0] |= 0x80;
    ComputePublicKey();
}

ParleyKeyExchange::ParleyKeyExchange(const ParleyBytes& secret)
    : m_Secret(secret)
{
    ComputePublicKey();
}

void ParleyKeyExchange::ComputePublicKey()
{
    m_PublicKey = ModPow(ParleyBytes{static_cast<uint8_t>(kGenerator)}, m_Secret);
}

bool ParleyKeyExchange::DeriveSharedKey(const ParleyBytes& clientKey, std::string* error)
{
    Bignum key = FromBytes(clientKey);
    Bignum highest = FromBytes(Prime());
    // Makes the upper bound p - 2. The client keys 0 and 1 would give a shared secret of 0 or 1,
    // and p - 1 would give only 1 or p - 1.
    BN_sub_word(highest.get(), 2);
    if (BN_cmp(key.get(), BN_value_one()) <= 0 || BN_cmp(key.get(), highest.get()) > 0)
    {
        *error = "client key outside [2, p - 2]";
        return false;
    }
    m_SharedSecret = ModPow(clientKey, m_Secret);
    SHA256(m_SharedSecret.data(), m_SharedSecret.size(), m_Key);
    // Set last, once the key is in place. A refused client key returns earlier and leaves the
    // previous key and state as they were.
    m_Ready = true;
    return true;
}

bool ParleyKeyExchange::Encrypt(const ParleyBytes& plain, ParleyBytes* cipher) const
{
    return m_Ready && Transform(true, m_Key, plain.data(), plain.size(), cipher);
}

bool ParleyKeyExchange::Decrypt(const uint8_t* cipher, size_t length, ParleyBytes* plain) const
{
    // Padded CBC text is at least one whole block, so an empty or partial block is refused before
    // the cipher is set up.
    if (!m_Ready || length == 0 || length % 16 != 0)
        return false;
    return Transform(false, m_Key, cipher, length, plain);
}
