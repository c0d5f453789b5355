// Native sides of VektuTests.Parley.CryptoOracle: OpenSSL's libcrypto computing, on the same
// inputs, what the client library's big integer and key exchange compute, so that the tests
// compare two independent implementations. Numbers cross as unsigned big-endian bytes.
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Tests/Support/Runtime/ManagedTestBindings.h"

#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

namespace
{
// Answers big integer, hash and cipher questions with libcrypto for managed callers. Each call
// turns its managed byte arrays into native vectors or BIGNUMs, computes, and returns a new
// managed array or a plain number. No state is kept between calls: the OpenSSL objects belong to
// unique pointers with the deleters below and are freed on every return path. The registrars at
// the end tie each function to the managed method of the same name.
struct BignumFree
{
    void operator()(BIGNUM* number) const { BN_free(number); }
};
struct ContextFree
{
    void operator()(BN_CTX* context) const { BN_CTX_free(context); }
};
struct CipherContextFree
{
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using Bignum = std::unique_ptr<BIGNUM, BignumFree>;
using Context = std::unique_ptr<BN_CTX, ContextFree>;

// Copies the elements, so the OpenSSL calls work on native memory and not on the managed array.
std::vector<uint8_t> Bytes(MonoArray* array)
{
    const uint8_t* elements = ScriptingArrayElements<uint8_t>(array);
    return std::vector<uint8_t>(elements, elements + mono_array_length_safe(array));
}

MonoArray* ToManaged(const std::vector<uint8_t>& bytes)
{
    return CreateScriptingArray(bytes.data(), bytes.size(), mono_get_byte_class());
}

Bignum ToBignum(MonoArray* array)
{
    const std::vector<uint8_t> bytes = Bytes(array);
    // With a null target BN_bin2bn allocates the number, which the returned pointer then owns. An
    // empty array gives zero.
    return Bignum(BN_bin2bn(bytes.data(), static_cast<int>(bytes.size()), nullptr));
}

// The minimal big-endian bytes; empty for zero.
MonoArray* ToManaged(const BIGNUM* number)
{
    // The size is the fewest bytes that hold the value: 255 takes one byte, 256 takes two, 01 00.
    // Leading zeros of an input are therefore not restored, and a comparison has to allow for
    // that.
    std::vector<uint8_t> bytes(BN_num_bytes(number));
    BN_bn2bin(number, bytes.data());
    return ToManaged(bytes);
}

MonoArray* ModExp(MonoArray* base, MonoArray* exponent, MonoArray* modulus)
{
    Context context(BN_CTX_new());
    Bignum result(BN_new());
    // The temporary numbers live until the call has finished. For example base 3, exponent 4 and
    // modulus 5 give 81 mod 5, the single byte 01.
    BN_mod_exp(result.get(), ToBignum(base).get(), ToBignum(exponent).get(),
               ToBignum(modulus).get(), context.get());
    return ToManaged(result.get());
}

// Null when the value has no inverse modulo the modulus.
MonoArray* ModInverse(MonoArray* value, MonoArray* modulus)
{
    Context context(BN_CTX_new());
    // A null first argument makes OpenSSL allocate the result. The inverse of 3 modulo 7 is 5, as
    // 15 mod 7 is 1, while 2 modulo 4 has none and gives null.
    Bignum result(
        BN_mod_inverse(nullptr, ToBignum(value).get(), ToBignum(modulus).get(), context.get()));
    return result ? ToManaged(result.get()) : nullptr;
}

// The sign comes as a separate flag because the bytes are unsigned. Magnitude 2 modulo 7 gives 1,
// as 3 * 3 mod 7 is 2; with the flag set it gives -1. OpenSSL returns -2 for an error.
int Kronecker(MonoArray* magnitude, MonoBoolean negative, MonoArray* modulus)
{
    Context context(BN_CTX_new());
    Bignum a = ToBignum(magnitude);
    BN_set_negative(a.get(), negative ? 1 : 0);
    return BN_kronecker(a.get(), ToBignum(modulus).get(), context.get());
}

MonoBoolean CheckPrime(MonoArray* candidate)
{
    Context context(BN_CTX_new());
    // The check gives 1 for a probable prime, 0 for a composite and -1 for an error, so an error
    // also reads as false.
    return BN_check_prime(ToBignum(candidate).get(), context.get(), nullptr) == 1;
}

// RFC 2409's 768-bit and 1024-bit primes and RFC 3526's 1536-bit one; null for other sizes.
MonoArray* GroupPrime(int bits)
{
    // Given null, the getters below allocate a new number, which prime takes over; for another
    // size it stays empty.
    Bignum prime;
    if (bits == 768)
        prime.reset(BN_get_rfc2409_prime_768(nullptr));
    else if (bits == 1024)
        prime.reset(BN_get_rfc2409_prime_1024(nullptr));
    else if (bits == 1536)
        prime.reset(BN_get_rfc3526_prime_1536(nullptr));
    return prime ? ToManaged(prime.get()) : nullptr;
}

// A random value of exactly the given number of bits.
MonoArray* RandomBits(int bits)
{
    Bignum number(BN_new());
    // The top bit is forced to one, so 9 bits always give 256 to 511 and two bytes. The lowest bit
    // is left random, so the value may be even.
    BN_rand(number.get(), bits, BN_RAND_TOP_ONE, BN_RAND_BOTTOM_ANY);
    return ToManaged(number.get());
}

MonoArray* Sha256(MonoArray* data)
{
    const std::vector<uint8_t> bytes = Bytes(data);
    std::vector<uint8_t> digest(SHA256_DIGEST_LENGTH);
    SHA256(bytes.data(), bytes.size(), digest.data());
    return ToManaged(digest);
}

// AES-256 in CBC mode from an all-zero vector, PKCS #7 padded or, without padding, of data whose
// length is a multiple of 16.
MonoArray* AesCbcEncrypt(MonoArray* key, MonoArray* data, MonoBoolean pad)
{
    const std::vector<uint8_t> keyBytes = Bytes(key);
    const std::vector<uint8_t> plain = Bytes(data);
    // EncryptInit takes no key length and reads 32 bytes for this cipher, so a shorter key would
    // be read past its end.
    if (keyBytes.size() != 32)
        return nullptr;
    const uint8_t vector[16] = {};
    std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> context(EVP_CIPHER_CTX_new());
    // Padding adds 1 to 16 bytes, so one extra block is enough: 20 bytes become 32, and 16 bytes
    // also become 32.
    std::vector<uint8_t> cipher(plain.size() + 16);
    int written = 0;
    int finalWritten = 0;
    // The steps run in this order and stop at the first failure. Final writes behind what Update
    // wrote, and without padding it fails when a partial block is left, which gives null.
    if (EVP_EncryptInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, keyBytes.data(), vector) !=
            1 ||
        EVP_CIPHER_CTX_set_padding(context.get(), pad ? 1 : 0) != 1 ||
        EVP_EncryptUpdate(context.get(), cipher.data(), &written, plain.data(),
                          static_cast<int>(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(context.get(), cipher.data() + written, &finalWritten) != 1)
        return nullptr;
    // Cuts the spare room off. 20 padded bytes use 16 from Update and 16 from Final of a 36-byte
    // buffer; 32 unpadded bytes use 32 and 0 of 48.
    cipher.resize(written + finalWritten);
    return ToManaged(cipher);
}

// One name serves as both the managed method and the native function, so the two must be renamed
// together.
#define VEKTU_PROBE_REGISTRAR(member)                                                              \
    VEKTU_TEST_PROBE_REGISTRAR(Parley, CryptoOracle, member, member)

VEKTU_PROBE_REGISTRAR(ModExp)
VEKTU_PROBE_REGISTRAR(ModInverse)
VEKTU_PROBE_REGISTRAR(Kronecker)
VEKTU_PROBE_REGISTRAR(CheckPrime)
VEKTU_PROBE_REGISTRAR(GroupPrime)
VEKTU_PROBE_REGISTRAR(RandomBits)
VEKTU_PROBE_REGISTRAR(Sha256)
VEKTU_PROBE_REGISTRAR(AesCbcEncrypt)
#undef VEKTU_PROBE_REGISTRAR

const InternalCallRegistrar kCryptoOracleProbesRegistrars[] = {
    Register_VektuTests_Parley_CryptoOracle_ModExp,
    Register_VektuTests_Parley_CryptoOracle_ModInverse,
    Register_VektuTests_Parley_CryptoOracle_Kronecker,
    Register_VektuTests_Parley_CryptoOracle_CheckPrime,
    Register_VektuTests_Parley_CryptoOracle_GroupPrime,
    Register_VektuTests_Parley_CryptoOracle_RandomBits,
    Register_VektuTests_Parley_CryptoOracle_Sha256,
    Register_VektuTests_Parley_CryptoOracle_AesCbcEncrypt,
};
const BindingUnit kCryptoOracleUnit = {"CryptoOracleProbes", kCryptoOracleProbesRegistrars,
                                       std::size(kCryptoOracleProbesRegistrars)};
const ManagedTestBindingUnit gCryptoOracleProbes(kCryptoOracleUnit);
} // namespace
