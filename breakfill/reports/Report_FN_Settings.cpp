#include "breakfill/reports/Report_FN.h"

#include "breakfill/reports/ReportWindowsFN.h"

#include "services/Globals.h"
#include "services/modDebug.h"
#include "services/modErrors.h"
#include "services/modFiles.h"
#include "services/modWindowHelpers.h"
#include "services/modXML.h"
#include "platform/playout/IPlayoutSystem.h"
#include "platform/playout/LocalPlayoutSystem.h"
#include "platform/registry/IniFile.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cFileFunctions.h"
#include "platform/vmfunctions/cGeneralFunctions.h"

#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QVersionNumber>

namespace Report_FN {

using modXML::AddXMLElementIfNotDefault;
using modXML::SelectXMLNodes;

namespace {

// Ends in an open quote: the callers append the set's name and the closing quote.
const QString kAlreadySaved = QStringLiteral("There is already a set of Report Settings saved as '");
const QString kOverwrite = QStringLiteral("Do you want to overwrite them?");

QString ProgramVersion()
{
    QVersionNumber v = QVersionNumber::fromString(QCoreApplication::applicationVersion());
    if (v.isNull())
        v = QVersionNumber(4, 0, 0);
    return QStringLiteral("%1.%2.%3").arg(v.majorVersion()).arg(v.minorVersion()).arg(v.microVersion());
}

// The companion lies beside the list and differs in its extension: "AudioReports.ls3" goes with
// "AudioReports.inf".
QString InfPath(const QString& listPath)
{
    const QFileInfo info(listPath);
    return info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".inf");
}

// The version companion's AppVersion as a number; false when it is missing or not three numbers.
bool StoredVersion(const QString& listPath, double& version)
{
    const QString text = platform::IniFile::ReadString(InfPath(listPath), QStringLiteral("General"),
                                                        QStringLiteral("AppVersion"), QString());
    const QStringList parts = text.split(QLatin1Char('.'));
    if (!text.contains(QLatin1Char('.')) || parts.size() < 3)
        return false;
    bool ok1 = false, ok2 = false, ok3 = false;
    const int a = parts[0].trimmed().toInt(&ok1), b = parts[1].trimmed().toInt(&ok2), c = parts[2].trimmed().toInt(&ok3);
    if (!ok1 || !ok2 || !ok3)
        return false;
    // Each later part weighs a thousandth of the one before, so "3.5.11" becomes 3 + 0.005 +
    // 0.000011 = 3.005011. Parts of 1000 or more would run into the part before. The sum is
    // rounded to float because LoadReportSettingsList compares it with a float limit; as a plain
    // double, the last bits of an equal version could differ from that limit.
    version = static_cast<float>(a + b / 1000.0 + c / 1000000.0);
    return true;
}

// An empty result means that nothing of the name can serve as a file name; ReportSettingsXmlPath
// then gives an empty path, and the save or rename is refused.
QString SafeFileName(const QString& name)
{
    // "../x" loses its slash to the character rule; its dots would still hide the file.
    return cFileFunctions::SafeFileName(ReplaceInvalidCharacters(name.trimmed(), 2, QString()).trimmed()).trimmed();
}

// The one rule for when two names mean the same set: outer blanks and case do not count, so " News
// " equals "news". Saving, renaming and the search for a set's file rely on it together, so a
// change here must suit them all.
QString SameNameKey(const QString& name)
{
    return name.trimmed().toLower();
}

// The name stored in an XML set, "" when the file holds none.
QString StoredXmlName(qint32 type, const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QDomDocument doc;
    if (!doc.setContent(&f))
        return {};
    const QDomElement root = doc.documentElement();
    // A file of another report type counts as nameless, just like one that cannot be opened or
    // parsed. ReportSettingsXmlPath then goes by its file name instead.
    if (root.tagName() != ReportTypeName(type, true))
        return {};
    return root.firstChildElement(QStringLiteral("name")).text();
}

// Leaves Settings null and File empty, which suits the presets and the sets read from a list file.
// Callers with XML settings assign them afterwards.
ReportSettingsEntry Entry(const QString& name, const QString& icon, const QString& settings)
{
    ReportSettingsEntry e;
    e.Name = name;
    e.IconRef = icon;
    e.LegacySettings = settings;
    return e;
}

// Writes the set to exactly the path given, replacing what is there. Choosing the path and asking
// about an overwrite are left to the callers.
bool WriteXmlSet(qint32 type, const QString& path, const ReportSettingsEntry& set, QString* error = nullptr)
{
    QDomDocument doc;
    QDomElement root = doc.createElement(ReportTypeName(type, true));
    root.setAttribute(QStringLiteral("appVersion"), ProgramVersion());
    doc.appendChild(root);
    QDomNode parent = root;
    AddXMLElementIfNotDefault(doc, parent, QStringLiteral("name"), set.Name, QString());
    AddXMLElementIfNotDefault(doc, parent, QStringLiteral("iconRef"), set.IconRef, QString());
    AddXMLElementIfNotDefault(doc, parent, QStringLiteral("legacySettings"), set.LegacySettings, QString());
    // A node belongs to the document that made it, so the set's element is copied into this one
    // with all its children. A null Settings document has no document element, and the file then
    // simply has no "settings" part.
    if (const QDomElement settings = set.Settings.documentElement(); !settings.isNull())
        root.appendChild(doc.importNode(settings, true));
    QSaveFile out(path);
    const QByteArray bytes = doc.toByteArray(1);
    // QSaveFile writes to a temporary file, and the target changes only at commit. A failed open
    // or a short write skips the commit, so an earlier file of the set survives intact.
    const bool ok = out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit();
    if (!ok && error)
        *error = out.errorString();
    return ok;
}

void SayRefused(const QString& message)
{
    platform::Ui().MsgBox(message, platform::vbExclamation, QString());
}

} // namespace

