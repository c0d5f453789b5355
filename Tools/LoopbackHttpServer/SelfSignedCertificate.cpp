/*
 * Makes a P-256 key and a one-day certificate signed with that same key, and loads both into a TLS
 * server context. If one of them cannot be made or loaded, the context stays null. The key and
 * certificate are freed either way, because the context holds its own references.
 */
#include "Tools/LoopbackHttpServer/SelfSignedCertificate.h"

#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace
{
const long kValiditySeconds = 24L * 60 * 60;

bool AddExtension(X509* certificate, int nid, const char* value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (extension == nullptr)
        return false;
    const bool added = X509_add_ext(certificate, extension, -1) == 1;
    // X509_add_ext adds a copy, so this one is freed whether or not that worked.
    X509_EXTENSION_free(extension);
    return added;
}

X509* MakeCertificate(EVP_PKEY* key)
{
    X509* certificate = X509_new();
    // The version field counts from zero, so 2 means v3, which extensions need.
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    // Begins a minute early, so a client clock slightly behind still accepts the dates.
    X509_gmtime_adj(X509_getm_notBefore(certificate), -60);
    X509_gmtime_adj(X509_getm_notAfter(certificate), kValiditySeconds);
    X509_set_pubkey(certificate, key);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(certificate, name);
    // Clients match an address against the IP entry here rather than the name above. Signing comes
    // last because the signature covers the other fields.
    if (!AddExtension(certificate, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost") ||
        X509_sign(certificate, key, EVP_sha256()) == 0)
    {
        X509_free(certificate);
        return nullptr;
    }
    return certificate;
}
} // namespace

SelfSignedCertificate::SelfSignedCertificate()
{
    EVP_PKEY* key = EVP_EC_gen("P-256");
    if (key == nullptr)
        return;
    X509* certificate = MakeCertificate(key);
    SSL_CTX* context = certificate != nullptr ? SSL_CTX_new(TLS_server_method()) : nullptr;
    if (context != nullptr && SSL_CTX_use_certificate(context, certificate) == 1 &&
        SSL_CTX_use_PrivateKey(context, key) == 1)
        m_Context = context;
    else if (context != nullptr)
        SSL_CTX_free(context);
    X509_free(certificate);
    EVP_PKEY_free(key);
}

SelfSignedCertificate::~SelfSignedCertificate()
{
    if (m_Context != nullptr)
        SSL_CTX_free(m_Context);
}
