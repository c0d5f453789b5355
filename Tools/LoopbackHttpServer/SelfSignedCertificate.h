#pragma once

typedef struct ssl_ctx_st SSL_CTX;

// A TLS server context with a key and a certificate for 127.0.0.1 made at run time and signed by
// itself, so that no system trusts it: clients that check the server's trust must refuse it.
class SelfSignedCertificate
{
public:
    SelfSignedCertificate();
    ~SelfSignedCertificate();
    SelfSignedCertificate(const SelfSignedCertificate&) = delete;
    SelfSignedCertificate& operator=(const SelfSignedCertificate&) = delete;

    // Null when the key or the certificate could not be made.
    SSL_CTX* GetContext() const { return m_Context; }

private:
    SSL_CTX* m_Context = nullptr;
};