QString ReportTypeName(qint32 Type, bool LowerFirst)
{
    static const char* const names[] = {"AudioReport",  "PlayLogReport", "CopyrightReport",
                                        "ClientReport", "AdvertReport",  "ScheduledLogReport"};
    if (Type < 0 || Type > 5)
        return {};
    QString name = QString::fromLatin1(names[Type]);
    if (LowerFirst)
        name[0] = name[0].toLower();
    return name;
}

// The switch between the two storage forms. Loading, saving, renaming and deleting all ask here,
// so they agree on where a type's sets are.
bool ReportUsesXmlSettings(qint32 Type)
{
    return Type == rtCopyrightReport;
}

QString ReportSettingsRoot()
{
    // The playout system may not be set; the local system's default shared folder then stands in,
    // so that settings have a place even so.
    const auto& system = Globals().gPlayoutSystem;
    const QString shared = system ? system->DataPath(IPlayoutSystem::pdpShared)
                                  : platform::LocalPlayoutSystem::DefaultDataPath(IPlayoutSystem::pdpShared);
    return shared + QStringLiteral("/Settings");
}

QString ReportSettingsFolder(qint32 Type)
{
    const QString name = ReportTypeName(Type);
    if (name.isEmpty())
        return {};
    const QString folder = ReportSettingsRoot() + QLatin1Char('/') + name + QLatin1Char('s');
    // Done on every call, so even loading creates the folder. The result of mkpath is not looked
    // at: a folder that could not be made shows up later as an empty listing or a failed write.
    QDir().mkpath(folder);
    return folder;
}

QString ReportSettingsXmlPath(qint32 Type, const QString& Name)
{
    const QString safe = SafeFileName(Name);
    const QString folder = ReportSettingsFolder(Type);
    if (safe.isEmpty() || folder.isEmpty())
        return {};
    // Names are matched without regard to case, whatever the file system does: a set saved
    // under the name in another case is this set.
    const QString key = SameNameKey(Name);
    for (const QFileInfo& file : QDir(folder).entryInfoList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name)) {
        const QString stored = StoredXmlName(Type, file.filePath());
        // The name stored inside a file decides whose it is; the file's own name counts only when
        // no name can be read from it. A file renamed on disk therefore still belongs to its set.
        if (stored.isEmpty() ? file.completeBaseName().compare(safe, Qt::CaseInsensitive) == 0 : SameNameKey(stored) == key)
            return file.filePath();
    }
    // Names that differ only where a file name cannot are different sets: the later one gets
    // a numbered file instead of overwriting the other.
    for (int n = 1;; ++n) {
        // The first try has no number and the next ones start at 2. If "A/B" already holds
        // "AB.xml", a new set "AB" finds that file taken by another name and gets "AB (2).xml".
        const QString path = folder + QLatin1Char('/') + safe + (n == 1 ? QString() : QStringLiteral(" (%1)").arg(n))
                           + QStringLiteral(".xml");
        if (!QFileInfo::exists(path) || SameNameKey(StoredXmlName(Type, path)) == SameNameKey(Name))
            return path;
    }
}

