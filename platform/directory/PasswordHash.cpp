/*
 * Turns a password into a salted hash and checks a password against a stored one. Matches() runs
 * Derive() again with the stored salt and iteration count, so both must be kept beside the hash.
 */
#include "platform/directory/PasswordHash.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QtEndian>

namespace platform::PasswordHash {

QByteArray NewSalt()
{
    QByteArray salt(kSaltBytes, '\0');
    QRandomGenerator* gen = QRandomGenerator::system();
    for (int i = 0; i < kSaltBytes; ++i)
        salt[i] = static_cast<char>(gen->bounded(256));
    return salt;
}

QByteArray Derive(const QString& password, const QByteArray& salt, int iterations)
{
    if (salt.isEmpty() || iterations < 1)
        return {};
    // PBKDF2 with HMAC-SHA-256 (RFC 8018), here rather than from the network module, which
    // the program would otherwise load at every start for this alone.
    const QByteArray key = password.toUtf8();
    QMessageAuthenticationCode hmac(QCryptographicHash::Sha256, key);
    QByteArray out;
    // A block is the 32 bytes of one SHA-256 result, so with kHashBytes at 32 the loop runs once;
    // 48 would take two blocks, cut to length at the end.
    for (quint32 block = 1; out.size() < kHashBytes; ++block) {
        char number[4];
        qToBigEndian(block, number);
        hmac.reset();
        hmac.addData(salt);
        hmac.addData(number, 4);
        QByteArray u = hmac.result();
        QByteArray t = u;
        // The first round is done above, so an iteration count of 1 adds none here.
        for (int i = 1; i < iterations; ++i) {
            hmac.reset();
            hmac.addData(u);
            u = hmac.result();
            for (qsizetype k = 0; k < t.size(); ++k)
                t[k] = char(t[k] ^ u[k]);
        }
        out += t;
    }
    return out.left(kHashBytes);
}

bool Matches(const QString& password, const QByteArray& salt, const QByteArray& hash, int iterations)
{
    if (hash.isEmpty())
        return false;
    const QByteArray got = Derive(password, salt, iterations);
    // Derive() gives no bytes for an empty salt or a count below 1, which ends here as no match.
    if (got.size() != hash.size())
        return false;
    unsigned char diff = 0;
    for (int i = 0; i < got.size(); ++i)
        diff |= static_cast<unsigned char>(got[i] ^ hash[i]);
    return diff == 0;
}

} // namespace platform::PasswordHash
