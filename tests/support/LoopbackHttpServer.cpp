/*
 * Answers HTTP requests on the loopback address from Qt signals, so nothing is served unless the
 * test runs an event loop. Each connection gathers its bytes in a buffer until a whole request is
 * there; the request is then parsed, stored and answered, and the connection closed.
 */
#include "tests/support/LoopbackHttpServer.h"

#include <QHostAddress>
#include <QTcpSocket>

namespace bftest {

LoopbackHttpServer::LoopbackHttpServer(int status, QByteArray answer) : mStatus(status), mAnswer(std::move(answer))
{
    // Port 0 lets the system choose a free port, which Port() reads back.
    mServer.listen(QHostAddress::LocalHost, 0);
    connect(&mServer, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = mServer.nextPendingConnection()) {
            // A request can arrive in several pieces, so the buffer outlives one readyRead; it is
            // deleted when the socket disconnects.
            auto* buffer = new QByteArray;
            connect(s, &QTcpSocket::disconnected, s, [s, buffer] {
                delete buffer;
                s->deleteLater();
            });
            connect(s, &QTcpSocket::readyRead, this, [this, s, buffer] {
                buffer->append(s->readAll());
                const qsizetype end = buffer->indexOf("\r\n\r\n");
                if (end < 0)
                    return;
                Request r;
                const QList<QByteArray> lines = buffer->left(end).split('\n');
                const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
                r.method = QString::fromLatin1(first.value(0));
                r.path = QString::fromLatin1(first.value(1));
                for (qsizetype i = 1; i < lines.size(); ++i) {
                    const qsizetype colon = lines[i].indexOf(':');
                    if (colon > 0)
                        r.headers[QString::fromLatin1(lines[i].left(colon).trimmed().toLower())] =
                            lines[i].mid(colon + 1).trimmed();
                }
                // A request without this header gives 0 and counts as complete with an empty body.
                const qsizetype length = r.headers.value("content-length").toLongLong();
                // The 4 is the blank line's CRLF pair: with end at 100 and a length of 20, 124
                // bytes are needed.
                if (buffer->size() - end - 4 < length)
                    return;
                r.body = buffer->mid(end + 4, length);
                parseMultipart(r);
                mRequests.push_back(r);
                QByteArray reply = "HTTP/1.1 " + QByteArray::number(mStatus) + " Answer\r\nContent-Type: text/plain\r\n"
                                   + "Content-Length: " + QByteArray::number(mAnswer.size())
                                   + "\r\nConnection: close\r\n\r\n" + mAnswer;
                s->write(reply);
                s->flush();
                // This may run the disconnected handler at once and delete the buffer, so it has
                // to stay the last step.
                s->disconnectFromHost();
            });
        }
    });
}

QString LoopbackHttpServer::Address(const QString& path) const
{
    // The path is appended as it is, so it needs its leading slash.
    return QString("http://127.0.0.1:%1%2").arg(Port()).arg(path);
}

void LoopbackHttpServer::parseMultipart(Request& r)
{
    const QByteArray type = r.headers.value("content-type");
    const qsizetype b = type.indexOf("boundary=");
    if (!type.startsWith("multipart/form-data") || b < 0)
        return;
    QByteArray boundary = type.mid(b + 9);
    if (boundary.startsWith('"'))
        boundary = boundary.mid(1, boundary.size() - 2);
    const QByteArray delimiter = "--" + boundary;
    qsizetype pos = r.body.indexOf(delimiter);
    while (pos >= 0) {
        // Skips the line break after the delimiter: with "--abc" at 0 the part starts at 7.
        const qsizetype start = pos + delimiter.size() + 2;
        // The line break before a delimiter belongs to the delimiter, not to the content. After
        // the closing delimiter none follows, which ends the loop.
        const qsizetype next = r.body.indexOf("\r\n" + delimiter, start);
        if (next < 0)
            break;
        const QByteArray part = r.body.mid(start, next - start);
        const qsizetype headEnd = part.indexOf("\r\n\r\n");
        const QByteArray head = part.left(headEnd);
        const QByteArray content = part.mid(headEnd + 4);
        const qsizetype n = head.indexOf("name=\"");
        const QString name = QString::fromUtf8(head.mid(n + 6, head.indexOf('"', n + 6) - n - 6));
        // File contents stay raw bytes, while fields are decoded as UTF-8. A later part of the
        // same name replaces an earlier one.
        if (head.contains("filename="))
            r.files[name] = content;
        else
            r.fields[name] = QString::fromUtf8(content);
        pos = next + 2;
    }
}

} // namespace bftest