QString ReportSettingsListPath(qint32 Type)
{
    const QString name = ReportTypeName(Type);
    if (name.isEmpty())
        return {};
    return ReportSettingsRoot() + QLatin1Char('/') + name + QStringLiteral("s.ls3");
}

// Builds the list in memory only; storing it is up to the loaders. An unknown type gives a list
// with no elements, not even the placeholder.
ReportSettingsList ReportSettingsPresets(qint32 Type)
{
    ReportSettingsList list;
    if (ReportTypeName(Type).isEmpty())
        return list;
    list.append(ReportSettingsEntry{});
    const QString cw = QStringLiteral("CW%1={22}%2{22}");
    // Turns pairs of column and width into one text: {0, 795} and {1, 1005} become
    // "CW0={22}795{22} CW1={22}1005{22}". The {22} marks go into the text as they stand.
    auto widths = [&](const QList<QPair<int, int>>& cols) {
        QStringList parts;
        for (const auto& c : cols)
            parts << cw.arg(c.first).arg(c.second);
        return parts.join(QLatin1Char(' '));
    };
    switch (Type) {
    case rtAudioReport:
        list << Entry("Show carts with the wrong length", "hditems", "AudFmtMode=\"0\" LenErr=\"1\"")
             << Entry("Show carts that are not compressed", "hditems", "AudFmtMode=\"1\"")
             << Entry("Show carts with long Extros", "hditems", "AudFmtMode=\"0\" OvSizeExtro=20");
        break;
    case rtPlayLogReport:
        // PlayedRec counts hours here: 168 is 7 x 24 and 720 is 30 x 24, matching the days in the
        // names.
        list << Entry("Show carts played in the last 7 days", "logs", "PlayedRec=\"168\"")
             << Entry("Show carts played in the last 30 days", "logs", "PlayedRec=\"720\"")
             << Entry("Show the most played carts this week", "logs", "PlayedRec=\"168\" Chart=\"1\"");
        break;
    case rtCopyrightReport: {
        const QString p1 = "CSVFormat=\"UKPPL\" PlayedRec=\"24\" ReportSpecific=\""
                         + widths({{0, 795}, {1, 1005}, {2, 795}, {3, 0}, {4, 0}, {5, 0}, {6, 1695}, {7, 0}, {8, 1500},
                                   {9, 1500}, {10, 0}, {11, 1005}, {12, 1200}, {14, 795}, {15, 0}})
                         + "\"";
        const QString p2 = "CSVFormat=\"UKPRS\" PlayedRec=\"24\" Collate=\"1\" Collate=\"1\" ReportSpecific=\""
                         + widths({{0, 795}, {1, 1005}, {2, 795}, {3, 0}, {4, 1695}, {5, 600}, {6, 1500}, {7, 0}, {8, 0},
                                   {9, 1500}, {10, 1005}, {11, 0}, {12, 1005}, {14, 795}, {15, 795}})
                         + "\"";
        const QString p3 = "CSVFormat=\"UKPRS\" PlayedRec=\"24\" ReportSpecific=\""
                         + widths({{0, 795}, {1, 1005}, {2, 795}, {3, 0}, {4, 0}, {5, 0}, {6, 1695}, {7, 345}, {8, 1500},
                                   {9, 1500}, {10, 1500}, {11, 1005}, {12, 1200}, {14, 0}, {15, 795}})
                         + "\"";
        const QString p4 = "CSVFormat=\"IMROComm\" PlayedRec=\"24\" ReportSpecific=\""
                         + widths({{0, 795}, {1, 1005}, {2, 795}, {3, 0}, {4, 1695}, {5, 0}, {6, 1695}, {7, 345},
                                   {8, 1500}, {9, 1500}, {10, 1500}, {11, 1005}, {12, 1200}, {13, 0}, {14, 795}, {15, 795}})
                         + "\"";
        const QString p5 = "CSVFormat=\"IMROMus\" PlayedRec=\"24\" ReportSpecific=\""
                         + widths({{0, 795}, {1, 1005}, {2, 795}, {3, 0}, {4, 0}, {5, 0}, {6, 1695}, {7, 345}, {8, 1500},
                                   {9, 1500}, {10, 1500}, {11, 1005}, {12, 1200}, {13, 0}, {14, 795}, {15, 795}})
                         + "\"";
        list << Entry("General Copyright Report", "clockpanel", QString())
             << Entry("UK PPL Return", "clockpanel", p1) << Entry("UK PRS Commercial Return", "clockpanel", p2)
             << Entry("UK PRS Music Return", "clockpanel", p3) << Entry("IMRO Commercial+Ident Return", "clockpanel", p4)
             << Entry("IMRO Music Return", "clockpanel", p5);
        break;
    }
    case rtClientReport:
        list << Entry("Show All Clients", "heads", QString());
        break;
    case rtAdvertReport:
        list << Entry("Show 'On-Air' Adverts", "pound", "AvailableFixed=\"1\"")
             << Entry("Show Adverts due 'On-Air' soon", "pound", "AvailableFixed=\"2\"")
             << Entry("Show old Adverts", "pound", "AvailableFixed=\"3\"")
             << Entry("Show All Adverts", "pound", "AvailableFixed=\"-1\"");
        break;
    case rtScheduledLogReport:
        list << Entry("Underrunning Hours+Missing Items", "scheduledlog", QString());
        break;
    default:
        break;
    }
    return list;
}

