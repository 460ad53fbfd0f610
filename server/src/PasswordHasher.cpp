/*
 * Implements the PBKDF2-HMAC-SHA256 scheme with Qt's QPasswordDigestor. hash draws a system-random
 * salt, derives a key and packs scheme, iteration count, salt and key into one $-separated text.
 * verify and needsRehash both go through parse, which rejects any text not in that exact form.
 * verify then re-derives the key with the stored salt and count and compares it byte by byte
 * against the stored key.
 */
#include "PasswordHasher.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>

namespace {

const QString scheme = QStringLiteral("pbkdf2-sha256");
constexpr int saltBytes = 16;
constexpr int keyBytes = 32;
// Refuse stored hashes that would make a single check run for minutes.
constexpr int maximumIterations = 10'000'000;

QByteArray derive(const QString& password, const QByteArray& salt, int iterations) {
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                              iterations, keyBytes);
}

struct Parsed {
    int iterations = 0;
    QByteArray salt;
    QByteArray key;
};

// Needs exactly four $-separated parts, so a $ inside any field makes the text invalid. The count
// must lie from 1 to maximumIterations, the salt must be non-empty base64, and the key must be
// base64 of exactly 32 bytes. On false, parsed may be partly filled and is not used by the
// callers.
bool parse(const QString& stored, Parsed* parsed) {
    const QStringList parts = stored.split(u'$');
    if (parts.size() != 4 || parts[0] != scheme)
        return false;
    bool ok = false;
    parsed->iterations = parts[1].toInt(&ok);
    if (!ok || parsed->iterations < 1 || parsed->iterations > maximumIterations)
        return false;
    const auto salt = QByteArray::fromBase64Encoding(parts[2].toLatin1(),
                                                     QByteArray::AbortOnBase64DecodingErrors);
    const auto key = QByteArray::fromBase64Encoding(parts[3].toLatin1(),
                                                    QByteArray::AbortOnBase64DecodingErrors);
    // With AbortOnBase64DecodingErrors the decode result tests false on any invalid character, so
    // corrupt text is refused rather than partly decoded.
    if (!salt || !key || (*salt).isEmpty() || (*key).size() != keyBytes)
        return false;
    parsed->salt = *salt;
    parsed->key = *key;
    return true;
}

// Compares in time that depends only on the length, not on where the first difference is.
bool equalInConstantTime(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size())
        return false;
    // Every byte difference is ORed in and tested only after the loop, so the loop runs over the
    // whole length whatever the contents.
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

} // namespace

// An out-of-range count is clamped, not refused: e.g. 500 becomes 1000, and 50'000'000 becomes
// 10'000'000.
PasswordHasher::PasswordHasher(int iterations)
    : m_iterations(std::clamp(iterations, minimumIterations, maximumIterations)) {}

QString PasswordHasher::hash(const QString& password) const {
    QByteArray salt(saltBytes, Qt::Uninitialized);
    // fillRange writes 32-bit words: 16 / 4 = 4 words cover the whole 16-byte salt.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()),
                                          saltBytes / sizeof(quint32));
    const QByteArray key = derive(password, salt, m_iterations);
    return QStringLiteral("%1$%2$%3$%4")
        .arg(scheme)
        .arg(m_iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(key.toBase64()));
}

// Static, because each hash carries its own iteration count; this hasher's setting plays no part
// in checking.
bool PasswordHasher::verify(const QString& password, const QString& stored) {
    Parsed parsed;
    if (!parse(stored, &parsed))
        return false;
    return equalInConstantTime(derive(password, parsed.salt, parsed.iterations), parsed.key);
}

bool PasswordHasher::needsRehash(const QString& stored) const {
    Parsed parsed;
    // An unreadable hash also reports true. A hash with more iterations than this hasher uses is
    // left as it is.
    return !parse(stored, &parsed) || parsed.iterations < m_iterations;
}
