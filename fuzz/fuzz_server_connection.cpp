// The server connection text of station databases: any text is refused with a reason or
// read into items that hold only allowed characters; a text that gives a password is
// refused, and no password it gives shows in the description. Written out again item by
// item, an accepted text reads back the same.
#include "fuzz/FuzzSupport.h"

#include "platform/stationdb/StationServerConnection.h"

#include <QRegularExpression>
#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using platform::StationServerConnection;
    const QString text = QString::fromUtf8(bffuzz::Bytes(data, size));
    const StationServerConnection c = StationServerConnection::Parse(text);
    // The password values the text gives, split as the parser splits it. A host or user
    // that merely spells "password" is no secret.
    QStringList passwords;
    static const QRegularExpression sep(QStringLiteral("[\\s;]+"));
    for (const QString& item : text.split(sep, Qt::SkipEmptyParts)) {
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        if (eq > 0 && item.left(eq).compare(QLatin1String("password"), Qt::CaseInsensitive) == 0 && eq + 1 < item.size())
            passwords << item.mid(eq + 1);
    }
    if (!c.valid) {
        BF_FUZZ_CHECK(!c.error.isEmpty());
        return 0;
    }
    BF_FUZZ_CHECK(c.error.isEmpty());
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_.:-]*$"));
    for (const QString& v : {c.host, c.user, c.prefix, c.maintenanceDatabase})
        BF_FUZZ_CHECK(plain.match(v).hasMatch());
    BF_FUZZ_CHECK(!c.host.isEmpty() && c.port >= 1 && c.port <= 65535);
    BF_FUZZ_CHECK(passwords.isEmpty());
    const QString described = c.Describe();
    for (const QString& password : passwords)
        BF_FUZZ_CHECK(!described.contains(password) && !c.options.contains(password));
    BF_FUZZ_CHECK(c.ServerDatabaseName(QStringLiteral("Studio")) == c.prefix + QStringLiteral("Studio"));

    QString again = QStringLiteral("host=%1 port=%2 prefix=%3 dbname=%4").arg(c.host).arg(c.port).arg(c.prefix, c.maintenanceDatabase);
    if (!c.user.isEmpty())
        again += QStringLiteral(" user=") + c.user;
    if (!c.options.isEmpty())
        again += QLatin1Char(';') + c.options;
    const StationServerConnection d = StationServerConnection::Parse(again);
    BF_FUZZ_CHECK(d.valid);
    BF_FUZZ_CHECK(d.host == c.host && d.port == c.port && d.user == c.user && d.prefix == c.prefix &&
                  d.maintenanceDatabase == c.maintenanceDatabase && d.options == c.options);
    return 0;
}
