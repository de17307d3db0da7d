#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>

namespace platform {

// Writes Bytes into an open QSaveFile and puts it in place. Qt's commit does not see a write
// that its buffer held back fail (a full disk): it would put an empty or short file in the
// old one's place as if written. The bytes are flushed and checked first; on failure the old
// file stays as it was and Error (when given) says why.
bool CommitWhole(QSaveFile& file, const QByteArray& bytes, QString* error = nullptr);

} // namespace platform
