#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVersionNumber>

// What the about window shows and opens, without the window.
namespace AboutFN {

// The maker's support addresses.
constexpr const char* SupportWebsite = "https://www.velmora.com/support";
constexpr const char* SupportEmail = "support@velmora.com";
constexpr const char* Unavailable = "System Information Is Unavailable At This Time";

QString ProductName();
QString CopyrightText();
// The program file; its date is the build date.
QString ProgramFile();
// "\about.bmp" beside the program: a logo that replaces the built-in one.
QString LogoFile();
// The program file's name with ".abt": a sound the logo plays when it is not empty.
QString SoundFile();
bool HasSound(const QString& soundFile);

// "Version 4.0.26", followed by " (Build Date: <general date>)" when the program file exists.
QString VersionText(const QVersionNumber& version, const QString& programFile);
// A date as a general date: the short date and the time.
QString GeneralDate(const QDateTime& at);
// A new message to support with a subject naming product and version.
QUrl SupportMailUrl(const QString& address, const QString& product, const QString& versionText);

// System-information tools, first found wins.
QStringList SystemInfoToolNames();
// The machine's own system-information tool on the program search path; empty when none.
QString FindSystemInfoTool();
// What such a tool shows first: the operating system, computer, processor, memory and
// screens, one fact a line.
QString SystemFacts();

} // namespace AboutFN
