#pragma once

#include <QString>

// The desktop's keyring: the Secret Service of the session bus (through
// QtKeychain). Where none runs (no session bus, a bare X session, the
// offscreen tests) `isAvailable` is false and callers keep their own file;
// the answer is found once per run and logged.
// The calls wait for the keyring's answer (at most a time limit) and run on
// the GUI thread only. Secrets are never logged.
namespace SecretStore {

bool isAvailable();

// True when the secret was written.
bool write(const QString &service, const QString &key, const QString &secret);
// True when a secret was found; *secret then holds it.
bool read(const QString &service, const QString &key, QString *secret);
// True when no secret is left under the key.
bool remove(const QString &service, const QString &key);

// Tests: a keyring in memory stands in for the Secret Service (true), or
// the real one is used again (false).
void useMemoryStoreForTests(bool memory);

} // namespace SecretStore
