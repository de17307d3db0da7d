/*
 * Builds the nodes of the two trees and carries out what is done to the saved reports behind them.
 * BuildNodes walks a fixed table of rows and puts the sets read from the store in the marked
 * places. The key it gives a node is the link to everything else: ActionOf turns it into an
 * action, PartOf turns that into a window, and ReportTargetOf turns it back into a report type and
 * number. Renaming and deleting check such a target against a freshly loaded list before they
 * change anything. The store is shared by all of these functions and has to be set before saved
 * reports can appear.
 */
#include "breakfill/shell/MainTreesFN.h"

namespace MainTreesFN {

namespace {

using MainWindowParts::enPart;

// A fixed node, or (SavedType >= 0) the place where the saved settings of a type go, with
// the picture of a saved set whose own picture is unknown.
struct tyNodeRow {
    int Level;
    const char* Key;
    const char* Text;
    const char* Image;
    const char* ExpandedImage;
    bool Expanded;
    bool Selected;
    // The report type whose sets go here, or -1 for a fixed node. Zero cannot stand for "none"
    // because it is rtAudioReport.
    int SavedType;
};

// Row order decides the parents, so moving a row can put it under another heading. The key text
// matters too: a report key ending in "new" adds a report, while the bare key runs a custom one.
// One row per table is marked as selected.
constexpr tyNodeRow kAdvertRows[] = {
    {0, "", "Advert Options:", "closed", "open", false, false, -1},
    {1, "", "Advert Options", "pound", "", true, false, -1},
    {2, "ADVERTnew", "Add a new Advert", "poundnew", "", false, true, -1},
    {2, "ADVERTREPORT", "(Run a custom Advert Report)", "pound", "", false, false, -1},
    {2, "ADVERTREPORT", "", "pound", "", false, false, rtAdvertReport},
    {2, "ADVERTREPORTnew", "(Add a new Advert Report)", "new", "", false, false, -1},
    {1, "", "Scheduling Options", "clock", "", true, false, -1},
    {2, "SCHEDULEADVERTS", "Schedule Adverts", "clock", "", false, false, -1},
    {1, "", "Advert Reports", "closed", "open", true, false, -1},
    {2, "DISPLAYBREAKS", "Display number of Breaks in Log", "logs", "", false, false, -1},
    {2, "DISPLAYADVERTS", "Display number of Adverts in Log", "logs", "", false, false, -1},
    {2, "DISPLAYADVERTSPERHOUR", "Display number of Adverts per hour", "logs", "", false, false, -1},
};

// The rows with an empty Text are the places for saved sets, between the entry that runs a custom
// report and the one that adds a new report. Headings have an empty key and so open nothing.
constexpr tyNodeRow kAudioRows[] = {
    {0, "", "Audio Options:", "closed", "open", false, false, -1},
    {1, "", "Import Audio using Wizard", "closed", "open", true, false, -1},
    {2, "IMPORTCD", "Rip tracks from CD", "cd", "", false, true, -1},
    {2, "IMPORTFILES", "Import Audio files", "importfile", "", false, false, -1},
    {1, "", "Audio Reports", "closed", "open", true, false, -1},
    {2, "AUDIOREPORT", "(Run a custom Report)", "hditems", "", false, false, -1},
    {2, "AUDIOREPORT", "", "hditems", "", false, false, rtAudioReport},
    {2, "AUDIOREPORTnew", "(Add a new Report)", "new", "", false, false, -1},
    {1, "", "Audio Play Logs Reports", "closed", "open", true, false, -1},
    {2, "PLAYLOGREPORT", "(Run a custom Report)", "logs", "", false, false, -1},
    {2, "PLAYLOGREPORT", "", "logs", "", false, false, rtPlayLogReport},
    {2, "PLAYLOGREPORTnew", "(Add a new Report)", "new", "", false, false, -1},
    {1, "", "Copyright Reports", "closed", "open", true, false, -1},
    {2, "COPYRIGHT", "(Run a custom Report)", "clockpanel", "", false, false, -1},
    {2, "COPYRIGHT", "", "clockpanel", "", false, false, rtCopyrightReport},
    {2, "COPYRIGHTnew", "(Add a new Report)", "new", "", false, false, -1},
    {1, "", "Scheduled Log Reports", "closed", "open", true, false, -1},
    {2, "SCHEDULEDLOG", "(Run a custom Report)", "scheduledlog", "", false, false, -1},
    {2, "SCHEDULEDLOG", "", "scheduledlog", "", false, false, rtScheduledLogReport},
    {2, "SCHEDULEDLOGnew", "(Add a new Report)", "scheduledlog", "", false, false, -1},
};

// Created at the first call, so the store can be set or read at any time without depending on the
// order in which static objects are built. Its functions are empty until SetReportSettingsStore
// fills them.
tyReportSettingsStore& store()
{
    static tyReportSettingsStore s;
    return s;
}

bool startsWith(const QString& key, const char* prefix)
{
    return key.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
}

bool endsWithNew(const QString& key)
{
    return key.right(3).compare("new", Qt::CaseInsensitive) == 0;
}

// The number formed by the digits at the start of a text (0 when there are none).
int leadingNumber(const QString& text)
{
    qint64 n = 0;
    for (const QChar c : text) {
        if (!c.isDigit())
            break;
        n = n * 10 + c.digitValue();
        // The check comes after each digit, while n still fits in 64 bits: it is at most ten times
        // the limit plus 9. A number too large therefore counts as no number instead of
        // overflowing the int returned.
        if (n > 1000000000)
            return 0;
    }
    return int(n);
}

bool knownImage(const QString& key)
{
    for (const char* k : kImageKeys)
        if (key == QLatin1String(k))
            return true;
    return false;
}

} // namespace

// knownImage accepts a saved set's picture only if it is listed here. A key added here also needs
// a branch in MainPictures::TreeIcon, or its node gets an empty icon.
const char* const kImageKeys[22] = {"closed",     "clock",      "clockpanel", "logs",        "closedlocl", "hditems",
                                    "openimport", "openlock",   "open",       "openexport",  "cd",         "importaudio",
                                    "importfile", "new",        "scheduledlog", "heads",     "headnew",    "speaker",
                                    "pound",      "poundnew",   "poundwhite", "ear"};

// Replaces the whole store: a function missing from the new one is gone, even if the previous
// store had it.
void SetReportSettingsStore(tyReportSettingsStore s)
{
    store() = std::move(s);
}

// Without a Load function the list is empty, so BuildNodes adds no saved sets and CheckTarget
// answers rcNothing.
ReportSettingsList LoadReportSettingsList(int type)
{
    return store().Load ? store().Load(type) : ReportSettingsList{};
}

bool SaveReportSettingsList(int type, const ReportSettingsList& list)
{
    return store().Save ? store().Save(type, list) : false;
}

std::vector<tyTreeNode> BuildNodes(enTree tree)
{
    std::vector<tyTreeNode> nodes;
    auto add = [&](const tyTreeNode& n) {
        nodes.push_back(n);
        // Overrides the Enabled value passed in. The key leads to an action, the action to a
        // window, and the node is enabled if that window is available; a heading without a key
        // stays enabled.
        nodes.back().Enabled = n.Key.isEmpty() || MainWindowParts::Available(PartOf(ActionOf(tree, n.Key).Action));
    };
    const auto addRows = [&](const tyNodeRow* rows, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            const tyNodeRow& r = rows[i];
            if (r.SavedType < 0) {
                add({r.Level, r.Key, r.Text, r.Image, r.ExpandedImage, r.Expanded, r.Selected, {}, true, {}});
                continue;
            }
            const ReportSettingsList list = LoadReportSettingsList(r.SavedType);
            for (int n = 1; n <= list.size(); ++n) {
                const tyReportSettings& s = list.at(n - 1);
                // Every saved set is shown: one whose picture is unknown gets its kind's.
                const QString image = knownImage(s.IconRef) ? s.IconRef : QString::fromLatin1(r.Image);
                const QString tag = (r.SavedType == rtCopyrightReport && !s.SettingsNode.isEmpty()) ? s.SettingsNode
                                                                                                   : s.LegacySettings;
                add({r.Level, QString(r.Key) + QString::number(n), s.Name, image, {}, false, false, tag, true,
                     s.Identity});
            }
        }
    };
    if (tree == tAdverts)
        addRows(kAdvertRows, std::size(kAdvertRows));
    else
        addRows(kAudioRows, std::size(kAudioRows));
    return nodes;
}

