#pragma once

#include <QString>

namespace bftest {

// A small file system of its own mounted on a folder (tmpfs) for the test's life, to make a
// disk full or a folder read-only as the kernel does. Mounted() is false where the test may not
// mount (not root, or no right to); Why then says so.
class SmallFileSystem {
public:
    SmallFileSystem(const QString& folder, qint64 bytes);
    ~SmallFileSystem();
    bool Mounted() const { return mMounted; }
    QString Why() const { return mWhy; }
    QString Path() const { return mFolder; }
    // Fills what is left with one file, so that the next write finds no room.
    bool Fill();
    // Remounts it read-only (or writable again).
    bool SetReadOnly(bool readOnly);

private:
    QString mFolder;
    qint64 mBytes = 0;
    bool mMounted = false;
    QString mWhy;
};

} // namespace bftest
