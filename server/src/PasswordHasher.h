#pragma once

#include <QString>

// Passwords are kept as PBKDF2-HMAC-SHA256 with a random 16-byte salt, in the form
// "pbkdf2-sha256$<iterations>$<salt, base64>$<key, base64>". The iteration count travels
// with each hash, so raising it later leaves old hashes verifiable (and they can be
// re-hashed at the next successful login).
class PasswordHasher final {
public:
    // About 40 ms per hash with Qt's PBKDF2 on a desktop core.
    static constexpr int defaultIterations = 20000;
    // Below this a hash is refused as too weak, whatever the options say.
    static constexpr int minimumIterations = 1000;

    explicit PasswordHasher(int iterations = defaultIterations);

    int iterations() const { return m_iterations; }
    QString hash(const QString& password) const;
    // False for a wrong password and for anything that is not a hash of this form.
    static bool verify(const QString& password, const QString& stored);
    // True when the stored hash uses fewer iterations than this hasher.
    bool needsRehash(const QString& stored) const;

private:
    int m_iterations;
};