// Fixed entries are compared as a whole, while report keys are matched by their beginning, because
// saved sets carry a number after it. Letter case is ignored throughout.
tyNodeAction ActionOf(enTree tree, const QString& key)
{
    if (key.isEmpty())
        return {};
    if (tree == tAdverts) {
        if (key.compare("ADVERTnew", Qt::CaseInsensitive) == 0)
            return {naNewAdvert};
        if (startsWith(key, "ADVERTREPORT"))
            return {endsWithNew(key) ? naNewAdvertReport : naAdvertReport};
        if (key.compare("SCHEDULEADVERTS", Qt::CaseInsensitive) == 0)
            return {naScheduleAdverts};
        if (key.compare("DISPLAYBREAKS", Qt::CaseInsensitive) == 0)
            return {naDisplayBreaks};
        // Has to be a whole comparison: "DISPLAYADVERTSPERHOUR" begins with the same text and
        // would otherwise end up here.
        if (key.compare("DISPLAYADVERTS", Qt::CaseInsensitive) == 0)
            return {naDisplayAdverts};
        if (key.compare("DISPLAYADVERTSPERHOUR", Qt::CaseInsensitive) == 0)
            return {naDisplayAdvertsPerHour};
        return {};
    }
    if (startsWith(key, "IMPORT")) {
        // Skips the six letters of "IMPORT": "IMPORTCD" leaves "CD" and gives source 1,
        // "IMPORTFILES" gives 2. Another ending still opens the import, with source 0.
        const QString source = key.mid(6).toUpper();
        return {naImport, source == "CD" ? 1 : source == "FILES" ? 2 : 0};
    }
    if (startsWith(key, "PLAYLOGREPORT"))
        return {endsWithNew(key) ? naNewPlayLogReport : naPlayLogReport};
    if (startsWith(key, "AUDIOREPORT"))
        return {endsWithNew(key) ? naNewAudioReport : naAudioReport};
    if (startsWith(key, "COPYRIGHT"))
        return {endsWithNew(key) ? naNewCopyrightReport : naCopyrightReport};
    if (startsWith(key, "SCHEDULEDLOG"))
        return {endsWithNew(key) ? naNewScheduledLogReport : naScheduledLogReport};
    return {};
}

