/*
 * Supplies the texts, file paths and machine facts that an about window shows, along with the mail
 * link and system-information tool it opens. Paths derive from the running program, so the sound
 * file follows the executable's name and the logo its folder. SystemFacts gathers its lines from
 * Qt and from /proc through a small line reader, and ends with the product's own VersionText.
 * Nothing is cached: each call looks at the system and the disk afresh.
 */
#include "breakfill/shell/AboutFN.h"

#include "breakfill/shell/StartupFN.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThread>
#include <QUrlQuery>

namespace AboutFN {

namespace {

// The first value of a "name : value" line in a /proc file.
QString procValue(const QString& file, const QString& name)
{
    // An unreadable file and a missing name both give an empty string, which callers treat as
    // "fact not available".
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    // Files under /proc report no size, so they are read to their end in one go.
    const QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
    for (const QString& line : lines) {
        const int colon = line.indexOf(':');
        // Only the first colon splits the line, so a value may contain colons itself. Trimming the
        // name matters because /proc/cpuinfo pads it with tabs before the colon.
        if (colon > 0 && line.left(colon).trimmed() == name)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

} // namespace

QString ProductName()
{
    return StartupFN::ProductName;
}

QString CopyrightText()
{
    const QString maker = QCoreApplication::organizationName().isEmpty() ? QStringLiteral("Velmora")
                                                                         : QCoreApplication::organizationName();
    return "Copyright " + maker + ". All rights reserved.\n"
           "Warning: this program is protected by copyright law. Copying it, or any part of it, "
           "without permission is forbidden.";
}

QString ProgramFile()
{
    return QCoreApplication::applicationFilePath();
}

QString LogoFile()
{
    return QCoreApplication::applicationDirPath() + "/about.bmp";
}

QString SoundFile()
{
    // The suffix goes after the full file name, extension included: "prog.exe" gives
    // "prog.exe.abt".
    return ProgramFile() + ".abt";
}

bool HasSound(const QString& soundFile)
{
    const QFileInfo info(soundFile);
    return info.isFile() && info.size() > 0;
}

QString GeneralDate(const QDateTime& at)
{
    const QLocale locale;
    return locale.toString(at.date(), QLocale::ShortFormat) + " " + at.time().toString("HH:mm:ss");
}

QString VersionText(const QVersionNumber& version, const QString& programFile)
{
    // Parts absent from the version count as 0, so 4.1 reads "Version 4.1.0" and an unparsable
    // version "Version 0.0.0".
    QString text = QString("Version %1.%2.%3").arg(version.majorVersion()).arg(version.minorVersion()).arg(
        version.microVersion());
    const QFileInfo file(programFile);
    if (!programFile.isEmpty() && file.isFile())
        text += " (Build Date: " + GeneralDate(file.lastModified()) + ")";
    return text;
}

QUrl SupportMailUrl(const QString& address, const QString& product, const QString& versionText)
{
    QUrl url;
    url.setScheme("mailto");
    url.setPath(address);
    QUrlQuery query;
    query.addQueryItem("subject", product + " " + versionText);
    url.setQuery(query);
    return url;
}

QStringList SystemInfoToolNames()
{
    return {"hardinfo2", "hardinfo", "kinfocenter"};
}

QString FindSystemInfoTool()
{
    // The order of the names is the order of preference.
    for (const QString& name : SystemInfoToolNames()) {
        const QString found = QStandardPaths::findExecutable(name);
        if (!found.isEmpty())
            return found;
    }
    return {};
}

QString SystemFacts()
{
    QStringList lines;
    lines << "Operating system: " + QSysInfo::prettyProductName();
    lines << "Kernel: " + QSysInfo::kernelType() + " " + QSysInfo::kernelVersion();
    lines << "Computer name: " + QSysInfo::machineHostName();
    QString cpu = procValue("/proc/cpuinfo", "model name");
    lines << "Processor: " + (cpu.isEmpty() ? QSysInfo::currentCpuArchitecture() : cpu + " (" + QSysInfo::currentCpuArchitecture() + ")");
    lines << "Processors: " + QString::number(QThread::idealThreadCount());
    const QString memory = procValue("/proc/meminfo", "MemTotal");
    if (!memory.isEmpty()) {
        // The value looks like "16314532 kB"; the text before the first space is the number, and
        // 16314532 / 1024 gives 15932 MB, rounded down.
        const qint64 kb = memory.section(' ', 0, 0).toLongLong();
        lines << "Memory: " + QString::number(kb / 1024) + " MB";
    }
    // Screens exist only under a QGuiApplication; with a plain core application, or none, the cast
    // gives null and the screen lines are left out.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        Q_UNUSED(app);
        const auto screens = QGuiApplication::screens();
        for (int i = 0; i < screens.size(); ++i) {
            const QRect g = screens[i]->geometry();
            lines << QString("Screen %1: %2 x %3 pixels").arg(i + 1).arg(g.width()).arg(g.height());
        }
    }
    lines << "Qt: " + QString(qVersion());
    lines << ProductName() + ": " + VersionText(QVersionNumber::fromString(QCoreApplication::applicationVersion()), ProgramFile());
    return lines.join("\n");
}

} // namespace AboutFN