ReportSettingsList LoadXmlReportSettings(qint32 Type)
{
    ReportSettingsList list;
    if (!ReportUsesXmlSettings(Type) || ReportTypeName(Type, true).isEmpty())
        return list;
    // From here on the result has at least the placeholder, even if no file can be read.
    list.append(ReportSettingsEntry{});
    const QString folder = ReportSettingsFolder(Type);
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
    // A folder without XML files is filled from the old list file or the presets. LegacyOnly is
    // passed as true because LoadReportSettingsList would otherwise come straight back here and
    // the two would call each other without end.
    if (files.isEmpty()) {
        const ReportSettingsList legacy = LoadReportSettingsList(Type, true);
        if (legacy.size() <= 1)
            return legacy.isEmpty() ? list : legacy;
        // Once stored, the sets are read back from their files, so this load lists them in
        // the order (and with the files) every later load gives.
        SaveReportSettingsList(Type, legacy);
        // Guards the recursion below: if not one set could be written, the folder is still empty
        // and loading again would repeat this forever. The sets are then returned from memory,
        // with no File.
        if (QDir(folder).entryList({QStringLiteral("*.xml")}, QDir::Files).isEmpty())
            return legacy;
        return LoadXmlReportSettings(Type);
    }
    const QString rootName = ReportTypeName(Type, true);
    for (const QString& file : files) {
        QFile f(folder + QLatin1Char('/') + file);
        // A file that cannot be opened or parsed is left out of the list and stays on disk; the
        // other sets still load.
        if (!f.open(QIODevice::ReadOnly))
            continue;
        QDomDocument doc;
        if (!doc.setContent(&f) || !doc.hasChildNodes())
            continue;
        for (const QDomNode& node : SelectXMLNodes(doc, QLatin1Char('/') + rootName)) {
            const QDomElement root = node.toElement();
            ReportSettingsEntry e;
            e.IconRef = root.firstChildElement(QStringLiteral("iconRef")).text();
            e.Name = root.firstChildElement(QStringLiteral("name")).text();
            e.LegacySettings = root.firstChildElement(QStringLiteral("legacySettings")).text();
            // The file's document goes with this loop: the set keeps a copy of its own.
            e.Settings = OwnSettingsDocument(root.firstChildElement(QStringLiteral("settings")));
            // The bare file name, which rename and delete join to the folder again. It identifies
            // the set better than its place, since the list follows the order of the file names
            // and shifts when sets come or go.
            e.File = file;
            list.append(e);
        }
    }
    return list;
}

