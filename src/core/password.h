#pragma once

// Operator passwords are kept only as salted, slow hashes (Argon2id in libsodium's string form).
// A typed password is checked against the stored hash in code; nothing reversible is ever stored.

#include <QString>

namespace cy::password {

// The stored form of a password. Throws std::runtime_error if the hashing library fails.
QString hash(const QString &plain);
// True when the typed text matches the stored form. An empty stored form, or one that is not a
// hash of ours, never matches anything.
bool verify(const QString &plain, const QString &stored);
// A short digest (hex) that tells one stored form from another without revealing it: keeping it
// says nothing a guesser could test passwords against.
QByteArray fingerprint(const QString &stored);

} // namespace cy::password
