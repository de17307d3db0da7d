/*
 * Answers questions about the machine and the running process: host and user name, system version,
 * memory use. The version normally comes from the kernel, but a record set by the caller takes its
 * place until it is reset; that record is shared by the whole process and guarded by a mutex.
 * Memory figures are read from the process status text by a parser that can also be called alone
 * with any text. A last call asks the allocator to give freed memory back.
 */
#include "platform/vmfunctions/cSystemFunctions.h"

#include <QFile>
#include <QMutex>
#include <QRegularExpression>
#include <QSysInfo>
#include <optional>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BF_ASAN_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(BF_ASAN_ALLOCATOR)
// Compilers announce AddressSanitizer in different ways, by a feature test or by a predefined
// macro. Both end in this one macro, and the check above avoids defining it twice.
#define BF_ASAN_ALLOCATOR 1
#endif
#if defined(BF_ASAN_ALLOCATOR)
#include <sanitizer/allocator_interface.h>
#endif

namespace {

struct VersionState {
    QMutex mutex;
    std::optional<tyOSVersionInfo> injected;
};

VersionState& versionState()
{
    // Built on the first call, which C++ makes safe against several threads arriving at once, so
    // no start-up order matters.
    static VersionState s;
    return s;
}

tyOSVersionInfo kernelVersion()
{
    tyOSVersionInfo info;
    // Splitting at dots and hyphens keeps a build suffix out of the third number:
    // "5.15.0-91-generic" gives 5, 15 and 0. A part that is absent or not a number counts as 0.
    const QStringList parts = QSysInfo::kernelVersion().split(QRegularExpression("[.-]"));
    auto number = [&](int i) -> quint32 { return i < parts.size() ? parts[i].toUInt() : 0; };
    info.MajorVersion = number(0);
    info.MinorVersion = number(1);
    info.BuildNumber = number(2);
    info.PlatformId = 2;
    info.ServicePack = QSysInfo::prettyProductName().left(127);
    return info;
}

// "VmRSS:   1234 kB" -> bytes; nothing when the line is missing.
std::optional<qint64> statusFigure(const QString& text, const QString& name)
{
    // Multiline mode lets the anchor match at the start of any line, so a name is not found in the
    // middle of another line.
    const QRegularExpression re("^" + QRegularExpression::escape(name) + ":\\s*(\\d+)\\s*(\\w*)",
                                QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    qint64 value = m.captured(1).toLongLong();
    const QString unit = m.captured(2).toLower();
    // "VmRSS: 1234 kB" gives 1234 * 1024 = 1263616. A figure with no unit, or another unit, is
    // taken as it stands.
    if (unit == "kb")
        value *= 1024;
    else if (unit == "mb")
        value *= 1024 * 1024;
    return value;
}

} // namespace

QString cSystemFunctions::GetComputerName()
{
    QString name = QSysInfo::machineHostName();
    if (name.isEmpty())
        name = qEnvironmentVariable("HOSTNAME");
    return name;
}

QString cSystemFunctions::GetUserName()
{
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty())
        name = qEnvironmentVariable("LOGNAME");
    return name;
}

tyOSVersionInfo cSystemFunctions::GetWindowsVersion()
{
    VersionState& s = versionState();
    // The lock is held until the record has been copied out, so a concurrent set or reset cannot
    // change it halfway through.
    QMutexLocker lock(&s.mutex);
    if (s.injected)
        return *s.injected;
    return kernelVersion();
}

void cSystemFunctions::SetWindowsVersion(const tyOSVersionInfo& info)
{
    VersionState& s = versionState();
    QMutexLocker lock(&s.mutex);
    s.injected = info;
}

void cSystemFunctions::ResetWindowsVersion()
{
    VersionState& s = versionState();
    QMutexLocker lock(&s.mutex);
    s.injected.reset();
}

bool cSystemFunctions::IsNTPlatform(bool)
{
    return GetWindowsVersion().PlatformId == 2;
}

bool cSystemFunctions::ParseProcessStatus(const QString& statusText, qint64& workingSet, qint64& pagefileUsage)
{
    workingSet = 0;
    pagefileUsage = 0;
    const auto rss = statusFigure(statusText, "VmRSS");
    const auto data = statusFigure(statusText, "VmData");
    // The resident and data figures are both required; the outputs stay 0 without them. The stack
    // line is optional and adds 0 when absent.
    if (!rss || !data)
        return false;
    workingSet = *rss;
    pagefileUsage = *data + statusFigure(statusText, "VmStk").value_or(0);
    return true;
}

bool cSystemFunctions::GetProcessMemory(qint64& workingSet, qint64& pagefileUsage)
{
    workingSet = 0;
    pagefileUsage = 0;
    QFile file("/proc/self/status");
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return ParseProcessStatus(QString::fromLatin1(file.readAll()), workingSet, pagefileUsage);
}

void cSystemFunctions::ReleaseFreedMemory()
{
#if defined(BF_ASAN_ALLOCATOR)
    // Under AddressSanitizer the sanitizer's allocator holds freed blocks in its quarantine.
    __sanitizer_purge_allocator();
#elif defined(__GLIBC__)
    // Freed blocks stay with the allocator, counted as resident, until they are trimmed.
    malloc_trim(0);
#endif
}
