#pragma once

#include "Tools/LoopbackParleyServer/ParleyWireCodec.h"

#include <string>

// The server half of the client's key exchange: Diffie-Hellman in the 768-bit First Oakley Group
// with generator 22, then AES-256-CBC under the SHA-256 digest of the shared secret, a zero
// initialisation vector and PKCS #7 padding. The group, the constant vector and the lack of any
// authentication are the client's and weak; they are kept so that the client can talk to us.
class ParleyKeyExchange
{
public:
    // Draws a 160-bit secret from OpenSSL's random source.
    ParleyKeyExchange();
    // A secret given for tests of the arithmetic.
    explicit ParleyKeyExchange(const ParleyBytes& secret);

    // The public key as minimal big-endian bytes.
    const ParleyBytes& PublicKey() const { return m_PublicKey; }
    // Refuses a client key outside [2, p - 2], which would force a known shared secret.
    bool DeriveSharedKey(const ParleyBytes& clientKey, std::string* error);
    bool IsReady() const { return m_Ready; }
    const ParleyBytes& SharedSecret() const { return m_SharedSecret; }

    bool Encrypt(const ParleyBytes& plain, ParleyBytes* cipher) const;
    // False for a length that is no multiple of 16 or bad padding.
    bool Decrypt(const uint8_t* cipher, size_t length, ParleyBytes* plain) const;

    static const ParleyBytes& Prime();
    static constexpr int kGenerator = 22;

private:
    void ComputePublicKey();

    ParleyBytes m_Secret;
    ParleyBytes m_PublicKey;
    ParleyBytes m_SharedSecret;
    unsigned char m_Key[32] = {};
    bool m_Ready = false;
};
