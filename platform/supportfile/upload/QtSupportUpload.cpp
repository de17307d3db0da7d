// The support file's upload on Qt Network, loaded when a file is first sent (SupportUpload.h).
// It links Qt only, so loading it brings no second copy of our libraries.
#include "platform/supportfile/SupportUpload.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

extern "C" __attribute__((visibility("default"))) bool bfIsLoopbackHost(const QString& host)
{
    return QHostAddress(host).isLoopback();
}

// Blocks the caller in a local event loop until the reply has finished, so Progress is called from
// inside this call and the locals the lambda captures by reference outlive it.
extern "C" __attribute__((visibility("default"))) void bfPostSupportFile(const platform::tySupportUpload& upload,
                                                                        platform::tySupportUploadReply& out)
{
    using platform::tySupportUploadReply;
    auto* file = new QFile(upload.FilePath);
    if (!file->open(QIODevice::ReadOnly)) {
        delete file;
        out.Outcome = tySupportUploadReply::uoUnreadable;
        return;
    }
    auto* multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const auto& [name, value] : upload.Fields) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QString("form-data; name=\"%1\"").arg(QString::fromLatin1(name)));
        part.setBody(value.toUtf8());
        multi->append(part);
    }
    QHttpPart filePart;
    filePart.setHeader(QNetworkRequest::ContentTypeHeader, "application/zip");
    filePart.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QString("form-data; name=\"supportfile\"; filename=\"%1\"").arg(QFileInfo(upload.FilePath).fileName()));
    filePart.setBodyDevice(file);
    // The part reads the file while it is being sent, so the file must live as long as the reply.
    // File under multi, multi under reply: one delete at the end frees all three.
    file->setParent(multi);
    multi->append(filePart);

    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(upload.Address)};
    // Milliseconds without progress, not a limit on the whole upload. Running out ends in
    // OperationCanceledError, which therefore means no connection unless Progress asked for the
    // stop.
    request.setTransferTimeout(60000);
    QNetworkReply* reply = manager.post(request, multi);
    multi->setParent(reply);
    bool cancelled = false;
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::uploadProgress, &loop, [&](qint64 sent, qint64 total) {
        // 50 of 200 bytes gives 25; an unknown or zero total gives 0 and avoids dividing by it.
        const bool cancel = upload.Progress && upload.Progress(total > 0 ? qint32(sent * 100 / total) : 0);
        if (cancel && !cancelled) {
            cancelled = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that has already finished emits no further signal, and the loop would never quit.
    if (!reply->isFinished())
        loop.exec();
    // A cancel is tested first, because abort leaves an error from the list below too. An HTTP
    // error such as 404 counts as answered, with its Status.
    const QNetworkReply::NetworkError err = reply->error();
    out.Status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    out.Body = QString::fromUtf8(reply->readAll()).trimmed();
    out.ErrorString = reply->errorString();
    if (cancelled)
        out.Outcome = tySupportUploadReply::uoCancelled;
    else if (err == QNetworkReply::ConnectionRefusedError || err == QNetworkReply::HostNotFoundError
             || err == QNetworkReply::TimeoutError || err == QNetworkReply::TemporaryNetworkFailureError
             || err == QNetworkReply::NetworkSessionFailedError || err == QNetworkReply::UnknownNetworkError
             || err == QNetworkReply::OperationCanceledError)
        out.Outcome = tySupportUploadReply::uoNoConnection;
    else
        out.Outcome = tySupportUploadReply::uoAnswered;
    delete reply;
}
