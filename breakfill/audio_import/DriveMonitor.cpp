/*
 * Listens to udev's block-device events and turns them into signals for volumes and disc media.
 * Start builds the monitor and ties its descriptor to a QSocketNotifier, which calls readEvents
 * from the Qt event loop; Classify decides which signal, if any, an event leads to. MountPointOf
 * stands apart and looks a device node up in a mount table.
 */
#include "breakfill/audio_import/DriveMonitor.h"

#include <QFile>
#include <QSocketNotifier>
#include <libudev.h>

cDriveMonitor::cDriveMonitor(QObject* parent) : QObject(parent) {}

cDriveMonitor::~cDriveMonitor()
{
    Stop();
}

bool cDriveMonitor::Start()
{
    if (mMonitor)
        return true;
    mUdev = udev_new();
    if (!mUdev)
        return false;
    mMonitor = udev_monitor_new_from_netlink(mUdev, "udev");
    if (!mMonitor || udev_monitor_filter_add_match_subsystem_devtype(mMonitor, "block", nullptr) < 0 ||
        udev_monitor_enable_receiving(mMonitor) < 0) {
        // Stop tests each pointer, so it can clear a half-built state; after a failed Start the
        // pointers are null again and Start can be retried.
        Stop();
        return false;
    }
    mNotifier = std::make_unique<QSocketNotifier>(udev_monitor_get_fd(mMonitor), QSocketNotifier::Read);
    connect(mNotifier.get(), &QSocketNotifier::activated, this, [this] { readEvents(); });
    return true;
}

void cDriveMonitor::Stop()
{
    // The notifier goes first, since it watches a descriptor that belongs to the monitor.
    mNotifier.reset();
    if (mMonitor) {
        udev_monitor_unref(mMonitor);
        mMonitor = nullptr;
    }
    if (mUdev) {
        udev_unref(mUdev);
        mUdev = nullptr;
    }
}

cDriveMonitor::Kind cDriveMonitor::Classify(const QString& devType, bool isCdrom, const QString& fsUsage)
{
    // The CD test comes first, so a data disc with a file system counts as CDDrive and not as
    // Volume.
    if (isCdrom)
        return CDDrive;
    if ((devType == "partition" || devType == "disk") && fsUsage == "filesystem")
        return Volume;
    return Ignored;
}

QString cDriveMonitor::MountPointOf(const QString& devNode, const QString& mountTable)
{
    QFile f(mountTable);
    if (devNode.isEmpty() || !f.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() >= 2 && QString::fromLocal8Bit(parts[0]) == devNode) {
            // The table writes blanks in paths as octal escapes.
            QString path = QString::fromLocal8Bit(parts[1]);
            path.replace("\\040", " ").replace("\\011", "\t");
            return path;
        }
    }
    return {};
}

void cDriveMonitor::readEvents()
{
    // A slot connected to these signals may call Stop, which nulls mMonitor; the test on each pass
    // then ends the loop.
    while (mMonitor) {
        udev_device* d = udev_monitor_receive_device(mMonitor);
        if (!d)
            break;
        auto prop = [d](const char* name) {
            const char* v = udev_device_get_property_value(d, name);
            return v ? QString::fromLocal8Bit(v) : QString();
        };
        const QString action = QString::fromLocal8Bit(udev_device_get_action(d) ? udev_device_get_action(d) : "");
        const QString node = QString::fromLocal8Bit(udev_device_get_devnode(d) ? udev_device_get_devnode(d) : "");
        const char* type = udev_device_get_devtype(d);
        const Kind kind = Classify(type ? QString::fromLocal8Bit(type) : QString(), prop("ID_CDROM") == "1", prop("ID_FS_USAGE"));
        // The action, node and kind no longer depend on d, so it can be released before the
        // signals run.
        udev_device_unref(d);
        if (kind == CDDrive && action == "change")
            emit MediaChanged(node);
        else if (kind == Volume && action == "add")
            emit VolumeArrived(node);
        else if (kind != CDDrive && action == "remove")
            emit VolumeRemoved(node);
    }
}