ReportSettingsList LoadReportSettingsList(qint32 Type, bool LegacyOnly)
{
    if (!LegacyOnly && ReportUsesXmlSettings(Type))
        return LoadXmlReportSettings(Type);
    const QString path = ReportSettingsListPath(Type);
    if (path.isEmpty())
        return {};
    ReportSettingsList list{ReportSettingsEntry{}};
    const QFileInfo info(path);
    // An empty file counts as no list. Saving a list that holds just the placeholder writes such a
    // file, so the presets return on the next load after the last set is deleted. They are stored
    // silently and handed back even if storing fails.
    if (!info.exists() || info.size() <= 0) {
        ReportSettingsList presets = ReportSettingsPresets(Type);
        SaveReportSettingsList(Type, presets, true);
        return presets;
    }
    // A damaged version companion used to cost the user the whole list; the lines are read
    // whatever it says. Only an old copyright list is passed over (its sets are the presets
    // now), and it stays on disk.
    double version = 0;
    // "3.5.11" gives exactly the limit and is passed over, while "3.5.12" gives 3.005012 and is
    // read. When StoredVersion fails, the test is false and the lines are read.
    if (Type == rtCopyrightReport && StoredVersion(path, version) && version <= static_cast<float>(3.005011))
        return ReportSettingsPresets(Type);

    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        DebugTrace("Report settings list " + path + " cannot be read: " + f.errorString(), dbmNormal);
        return list;
    }
    const QStringList lines = modFiles::DecodeText(f.readAll()).split(QLatin1Char('\n'));
    for (QString line : lines) {
        // Splitting at the line feed alone and dropping a carriage return here reads files with
        // either line ending.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // A line is name|icon|settings, and one with fewer than two bars is skipped, which also
        // covers the empty piece after the last line end. In My set|logs|Chart="1" the bars are at
        // 6 and 11: the name is the first 6 characters, the icon the 4 from 7, the settings the
        // rest from 12. Anything after a third bar is dropped.
        const int first = line.indexOf(QLatin1Char('|'));
        if (first < 0)
            continue;
        const int second = line.indexOf(QLatin1Char('|'), first + 1);
        if (second < 0)
            continue;
        int third = line.indexOf(QLatin1Char('|'), second + 1);
        if (third < 0)
            third = line.size();
        list.append(Entry(line.left(first), line.mid(first + 1, second - first - 1),
                          line.mid(second + 1, third - second - 1)));
    }
    return list;
}

bool SaveReportSettingsList(qint32 Type, const ReportSettingsList& List, bool Silent)
{
    // A list without even the placeholder means "nothing" and must not replace what is stored.
    if (List.isEmpty())
        return false;
    const QString root = ReportSettingsRoot();
    if (!QDir().mkpath(root)) {
        if (!Silent)
            SayRefused("The folder '" + root + "' for saved Report settings cannot be created.");
        return false;
    }
    if (ReportUsesXmlSettings(Type)) {
        bool any = false;
        // The save stands left of the || so that it runs for each set; with "any" first, the loop
        // would stop saving after the first success. The result is true once at least one set was
        // stored. Sets that are in the folder but not in List keep their files.
        for (int i = 1; i < List.size(); ++i)
            any = !SaveReportSettingsAs(Type, List[i].Name, List[i].IconRef, List[i].LegacySettings, List[i].Settings, true)
                       .isEmpty()
               || any;
        return any;
    }
    const QString path = ReportSettingsListPath(Type);
    if (path.isEmpty())
        return false;
    QByteArray bytes;
    // Only these three fields reach the file. The bar separates them, which is why
    // ReportNameProblem refuses it in names.
    for (int i = 1; i < List.size(); ++i)
        bytes += (List[i].Name + QLatin1Char('|') + List[i].IconRef + QLatin1Char('|') + List[i].LegacySettings).toUtf8()
               + "\r\n";
    // The old list stays until the new one is complete.
    QSaveFile out(path);
    bool ok = out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
    const QString why = out.errorString();
    ok = ok && out.commit();
    // The version is noted only once the new list is in place, so a failed save leaves the old
    // list with its old version.
    if (ok)
        ok = platform::IniFile::WriteString(InfPath(path), QStringLiteral("General"), QStringLiteral("AppVersion"),
                                            ProgramVersion());
    if (!ok) {
        DebugTrace("Report settings list " + path + " not saved: " + why, dbmNormal);
        if (!Silent)
            SayRefused("Your Report settings could not be saved to '" + QDir::toNativeSeparators(path) + "' (" + why
                       + ").");
    }
    return ok;
}

