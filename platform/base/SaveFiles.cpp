/*
 * Turns the write, flush and commit of a QSaveFile into one yes or no, cancelling the file when
 * bytes fall short.
 */
#include "platform/base/SaveFiles.h"

namespace platform {

bool CommitWhole(QSaveFile& file, const QByteArray& bytes, QString* error)
{
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (file.commit())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

} // namespace platform
