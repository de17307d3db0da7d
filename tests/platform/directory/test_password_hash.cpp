// Stored passwords stay readable: the key derivation gives byte for byte what the standard
// PBKDF2-HMAC-SHA-256 gives (Qt's own, and RFC 7914's published vector).
#include "platform/directory/PasswordHash.h"

#include <QPasswordDigestor>
#include <gtest/gtest.h>

using namespace platform;

TEST(PasswordHash, TheDerivedKeyIsPbkdf2HmacSha256)
{
    struct Case { const char* password; QByteArray salt; int iterations; };
    const Case cases[] = {
        {"passwd", "salt", 1},
        {"Password", "NaCl", 2},
        {"", QByteArray(16, '\x7f'), 10},
        {"caf\xc3\xa9 \xe2\x82\xac", QByteArray::fromHex("00ff10203040506070"), 4096},
    };
    for (const Case& c : cases) {
        const QString password = QString::fromUtf8(c.password);
        EXPECT_EQ(PasswordHash::Derive(password, c.salt, c.iterations),
                  QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), c.salt, c.iterations,
                                                     PasswordHash::kHashBytes))
            << c.password << " x" << c.iterations;
    }
    // RFC 7914, section 11: P = "passwd", S = "salt", c = 1 (its first 32 bytes).
    EXPECT_EQ(PasswordHash::Derive("passwd", "salt", 1).toHex(),
              QByteArray("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"));
    EXPECT_TRUE(PasswordHash::Matches("passwd", "salt", PasswordHash::Derive("passwd", "salt", 1), 1));
    EXPECT_FALSE(PasswordHash::Matches("passwe", "salt", PasswordHash::Derive("passwd", "salt", 1), 1));
}