MainWindowParts::enPart PartOf(enNodeAction action)
{
    using namespace MainWindowParts;
    // Actions that share a window are enabled and disabled together in the tree. There is no
    // default case, so a compiler can warn when a new action is not handled; the return after the
    // switch covers values outside the list.
    switch (action) {
    case naNone: return mpNone;
    case naNewAdvert: return mpAdvertWindows;
    case naAdvertReport:
    case naNewAdvertReport: return mpAdvertsReport;
    case naScheduleAdverts: return mpSchedule;
    case naDisplayBreaks:
    case naDisplayAdverts:
    case naDisplayAdvertsPerHour: return mpBreakFinder;
    case naImport: return mpImportWizard;
    case naPlayLogReport:
    case naNewPlayLogReport: return mpPlayLogsReport;
    case naAudioReport:
    case naNewAudioReport: return mpAudioReport;
    case naCopyrightReport:
    case naNewCopyrightReport: return mpCopyrightReport;
    case naScheduledLogReport:
    case naNewScheduledLogReport: return mpScheduledLogReport;
    }
    return mpNone;
}

bool OpenEnabled(bool hasParent, const QString& key, bool nodeEnabled)
{
    // The key has to be tested as well, since BuildNodes leaves headings enabled although they
    // open nothing.
    return hasParent && !key.isEmpty() && nodeEnabled;
}

