/*
 * Works out a file's permissions from the process umask and the file it replaces, and sets them by
 * path.
 */
#include "platform/base/StoreFileMode.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace platform {

namespace {

// The umask as the kernel reports it; reading it leaves it alone for the other threads.
unsigned currentUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        while (!status.atEnd()) {
            const QByteArray line = status.readLine();
            if (line.startsWith("Umask:")) {
                bool ok = false;
                // The field is octal text: "0027" is read as 027, which leaves a new file 0640.
                const unsigned mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mask & 0777;
            }
        }
    }
    return 022;
}

} // namespace

unsigned NewFileMode()
{
    return 0666 & ~currentUmask();
}

bool GiveStoreMode(const QString& file, const QString& replaced)
{
    unsigned mode = NewFileMode();
    struct stat old {};
    // Bits are only added: 0644 replacing a 0664 file becomes 0664. Execute bits are not carried
    // over.
    if (!replaced.isEmpty() && ::stat(QFile::encodeName(replaced).constData(), &old) == 0)
        mode |= old.st_mode & 0666;
    return ::chmod(QFile::encodeName(file).constData(), mode) == 0;
}

} // namespace platform
