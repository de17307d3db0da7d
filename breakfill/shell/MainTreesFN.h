#pragma once

#include "breakfill/shell/MainWindowParts.h"

#include <QList>
#include <QString>
#include <functional>
#include <vector>

// The main window's adverts and audio trees without the window: the nodes a build adds,
// what a node opens, and the saved report settings behind the report nodes.
namespace MainTreesFN {

enum enReportType : int {
    rtAudioReport = 0,
    rtPlayLogReport = 1,
    rtCopyrightReport = 2,
    rtClientReport = 3,
    rtAdvertReport = 4,
    rtScheduledLogReport = 5
};

// One saved set of report settings.
struct tyReportSettings {
    QString Name;
    QString LegacySettings;
    QString SettingsNode; // the copyright type's XML settings; empty when there are none
    QString IconRef;
    // What the store knows the set by beside its place (the copyright sets' files); empty
    // when its place is all.
    QString Identity;
};
using ReportSettingsList = QList<tyReportSettings>; // position n of the list is index n - 1

// Where saved report settings are read and stored. Until the reports keep their settings
// every list is empty and storing fails.
struct tyReportSettingsStore {
    std::function<ReportSettingsList(int type)> Load;
    std::function<bool(int type, const ReportSettingsList& list)> Save;
    // Where the store keeps more than the list (a set's own file), renaming and deleting
    // entry n (or the set of that identity) go through these when they are given.
    std::function<bool(int type, int number, const QString& identity, const QString& name)> Rename;
    std::function<bool(int type, int number, const QString& identity)> Delete;
};
void SetReportSettingsStore(tyReportSettingsStore store);
ReportSettingsList LoadReportSettingsList(int type);
bool SaveReportSettingsList(int type, const ReportSettingsList& list);

enum enTree { tAdverts, tAudio };

// One node as a build adds it, in order; Level 0 is the root, each node is the last child
// of the nearest earlier node one level up.
struct tyTreeNode {
    int Level = 0;
    QString Key;
    QString Text;
    QString Image;
    QString ExpandedImage;
    bool Expanded = false;
    bool Selected = false; // selected when the build ends
    QString Tag;
    bool Enabled = true;  // false while the window the node opens is not built
    QString Identity;     // a saved set's identity in the store (tyReportSettings)
};

// Every node of a tree, with the saved settings read now.
std::vector<tyTreeNode> BuildNodes(enTree tree);

// The image keys of the trees' pictures, in order.
extern const char* const kImageKeys[22];

enum enNodeAction {
    naNone,
    naNewAdvert,
    naAdvertReport,
    naNewAdvertReport,
    naScheduleAdverts,
    naDisplayBreaks,
    naDisplayAdverts,
    naDisplayAdvertsPerHour,
    naImport,
    naPlayLogReport,
    naNewPlayLogReport,
    naAudioReport,
    naNewAudioReport,
    naCopyrightReport,
    naNewCopyrightReport,
    naScheduledLogReport,
    naNewScheduledLogReport
};

struct tyNodeAction {
    enNodeAction Action = naNone;
    int ImportSource = 0; // 1 CD, 2 files, 0 neither
};

// What a double-click (or "Open >") on a node with this key does; a node without parent or
// key does nothing.
tyNodeAction ActionOf(enTree tree, const QString& key);
// The window an action opens.
MainWindowParts::enPart PartOf(enNodeAction action);
// "Open >" follows the clicked node: a node with a parent and a key that can open.
bool OpenEnabled(bool hasParent, const QString& key, bool nodeEnabled);

// The saved report a right-click acts on: its type and position, or Number 0 for none; a
// set with an identity is found by it wherever it stands now.
struct tyReportTarget {
    int Type = -1;
    int Number = 0;
    QString Identity;
};
tyReportTarget ReportTargetOf(enTree tree, const QString& key);

// The refusal of a new report name, or empty when it can be stored.
QString RenameRefusal(const QString& name);

enum enReportChange { rcStored, rcOutOfDate, rcNothing, rcFailed };
// Entry n of the stored list takes the name as typed.
enReportChange RenameSavedReport(const tyReportTarget& target, const QString& name);
// Entry n leaves the stored list; the ones after it move up.
enReportChange DeleteSavedReport(const tyReportTarget& target);
// Whether the stored list still holds entry n, or the set of the identity (a larger n, or an
// identity no longer stored, means the tree is out of date).
enReportChange CheckTarget(const tyReportTarget& target);

constexpr const char* RenamePrompt = "What to do you want to call this Report?";
constexpr const char* RenameTitle = "Rename Report";
QString DeleteQuestion(const QString& name);

} // namespace MainTreesFN