// Judges the trimmed name, so blanks alone count as empty and " (x" as starting with a bracket. It
// only returns the message; showing it is up to the caller.
QString ReportNameProblem(const QString& Name, bool RefuseLeadingBracket)
{
    const QString name = Name.trimmed();
    if (name.isEmpty())
        return QStringLiteral("You must enter a name for this report");
    if (name.contains(QLatin1Char('|')))
        return QStringLiteral("You cannot include the '|' character in Report names");
    if (RefuseLeadingBracket && name.startsWith(QLatin1Char('(')))
        return QStringLiteral("You cannot start a Report name with the '(' character");
    return {};
}

QDomDocument OwnSettingsDocument(const QDomElement& Settings)
{
    QDomDocument doc;
    // The deep import copies the element with its children into the new document. For a null
    // element the document stays empty, which WriteXmlSet takes as no settings.
    if (!Settings.isNull())
        doc.appendChild(doc.importNode(Settings, true));
    return doc;
}

QString SaveReportSettingsAs(qint32 Type, const QString& Name, const QString& IconRef, const QString& LegacySettings,
                             const QDomDocument& Settings, bool NoPrompt)
{
    if (ReportTypeName(Type).isEmpty())
        return {};
    QString name = Name.trimmed();
    if (!NoPrompt) {
        // A cancelled box gives no value and ends the save quietly. An empty text is a value and
        // is refused with a message by the name check below.
        const auto answer = platform::Ui().InputBox(QStringLiteral("What name do you want to give these Report Settings?"),
                                                    QStringLiteral("Save Report Settings"), name);
        if (!answer)
            return {};
        name = *answer;
    } else if (name.isEmpty()) {
        return {};
    }
    if (const QString problem = ReportNameProblem(name, true); !problem.isEmpty()) {
        SayRefused(problem);
        return {};
    }
    name = name.trimmed();

    // This branch writes its file itself and returns. It must not go through
    // SaveReportSettingsList, which for these types calls this function for each set.
    if (ReportUsesXmlSettings(Type)) {
        const QString path = ReportSettingsXmlPath(Type, name);
        if (path.isEmpty()) {
            SayRefused(QStringLiteral("That is not a valid name for a Report"));
            return {};
        }
        // An existing path means that the set itself, or a nameless file with its file name, would
        // be overwritten; other sets were already avoided by the numbering in
        // ReportSettingsXmlPath.
        if (!NoPrompt && QFileInfo::exists(path)
            && platform::Ui().MsgBox(kAlreadySaved + name + "'\n\n" + kOverwrite, platform::vbYesNo | platform::vbQuestion,
                                     QString())
                   != platform::vbYes)
            return {};
        ReportSettingsEntry set = Entry(name, IconRef, LegacySettings);
        set.Settings = Settings;
        if (QString why; !WriteXmlSet(Type, path, set, &why)) {
            ReportProblem("saving the Report settings to '" + QDir::toNativeSeparators(path) + "'", why, false);
            return {};
        }
        return name;
    }

    // For a type with nothing stored yet, this load writes the presets first, so the new set joins
    // them instead of standing alone.
    ReportSettingsList list = LoadReportSettingsList(Type, false);
    if (list.isEmpty())
        list.append(ReportSettingsEntry{});
    bool replaced = false;
    for (int i = 1; i < list.size(); ++i) {
        if (SameNameKey(list[i].Name) != SameNameKey(name))
            continue;
        // Yes replaces the set found, No keeps it and adds a second set of the same name at the
        // end, and Cancel stores nothing. Without prompting, the set is replaced.
        const int answer = NoPrompt ? platform::vbYes
                                    : platform::Ui().MsgBox(kAlreadySaved + name + "'\n\n" + kOverwrite,
                                                            platform::vbYesNoCancel | platform::vbQuestion, QString());
        if (answer == platform::vbCancel)
            return {};
        if (answer == platform::vbYes) {
            // The set keeps its place, its icon and the spelling of its name; only the settings
            // change.
            list[i].LegacySettings = LegacySettings;
            list[i].Settings = Settings;
            replaced = true;
        }
        break;
    }
    if (!replaced) {
        ReportSettingsEntry set = Entry(name, IconRef, LegacySettings);
        set.Settings = Settings;
        list.append(set);
    }
    const bool stored = SaveReportSettingsList(Type, list);
    ReportWindowsFN::NotifySettingsSaved();
    return stored ? name : QString();
}

