#include "platform/directory/PasswordHash.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>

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
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                              iterations, kHashBytes);
}

bool Matches(const QString& password, const QByteArray& salt, const QByteArray& hash, int iterations)
{
    if (hash.isEmpty())
        return false;
    const QByteArray got = Derive(password, salt, iterations);
    if (got.size() != hash.size())
        return false;
    unsigned char diff = 0;
    for (int i = 0; i < got.size(); ++i)
        diff |= static_cast<unsigned char>(got[i] ^ hash[i]);
    return diff == 0;
}

} // namespace platform::PasswordHash
