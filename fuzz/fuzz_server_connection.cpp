// The server connection text of station databases: any text is refused with a reason or
// read into items that hold only allowed characters and never a password; written out
// again item by item, it reads back the same.
#include "fuzz/FuzzSupport.h"

#include "platform/stationdb/StationServerConnection.h"

#include <QRegularExpression>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using platform::StationServerConnection;
    const QString text = QString::fromUtf8(bffuzz::Bytes(data, size));
    const StationServerConnection c = StationServerConnection::Parse(text);
    if (!c.valid) {
        BF_FUZZ_CHECK(!c.error.isEmpty());
        return 0;
    }
    BF_FUZZ_CHECK(c.error.isEmpty());
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_.:-]*$"));
    for (const QString& v : {c.host, c.user, c.prefix, c.maintenanceDatabase})
        BF_FUZZ_CHECK(plain.match(v).hasMatch());
    BF_FUZZ_CHECK(!c.host.isEmpty() && c.port >= 1 && c.port <= 65535);
    BF_FUZZ_CHECK(!c.options.contains(QLatin1String("password"), Qt::CaseInsensitive));
    BF_FUZZ_CHECK(!c.Describe().contains(QLatin1String("password"), Qt::CaseInsensitive));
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
