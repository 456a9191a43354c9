#pragma once

#include <QString>

// The desktop's keyring: the Secret Service of the session bus (through
// QtKeychain, in a module of its own). Where none runs (no session bus, a bare X session, the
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

// What the module "keychain" (libcalvise_keychain.so, loaded the first time
// the keyring is asked) speaks: `run` does one operation on the entry
// (service, key), waiting at most timeoutMs, and returns its error; a read
// fills *secret, a write takes it; *errorText is the keyring's reason.
namespace Backend {
constexpr const char *moduleName = "keychain";
constexpr const char *run = "calvise_keychain_run";
enum Operation { Read = 0, Write = 1, Remove = 2 };
enum Error { NoError = 0, EntryNotFound = 1, OtherError = 7 };
using Run = int (*)(int operation, const QString *service, const QString *key, QString *secret, QString *errorText,
                    int timeoutMs);
} // namespace Backend

} // namespace SecretStore
