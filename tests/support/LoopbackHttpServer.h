#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QTcpServer>
#include <vector>

namespace bftest {

// A small HTTP server on 127.0.0.1 and a free port, served by the test's own event loop:
// it keeps each request it gets (with its form fields and files) and answers every one
// with the same status and body.
class LoopbackHttpServer : public QObject {
public:
    struct Request {
        QString method;
        QString path;
        QMap<QString, QByteArray> headers; // lower-case names
        QByteArray body;
        QMap<QString, QString> fields;     // multipart form fields
        QMap<QString, QByteArray> files;   // multipart file parts by field name
    };

    LoopbackHttpServer(int status, QByteArray answer);
    quint16 Port() const { return mServer.serverPort(); }
    QString Address(const QString& path) const;
    const std::vector<Request>& Requests() const { return mRequests; }

private:
    void serve(QTcpSocket* socket);
    static void parseMultipart(Request& r);

    QTcpServer mServer;
    int mStatus;
    QByteArray mAnswer;
    std::vector<Request> mRequests;
};

} // namespace bftest