namespace {

// The place of the set a command names: by its file when one is given, else by Index; 0
// when it is not there.
int placeOf(const ReportSettingsList& list, qint32 Index, const QString& File)
{
    if (!File.isEmpty()) {
        for (int i = 1; i < list.size(); ++i)
            if (list[i].File == File)
                return i;
        // A file that is gone does not fall back on Index, which by now may point at a different
        // set.
        return 0;
    }
    // With three sets the list has four elements, and 1 to 3 are valid. Returning 0 for "not
    // there" is free of doubt because element 0 is the placeholder.
    return Index >= 1 && Index < list.size() ? Index : 0;
}

} // namespace

// All checks come before the first write, so a refused name leaves the stored sets as they were.
bool RenameReportSettings(qint32 Type, qint32 Index, const QString& NewName, const QString& File)
{
    ReportSettingsList list = LoadReportSettingsList(Type, false);
    const int at = placeOf(list, Index, File);
    if (at == 0)
        return false;
    if (const QString problem = ReportNameProblem(NewName, true); !problem.isEmpty()) {
        SayRefused(problem);
        return false;
    }
    const QString trimmed = NewName.trimmed();
    for (int i = 1; i < list.size(); ++i) {
        // The set itself is left out of the comparison, so that a change of case or outer blanks
        // alone is allowed.
        if (i != at && SameNameKey(list[i].Name) == SameNameKey(trimmed)) {
            SayRefused(kAlreadySaved + trimmed + "'");
            return false;
        }
    }
    // The name as the user typed it, blanks and all.
    if (!ReportUsesXmlSettings(Type)) {
        list[at].Name = NewName;
        return SaveReportSettingsList(Type, list);
    }
    const QString folder = ReportSettingsFolder(Type);
    // A set returned from memory has no File, so its path is worked out from its old name, before
    // the new one is put in.
    const QString oldPath = list[at].File.isEmpty() ? ReportSettingsXmlPath(Type, list[at].Name)
                                                     : folder + QLatin1Char('/') + list[at].File;
    ReportSettingsEntry set = list[at];
    set.Name = NewName;
    // A name whose file is this set's own file keeps it; another name gets a file of its own.
    QString newPath = ReportSettingsXmlPath(Type, trimmed);
    if (newPath.isEmpty()) {
        SayRefused(QStringLiteral("That is not a valid name for a Report"));
        return false;
    }
    // Catches what the comparison of names cannot: a file without a readable name whose file name
    // matches the new one. It is not overwritten.
    if (QFileInfo(newPath) != QFileInfo(oldPath) && QFileInfo::exists(newPath)) {
        SayRefused(kAlreadySaved + trimmed + "'");
        return false;
    }
    if (!WriteXmlSet(Type, newPath, set)) {
        SayRefused("There was a problem saving the Report settings to '" + QDir::toNativeSeparators(newPath) + "'.");
        return false;
    }
    // The old file goes last, once the new one is complete, so a failed write loses nothing. When
    // both paths are the same file, removing it would delete the set just written.
    if (QFileInfo(oldPath) != QFileInfo(newPath))
        QFile::remove(oldPath);
    return true;
}

// Removes the set without asking; a confirmation has to come before the call.
bool DeleteReportSettings(qint32 Type, qint32 Index, const QString& File)
{
    ReportSettingsList list = LoadReportSettingsList(Type, false);
    const int at = placeOf(list, Index, File);
    if (at == 0)
        return false;
    if (ReportUsesXmlSettings(Type)) {
        const QString path = list[at].File.isEmpty() ? ReportSettingsXmlPath(Type, list[at].Name)
                                                      : ReportSettingsFolder(Type) + QLatin1Char('/') + list[at].File;
        // A file that vanished since the list was loaded is no error to report: nothing changed,
        // so the answer is just false.
        if (path.isEmpty() || !QFileInfo::exists(path))
            return false;
        if (!QFile::remove(path)) {
            SayRefused("The Report settings '" + list[at].Name + "' could not be deleted.");
            return false;
        }
        return true;
    }
    // Index and list share the numbering from 1, so the placeholder stays in front and the
    // remaining sets are written back in their order.
    list.removeAt(at);
    return SaveReportSettingsList(Type, list);
}

} // namespace Report_FN
