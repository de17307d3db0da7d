#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// Salted, slow password hashes (PBKDF2 with SHA-256). Only the salt, the hash and the
// iteration count are ever stored; the password itself is not kept or logged.
namespace PasswordHash {

constexpr int kIterations = 100000;
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;

// A fresh random salt from the system's generator.
QByteArray NewSalt();
QByteArray Derive(const QString& password, const QByteArray& salt, int iterations);
// Compares in time that does not depend on where the two differ.
bool Matches(const QString& password, const QByteArray& salt, const QByteArray& hash, int iterations);

} // namespace PasswordHash

} // namespace platform