// Identity is left empty here, so the target goes by its number unless the caller adds the node's
// identity.
tyReportTarget ReportTargetOf(enTree tree, const QString& key)
{
    struct Branch {
        const char* Prefix;
        int Type;
    };
    static constexpr Branch kAdvertBranches[] = {{"ADVERTREPORT", rtAdvertReport}};
    static constexpr Branch kAudioBranches[] = {{"PLAYLOGREPORT", rtPlayLogReport},
                                                {"AUDIOREPORT", rtAudioReport},
                                                {"COPYRIGHT", rtCopyrightReport},
                                                {"SCHEDULEDLOG", rtScheduledLogReport}};
    if (key.isEmpty() || (tree == tAudio && startsWith(key, "IMPORT")))
        return {};
    const auto find = [&](const Branch* begin, const Branch* end) -> tyReportTarget {
        for (const Branch* b = begin; b != end; ++b)
            if (startsWith(key, b->Prefix))
                return {b->Type, leadingNumber(key.mid(int(qstrlen(b->Prefix)))), {}};
        return {};
    };
    return tree == tAdverts ? find(std::begin(kAdvertBranches), std::end(kAdvertBranches))
                            : find(std::begin(kAudioBranches), std::end(kAudioBranches));
}

QString RenameRefusal(const QString& name)
{
    // The first rule broken supplies the text. Trimming serves the test for blanks only; the name
    // itself is not changed.
    if (name.contains('|'))
        return "You cannot include the | character in Report names";
    if (name.trimmed().isEmpty())
        return "You must enter a name for this report";
    // Fixed entries such as "(Add a new Report)" begin this way, so saved names stay distinct from
    // them.
    if (name.startsWith('('))
        return "You cannot start a Report name with the '(' character";
    return {};
}

namespace {

// The place (from 1) of the target in the list: by its identity when it has one; 0 when it
// is not there.
int placeOf(const tyReportTarget& target, const ReportSettingsList& list)
{
    // An identity that is not found does not fall back on the number, since another set may have
    // moved into that place.
    if (!target.Identity.isEmpty()) {
        for (int i = 0; i < list.size(); ++i)
            if (list.at(i).Identity == target.Identity)
                return i + 1;
        return 0;
    }
    // Number 3 in a list of two gives 0. Numbers below 1 are not caught here; CheckTarget refuses
    // them first.
    return target.Number <= list.size() ? target.Number : 0;
}

} // namespace

enReportChange CheckTarget(const tyReportTarget& target)
{
    // A number is required even when the target has an identity.
    if (target.Type < 0 || target.Number <= 0)
        return rcNothing;
    const ReportSettingsList list = LoadReportSettingsList(target.Type);
    // An empty list means there is nothing to act on, which is told apart from a list that no
    // longer holds this set.
    if (list.isEmpty())
        return rcNothing;
    return placeOf(target, list) == 0 ? rcOutOfDate : rcStored;
}

enReportChange RenameSavedReport(const tyReportTarget& target, const QString& name)
{
    const enReportChange check = CheckTarget(target);
    if (check != rcStored)
        return check;
    // The result does not say why the name was refused; the caller gets that text from
    // RenameRefusal.
    if (!RenameRefusal(name).isEmpty())
        return rcNothing;
    ReportSettingsList list = LoadReportSettingsList(target.Type);
    // The place is worked out again on the copy that is changed below, and at - 1 counts on the
    // set being found there as it was in CheckTarget.
    const int at = placeOf(target, list);
    // A store with its own Rename does the whole job, and the list is not saved from here.
    if (store().Rename)
        return store().Rename(target.Type, at, target.Identity, name) ? rcStored : rcFailed;
    list[at - 1].Name = name;
    return SaveReportSettingsList(target.Type, list) ? rcStored : rcFailed;
}

enReportChange DeleteSavedReport(const tyReportTarget& target)
{
    const enReportChange check = CheckTarget(target);
    if (check != rcStored)
        return check;
    ReportSettingsList list = LoadReportSettingsList(target.Type);
    const int at = placeOf(target, list);
    // As with renaming, the store's own Delete takes the place of saving the shortened list.
    if (store().Delete)
        return store().Delete(target.Type, at, target.Identity) ? rcStored : rcFailed;
    // Later sets move up, so node keys built earlier no longer fit. After deleting set 2 of 3, a
    // target without identity and with number 2 means the former third set, and number 3 is out of
    // date until BuildNodes runs again.
    list.removeAt(at - 1);
    return SaveReportSettingsList(target.Type, list) ? rcStored : rcFailed;
}

QString DeleteQuestion(const QString& name)
{
    return "Are you sure you want to delete this Report ('" + name + "')?";
}

} // namespace MainTreesFN
