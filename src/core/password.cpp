/*
 * Wraps libsodium's Argon2id string functions. hash makes a stored string that carries its own
 * salt and limits, and verify checks typed text against it. fingerprint digests a stored string
 * without revealing it. Each first makes sure the library is initialised.
 */
#include "password.h"

#include <sodium.h>
#include <stdexcept>

namespace cy::password {

namespace {

void ensureInit()
{
    // A function-local static, so sodium_init runs once per process even with concurrent first
    // calls. A failure is kept and rethrown on every later call.
    static const int rc = sodium_init();
    if (rc < 0)
        throw std::runtime_error("libsodium could not be initialised");
}

// Interactive limits: a login takes a fraction of a second and about 64 MiB.
constexpr unsigned long long kOps = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr size_t kMem = crypto_pwhash_MEMLIMIT_INTERACTIVE;

} // namespace

QString hash(const QString &plain)
{
    ensureInit();
    const QByteArray pw = plain.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, pw.constData(), pw.size(), kOps, kMem) != 0)
        throw std::runtime_error("password hashing failed (out of memory)");
    return QString::fromLatin1(out);
}

bool verify(const QString &plain, const QString &stored)
{
    // Text without the Argon2 prefix is refused at once, without the slow verification.
    if (stored.isEmpty() || !stored.startsWith(QLatin1String("$argon2")))
        return false;
    ensureInit();
    const QByteArray pw = plain.toUtf8();
    const QByteArray st = stored.toLatin1();
    return crypto_pwhash_str_verify(st.constData(), pw.constData(), pw.size()) == 0;
}

QByteArray fingerprint(const QString &stored)
{
    ensureInit();
    const QByteArray st = stored.toLatin1();
    unsigned char digest[crypto_generichash_BYTES];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char *>(st.constData()), st.size(),
                       nullptr, 0);
    return QByteArray(reinterpret_cast<const char *>(digest), sizeof digest).toHex();
}

} // namespace cy::password
