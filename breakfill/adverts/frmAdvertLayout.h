#pragma once

#include "controls/render/Twips.h"

// Where the advert window's controls sit, in twips, each inside its page or frame.
namespace frmAdvertLayout {

constexpr qint32 kInnerWidth = 10080;
constexpr qint32 kInnerHeight = 8220;

constexpr Twips::tyPlace kControls[] = {
    // window
    {"tbsGeneral", 120, 90, 9840, 2760},
    {"tbsDetails", 120, 2940, 9840, 4680},
    {"cmdClear", 120, 7740, 420, 375},
    {"cmdDelete", 600, 7740, 420, 375},
    {"cmdDuplicate", 1080, 7740, 420, 375},
    {"cmdOK", 6120, 7740, 1200, 375},
    {"cmdCancel", 7440, 7740, 1200, 375},
    {"cmdApply", 8760, 7740, 1200, 375},
    // page "Advert"
    {"lblIDDesc", 120, 150, 1620, 285},
    {"lblID", 1800, 150, 660, 285},
    {"lblEnteredDesc", 2520, 150, 840, 285},
    {"lblOriginallyAdded", 3360, 150, 2520, 285},
    {"lblLastEditedDesc", 5940, 150, 1080, 285},
    {"lblLastEdited", 7020, 150, 2520, 285},
    {"lblItemTitle", 120, 555, 1620, 285},
    {"txtItemTitle", 1800, 510, 4500, 330},
    {"lblTheirRefDesc", 6420, 555, 900, 285},
    {"txtTheirRef", 7320, 510, 2220, 330},
    {"lblCategory", 120, 945, 1620, 285},
    {"comboCategory", 1800, 900, 2460, 330},
    {"lblContactDesc", 4380, 945, 840, 285},
    {"lblContact", 5220, 945, 3000, 285},
    {"cmdChooseContact", 8280, 900, 405, 330},
    {"cmdOpenContact", 8715, 900, 405, 330},
    {"cmdAddNewContact", 9150, 900, 405, 330},
    {"lblHDRef", 120, 1335, 1620, 285},
    {"txtHDRef1", 1800, 1290, 960, 330},
    {"mskExtro1", 2820, 1290, 1020, 330},
    {"cmdBrowse1", 3900, 1290, 405, 330},
    {"cmdPlayCart1", 4365, 1290, 840, 330},
    {"cmdEditCart1", 5265, 1290, 840, 330},
    {"cmdReReadCartInfo1", 6165, 1290, 1500, 330},
    {"cmdImportAudio1", 7725, 1290, 1500, 330},
    {"chkTailAdvert", 120, 1725, 1620, 285},
    {"txtHDRef2", 1800, 1680, 960, 330},
    {"mskExtro2", 2820, 1680, 1020, 330},
    {"cmdBrowse2", 3900, 1680, 405, 330},
    {"cmdPlayCart2", 4365, 1680, 840, 330},
    {"cmdEditCart2", 5265, 1680, 840, 330},
    // page "Schedule"
    {"grdLog", 120, 120, 9540, 2970},
    {"StatusBar1", 120, 3120, 9540, 330},
    {"pnlOptions", 120, 3480, 9540, 480},
    {"cmdPrintSchedule", 60, 60, 1500, 360},
    {"cmdViewPlayHistory", 1620, 60, 1500, 360},
    {"cmdMoreHistory", 3180, 60, 1500, 360},
    {"cmdPreviousItem", 6180, 60, 1000, 360},
    {"lblListCount", 7240, 90, 1000, 285},
    {"cmdNextItem", 8300, 60, 1000, 360},
    // page "Notes"
    {"fraNotes", 120, 60, 9540, 3900},
    {"txtNotes", 120, 300, 9300, 3480},
    // page "Collisions"
    {"fraOtherCollisions", 120, 60, 9540, 900},
    {"chkContactCollisions", 120, 270, 9300, 285},
    {"chkAdvertCollisions", 120, 570, 9300, 285},
    {"fraCollisions", 120, 1020, 9540, 3120},
    {"grdCollisions", 120, 300, 9300, 2760},
    // page "Plays"
    {"ctlDateRange", 120, 90, 4275, 1095},
    {"lineDateRangeFoot", 120, 1230, 9420, 15},
    {"gridWeek", 120, 1380, 9420, 2490},
};

inline const Twips::tyPlace* Find(const char* name) { return Twips::Find(kControls, name); }

// Week grid columns and rows.
constexpr qint32 kWeekDayColumn = 500;
constexpr qint32 kWeekHourColumn = 280;
constexpr qint32 kWeekRangeColumn = 500;
constexpr qint32 kWeekRow = 300;
// Collision grid.
constexpr qint32 kTickColumn = 500;
constexpr qint32 kCollisionRow = 300;

// Width of the collision grid's name column: room for the scroll bar unless every named
// row fits.
constexpr qint32 CollisionNameWidth(qint32 gridWidth, bool allRowsVisible)
{
    return allRowsVisible ? gridWidth - 90 - 1000 : gridWidth - 90 - 255 - 1000;
}

// Schedule history grid: the 24 hour columns and the date column.
qint32 HistoryHourWidth(qint32 gridWidth);
qint32 HistoryDateWidth(qint32 gridWidth);
// The same for dates that need dateWidth: the hour columns give up what the date column
// lacks, and the date column takes the rest.
qint32 HistoryHourWidth(qint32 gridWidth, qint32 dateWidth);
qint32 HistoryDateWidth(qint32 gridWidth, qint32 dateWidth);

} // namespace frmAdvertLayout
