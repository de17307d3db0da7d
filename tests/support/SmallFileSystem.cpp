/*
 * Mounts a tmpfs of a given size on a folder and detaches it when the object ends. Fill and
 * SetReadOnly then bring about a full or a read-only disk.
 */
#include "tests/support/SmallFileSystem.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <sys/mount.h>

namespace bftest {

SmallFileSystem::SmallFileSystem(const QString& folder, qint64 bytes) : mFolder(folder), mBytes(bytes)
{
    QDir().mkpath(folder);
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0777";
    if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) == 0)
        mMounted = true;
    else
        mWhy = QString("a small file system cannot be mounted on %1 (%2); run the tests as root where mounting is allowed")
                   .arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
}

SmallFileSystem::~SmallFileSystem()
{
    // A lazy unmount works even while files in it are still open.
    if (mMounted)
        ::umount2(QFile::encodeName(mFolder).constData(), MNT_DETACH);
}

bool SmallFileSystem::Fill()
{
    QFile filler(mFolder + "/filler");
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray block(4096, 'x');
    // Goes one block past the size: for 65536 bytes up to 17 blocks of 4096 are tried. True means
    // a write fell short, false that all fitted.
    for (qint64 written = 0; written <= mBytes; written += block.size())
        if (filler.write(block) != block.size())
            return true;
    return false;
}

bool SmallFileSystem::SetReadOnly(bool readOnly)
{
    const QByteArray options = "size=" + QByteArray::number(mBytes) + ",mode=0777";
    // The remount repeats the size and mode of the first mount.
    return mMounted && ::mount("tmpfs", QFile::encodeName(mFolder).constData(), "tmpfs",
                               MS_REMOUNT | (readOnly ? MS_RDONLY : 0), options.constData()) == 0;
}

} // namespace bftest
