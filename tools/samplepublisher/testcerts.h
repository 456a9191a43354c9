#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <string>

// A throw-away certificate authority and a server certificate it issued for
// 127.0.0.1 and localhost, made in memory for one run of the sample publisher.
struct TestCertificates {
    TestCertificates() = default;
    ~TestCertificates();
    TestCertificates(const TestCertificates &) = delete;
    TestCertificates &operator=(const TestCertificates &) = delete;

    X509 *caCert = nullptr;
    EVP_PKEY *caKey = nullptr;
    X509 *serverCert = nullptr;
    EVP_PKEY *serverKey = nullptr;
    std::string caPem; // the CA certificate, PEM

    // Makes all of the above; false (with a reason) when OpenSSL refuses.
    bool generate(std::string *error);
};
