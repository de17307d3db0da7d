#pragma once
// The support file's upload over HTTP(S), in a library of its own (on Qt Network and the
// security libraries under it) that the programs load when a file is first sent.
#include <QList>
#include <QPair>
#include <QString>
#include <functional>

namespace platform {

constexpr const char* kSupportUploadLibrary = "libbfp_support_upload.so";

// One form post: text fields, then the file as "supportfile".
struct tySupportUpload {
    QString Address;
    QString FilePath;
    QList<QPair<QByteArray, QString>> Fields;
    // Told the percentage sent; answers True to stop the upload.
    std::function<bool(qint32 percent)> Progress;
};

struct tySupportUploadReply {
    enum enOutcome { uoAnswered, uoUnreadable, uoNoConnection, uoCancelled };
    enOutcome Outcome = uoAnswered;
    int Status = 0;      // the service's HTTP status (0 when it gave none)
    QString Body;        // what it answered
    QString ErrorString; // why the request failed, when it did
};

using PostSupportFileFn = void (*)(const tySupportUpload& upload, tySupportUploadReply& reply);
using IsLoopbackHostFn = bool (*)(const QString& host);
constexpr const char* kPostSupportFileName = "bfPostSupportFile";
constexpr const char* kIsLoopbackHostName = "bfIsLoopbackHost";

} // namespace platform
