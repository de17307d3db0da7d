/*
 * Turns a connection text into host, port, user and further options, refusing the whole text at
 * the first item it cannot accept. Parse starts from the struct's defaults, overwrites them item
 * by item and sets valid last. A refused result may therefore hold some parsed values beside its
 * error, so callers need to test valid first.
 */
#include "platform/stationdb/StationServerConnection.h"

#include <QRegularExpression>
#include <QStringList>

namespace platform {

StationServerConnection StationServerConnection::Parse(const QString& text)
{
    StationServerConnection c;
    static const QRegularExpression sep(QStringLiteral("[\\s;]+"));
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_.:-]*$"));
    const QStringList items = text.split(sep, Qt::SkipEmptyParts);
    if (items.isEmpty()) {
        c.error = QStringLiteral("The server connection text is empty");
        return c;
    }
    QStringList options;
    for (const QString& item : items) {
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        // Position 0 means an empty key and -1 no "=" at all, so "=x" and "port" are both refused.
        if (eq <= 0) {
            c.error = QStringLiteral("The server connection text has an item without a value");
            return c;
        }
        const QString key = item.left(eq).toLower();
        const QString value = item.mid(eq + 1);
        // Tested before the character check, so a password gets this message whatever it holds,
        // and its value stays out of the error.
        if (key == QLatin1String("password")) {
            c.error = QStringLiteral("A password may not be given in the server connection text; "
                                     "use PGPASSWORD or ~/.pgpass");
            return c;
        }
        // An empty value passes but a second "=" does not: "prefix=" removes the default prefix,
        // while "user=a=b" is refused.
        if (!plain.match(value).hasMatch()) {
            c.error = QStringLiteral("The server connection value of '%1' holds characters that are not allowed").arg(key);
            return c;
        }
        if (key == QLatin1String("host") || key == QLatin1String("server")) {
            c.host = value;
        } else if (key == QLatin1String("port")) {
            bool ok = false;
            const int port = value.toInt(&ok);
            if (!ok || port < 1 || port > 65535) {
                c.error = QStringLiteral("The server connection's port is not a port number");
                return c;
            }
            c.port = port;
        } else if (key == QLatin1String("user")) {
            c.user = value;
        } else if (key == QLatin1String("prefix")) {
            c.prefix = value.toLower();
        } else if (key == QLatin1String("dbname")) {
            c.maintenanceDatabase = value;
        } else if (key == QLatin1String("sslmode") || key == QLatin1String("connect_timeout")
                   || key == QLatin1String("application_name")) {
            options << key + QLatin1Char('=') + value;
        } else {
            c.error = QStringLiteral("The server connection text has an unknown item '%1'").arg(key);
            return c;
        }
    }
    if (c.host.isEmpty()) {
        c.error = QStringLiteral("The server connection text names no host");
        return c;
    }
    // Qt expects semicolons between connect options, as in sslmode=prefer;connect_timeout=5.
    c.options = options.join(QLatin1Char(';'));
    c.valid = true;
    return c;
}

QString StationServerConnection::ServerDatabaseName(const QString& stationName) const
{
    return prefix + stationName;
}

QString StationServerConnection::Describe() const
{
    return QStringLiteral("%1@%2:%3").arg(user, host).arg(port);
}

} // namespace platform
