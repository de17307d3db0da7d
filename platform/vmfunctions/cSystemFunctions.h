#pragma once

#include <QString>
#include <QtGlobal>

// The operating-system version record as the program reads it.
struct tyOSVersionInfo {
    quint32 Size = 148;
    quint32 MajorVersion = 0;
    quint32 MinorVersion = 0;
    quint32 BuildNumber = 0;
    // 2 = the NT family (the platform where memory figures can be read).
    quint32 PlatformId = 2;
    QString ServicePack;
};

// The system-information helper object of the outside helper library.
class cSystemFunctions {
public:
    // The machine's host name.
    static QString GetComputerName();
    // The log-in name of the user running the program.
    static QString GetUserName();
    // The kernel's version as the record, platform 2; a record set by SetWindowsVersion
    // (tests, hosts) replaces it until ResetWindowsVersion.
    static tyOSVersionInfo GetWindowsVersion();
    static void SetWindowsVersion(const tyOSVersionInfo& info);
    static void ResetWindowsVersion();
    // True when the version record says the NT family.
    static bool IsNTPlatform(bool option = false);
    // The data-access and browser components exist here as our own stand-ins.
    static bool IsMDACInstalled() { return true; }
    static bool IsIE4Installed() { return true; }

    // The process's working set (resident bytes) and page-file usage (private bytes:
    // data and stack), from /proc/self/status. False (both 0) when it cannot be read.
    static bool GetProcessMemory(qint64& workingSet, qint64& pagefileUsage);
    // The same figures from the text of a status file.
    static bool ParseProcessStatus(const QString& statusText, qint64& workingSet, qint64& pagefileUsage);
    // Gives the memory the process has freed back to the system, so that a window that held
    // much no longer shows in the working set once it has gone.
    static void ReleaseFreedMemory();
};
