#pragma once

// The certificate authorities that TLS services of this edition are trusted
// with: the system's, plus the extra CA certificates the edition file names
// (EditionConfig::trustedCaCertificates). Certificate errors are never
// ignored; a service whose certificate no trusted CA issued is refused.
namespace NetworkTrust {

// Adds the edition's extra CA certificates to the process's default TLS
// configuration, which every network manager and web view starts from.
// Cheap to call again: a call that finds the configuration as the last one
// left it reads nothing, certificates already added are skipped, and a new
// test edition's certificates (or a configuration set anew) are added on
// the next call.
void install();

} // namespace NetworkTrust
