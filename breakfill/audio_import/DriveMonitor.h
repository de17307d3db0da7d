#pragma once

#include <QObject>
#include <QString>
#include <memory>

struct udev;
struct udev_monitor;
class QSocketNotifier;

// Drives coming and going, from udev's monitor of block devices. Removable volumes with a
// file system are reported by their device node; CD drives report a media change instead.
class cDriveMonitor : public QObject {
    Q_OBJECT
public:
    enum Kind { Ignored, Volume, CDDrive };

    explicit cDriveMonitor(QObject* parent = nullptr);
    ~cDriveMonitor() override;

    // False when udev's monitor could not be started (no udev on the machine).
    bool Start();
    void Stop();
    bool IsRunning() const { return mMonitor != nullptr; }

    // How a block device's udev properties are taken: a CD drive, a volume with a file
    // system, or nothing (network file systems have no block device).
    static Kind Classify(const QString& devType, bool isCdrom, const QString& fsUsage);
    // Where a device node is mounted now, from the mount table; empty when it is not.
    static QString MountPointOf(const QString& devNode, const QString& mountTable = "/proc/self/mounts");

signals:
    void VolumeArrived(const QString& devNode);
    void VolumeRemoved(const QString& devNode);
    void MediaChanged(const QString& devNode);

private:
    void readEvents();

    udev* mUdev = nullptr;
    udev_monitor* mMonitor = nullptr;
    std::unique_ptr<QSocketNotifier> mNotifier;
};
