#include "testcerts.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

namespace {

EVP_PKEY *makeKey() { return EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"); }

bool setRandomSerial(X509 *cert)
{
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        return false;
    bytes[0] &= 0x7f; // positive
    BIGNUM *bn = BN_bin2bn(bytes, sizeof bytes, nullptr);
    if (!bn)
        return false;
    const bool ok = BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert)) != nullptr;
    BN_free(bn);
    return ok;
}

bool addExtension(X509 *cert, X509 *issuer, int nid, const char *value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION *ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext)
        return false;
    const bool ok = X509_add_ext(cert, ext, -1) == 1;
    X509_EXTENSION_free(ext);
    return ok;
}

X509 *makeCert(EVP_PKEY *key, const char *commonName, X509 *issuer, EVP_PKEY *issuerKey, bool isCa)
{
    X509 *cert = X509_new();
    if (!cert)
        return nullptr;
    bool ok = X509_set_version(cert, 2) == 1 && setRandomSerial(cert);
    ok = ok && X509_gmtime_adj(X509_getm_notBefore(cert), -24L * 3600) != nullptr;
    ok = ok && X509_gmtime_adj(X509_getm_notAfter(cert), 365L * 24 * 3600) != nullptr;
    ok = ok && X509_set_pubkey(cert, key) == 1;
    X509_NAME *name = X509_get_subject_name(cert);
    ok = ok
        && X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                                      reinterpret_cast<const unsigned char *>("Sample Publisher"), -1, -1, 0)
            == 1;
    ok = ok
        && X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>(commonName), -1,
                                      -1, 0)
            == 1;
    X509 *signer = issuer ? issuer : cert;
    ok = ok && X509_set_issuer_name(cert, X509_get_subject_name(signer)) == 1;
    if (isCa) {
        ok = ok && addExtension(cert, signer, NID_basic_constraints, "critical,CA:TRUE");
        ok = ok && addExtension(cert, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
        ok = ok && addExtension(cert, signer, NID_subject_key_identifier, "hash");
    } else {
        ok = ok && addExtension(cert, signer, NID_basic_constraints, "critical,CA:FALSE");
        ok = ok && addExtension(cert, signer, NID_key_usage, "critical,digitalSignature,keyEncipherment");
        ok = ok && addExtension(cert, signer, NID_ext_key_usage, "serverAuth");
        ok = ok && addExtension(cert, signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
        ok = ok && addExtension(cert, signer, NID_subject_key_identifier, "hash");
        ok = ok && addExtension(cert, signer, NID_authority_key_identifier, "keyid:always");
    }
    ok = ok && X509_sign(cert, issuerKey ? issuerKey : key, EVP_sha256()) > 0;
    if (!ok) {
        X509_free(cert);
        return nullptr;
    }
    return cert;
}

std::string lastError(const char *what)
{
    std::string text = what;
    const unsigned long code = ERR_get_error();
    if (code) {
        char buffer[256];
        ERR_error_string_n(code, buffer, sizeof buffer);
        text += ": ";
        text += buffer;
    }
    return text;
}

} // namespace

TestCertificates::~TestCertificates()
{
    X509_free(serverCert);
    EVP_PKEY_free(serverKey);
    X509_free(caCert);
    EVP_PKEY_free(caKey);
}

bool TestCertificates::generate(std::string *error)
{
    caKey = makeKey();
    serverKey = makeKey();
    if (!caKey || !serverKey) {
        if (error)
            *error = lastError("key generation failed");
        return false;
    }
    caCert = makeCert(caKey, "Sample Publisher Test CA", nullptr, nullptr, true);
    if (!caCert) {
        if (error)
            *error = lastError("CA certificate failed");
        return false;
    }
    serverCert = makeCert(serverKey, "127.0.0.1", caCert, caKey, false);
    if (!serverCert) {
        if (error)
            *error = lastError("server certificate failed");
        return false;
    }
    BIO *bio = BIO_new(BIO_s_mem());
    if (!bio || PEM_write_bio_X509(bio, caCert) != 1) {
        BIO_free(bio);
        if (error)
            *error = lastError("PEM encoding failed");
        return false;
    }
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    caPem.assign(data, size_t(size));
    BIO_free(bio);
    return true;
}
