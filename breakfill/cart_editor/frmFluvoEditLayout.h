#pragma once

#include "controls/render/Twips.h"

#include <QHash>
#include <QString>

// Where the cart editor window's controls sit, in twips, each inside its own panel, and the
// rules by which every panel re-arranges its children when its size changes.
namespace frmFluvoEditLayout {

// The window's inner size as built, and the size below which it is not laid out again. Any
// narrower and the record button covers the position panel's captions (the transport buttons
// stand fixed up to 8775, the panel 2295 from the strip's right edge) and the audio toolbar
// loses its last buttons: the window goes no narrower than it is built.
constexpr qint32 kInnerWidth = 11475;
constexpr qint32 kInnerHeight = 8580;
constexpr qint32 kMinWidth = kInnerWidth;
constexpr qint32 kMinHeight = 8520;

// Depth of the tab strip along the top of the details, and of the tab column down the right
// of the Other page's two tab controls.
constexpr qint32 kDetailsTabDepth = 360;
constexpr qint32 kSideTabDepth = 360;

// Initial places, each inside its parent panel; the rules below move many of them.
constexpr Twips::tyPlace kControls[] = {
    // window
    {"toolMain", 0, 0, 11475, 420},
    {"pnlCartNumber", 8235, 45, 2160, 330},
    {"picNavigation", 10455, 0, 960, 420},
    {"hovNavPrevious", 0, 45, 450, 330},
    {"hovNavNext", 480, 45, 450, 330},
    {"pnlAudioEditorRunning", 0, 0, 11475, 8580},
    {"pnlAudioEditorRunningDesc", 3330, 3682, 4815, 1215},
    {"tbsDetails", 60, 450, 11355, 7410},
    {"picTransport", 60, 7920, 11355, 660},
    {"pnlPosition", 9060, 0, 2295, 615},
    {"lblPositionDesc", 60, 45, 795, 255},
    {"lblPosition", 855, 45, 1380, 255},
    {"lblLengthDesc", 60, 330, 795, 255},
    {"lblLength", 855, 330, 1380, 255},
    {"hovSeekStart", 0, 0, 1215, 660},
    {"hovRewind", 1260, 0, 1215, 660},
    {"hovPlayPause", 2520, 0, 1215, 660},
    {"hovFastForward", 3780, 0, 1215, 660},
    {"hovSeekEnd", 5040, 0, 1215, 660},
    {"hovStop", 6300, 0, 1215, 660},
    // General page
    {"fraTitles", 0, 0, 6285, 1395},
    {"lblDescriptionDesc1", 0, 60, 1335, 255},
    {"lblDescriptionDesc2", 0, 540, 1335, 255},
    {"lblDescriptionDesc3", 0, 1020, 1335, 255},
    {"txtDescription1", 1380, 0, 4215, 420},
    {"txtDescription2", 1380, 480, 4215, 420},
    {"txtDescription3", 1380, 960, 4215, 405},
    {"cmdSwapDescriptions1", 6030, 180, 255, 495},
    {"cmdSwapDescriptions2", 6030, 720, 255, 495},
    {"cmdGoogleDesc1", 5595, 0, 405, 405},
    {"cmdGoogleDesc2", 5595, 480, 405, 405},
    {"cmdGoogleDesc3", 5595, 960, 405, 405},
    {"pnlCustomColours", 6345, 0, 975, 1395},
    {"chkDefaultColours", 30, 60, 930, 330},
    {"cmdChangeBackgroundColour", 60, 480, 855, 375},
    {"cmdChangeForegroundColour", 60, 930, 855, 375},
    {"fraContentType", 7440, 0, 3795, 1395},
    {"lblContentTypeDesc", 60, 105, 1200, 255},
    {"comboContentType", 1320, 60, 2415, 330},
    {"lblCategoryDesc", 60, 525, 1200, 255},
    {"comboCategory", 1320, 480, 2415, 330},
    {"lblEndTypeDesc", 60, 945, 1200, 255},
    {"imgComboEndType", 1320, 900, 2055, 330},
    {"hovPlayEnding", 3420, 900, 315, 330},
    {"picAudioDisplay", 0, 1455, 11235, 5535},
    // audio area
    {"toolAudioEditor", 0, 0, 11235, 360},
    {"pnlAudioEditorCover", 60, 420, 9795, 3780},
    {"fraNoWaveform", 60, 3075, 9645, 615},
    {"pnlAudioPart", 7560, 0, 2085, 615},
    {"lblAudioPart", 60, 60, 1965, 255},
    {"picAudioView", 0, 15, 7500, 315},
    {"prgPlayProgress", 0, 360, 7500, 255},
    {"picTimingButtons", 0, 4260, 9795, 1215},
    {"hovSetTimingPoint2", 0, 360, 1540, 855},
    {"hovSetTimingPoint3", 1570, 360, 1540, 855},
    {"hovSetTimingPoint4", 3140, 360, 1540, 855},
    {"hovSetTimingPoint5", 4710, 360, 1540, 855},
    {"hovSetTimingPoint6", 6280, 360, 1540, 855},
    {"hovSetTimingPoint7", 7850, 360, 1540, 855},
    {"picPlaySections", 9855, 4260, 1380, 1215},
    {"hovPlayIntro", 0, 0, 1380, 405},
    {"hovPlayHook", 0, 405, 1380, 405},
    {"hovAutoExtro", 0, 810, 1380, 405},
    // Other page
    {"tbsNotes", 60, 60, 11115, 2775},
    {"fraNotes", 120, 120, 7890, 2535},
    {"lblStudioNotesDesc", 60, 0, 3885, 255},
    {"txtNotes", 60, 255, 3885, 1005},
    {"lblWebTextDisplayDesc", 4005, 0, 3885, 255},
    {"txtWebNotes", 4005, 240, 3885, 1005},
    {"lblDABDesc", 60, 1350, 1275, 255},
    {"txtDAB", 1380, 1320, 2505, 315},
    {"lblItemURLDesc", 60, 1770, 1275, 255},
    {"txtURL", 1380, 1740, 2505, 315},
    {"lblOnlineStoreReferenceDesc", 60, 2190, 1275, 255},
    {"txtOnlineStoreRef", 1380, 2160, 2505, 315},
    {"lblCustomFieldDesc1", 4005, 1350, 1455, 255},
    {"lblCustomFieldDesc2", 4005, 1770, 1455, 255},
    {"lblCustomFieldDesc3", 4005, 2190, 1455, 255},
    {"txtCustomField1", 5505, 1320, 2385, 315},
    {"txtCustomField2", 5505, 1740, 2385, 315},
    {"txtCustomField3", 5505, 2160, 2385, 315},
    {"pnlPictures", 8070, 120, 2625, 2475},
    {"imgPicture", 60, 60, 1995, 1965},
    {"lblNoPicture", 60, 900, 1995, 330},
    {"cmdPreviousPicture", 60, 2070, 375, 345},
    {"lblPictureReferenceDesc", 480, 2115, 1095, 255},
    {"cmdNextPicture", 1620, 2070, 435, 345},
    {"cmdImportPicture", 2100, 60, 465, 375},
    {"cmdClearPic", 2100, 480, 465, 375},
    {"cmdMovePicUp", 2100, 900, 465, 375},
    {"cmdMovePicDown", 2100, 1320, 465, 375},
    {"cmdImageSearch", 2100, 1740, 465, 375},
    {"tbsOther", 60, 2880, 11115, 3075},
    {"fraCopyright", 120, 120, 10515, 2835},
    {"picCopyrightMain", 0, 0, 7260, 2895},
    {"lblCopyrightMainDesc", 0, 0, 1950, 255},
    {"lblProductTitleDesc", 0, 345, 1335, 255},
    {"txtProductTitle", 1380, 300, 5505, 315},
    {"cmdCopyProductTitle", 6945, 315, 315, 285},
    {"lblMusicTitleDesc", 0, 705, 1335, 255},
    {"txtMusicTitle", 1380, 660, 5505, 315},
    {"cmdCopyMusicTitle", 6945, 675, 315, 285},
    {"lblPerformerDesc", 0, 1065, 1335, 255},
    {"txtPerformer", 1380, 1020, 5505, 315},
    {"cmdCopyPerformer", 6945, 1035, 315, 285},
    {"lblComposerDesc", 0, 1425, 1335, 255},
    {"txtComposer", 1380, 1380, 5880, 315},
    {"lblPublisherDesc", 0, 1785, 1335, 255},
    {"txtPublisher", 1380, 1740, 5880, 315},
    {"lblRecordLabelDesc", 0, 2145, 1335, 255},
    {"txtRecordLabel", 1380, 2100, 5880, 315},
    {"lblRecordNumberDesc", 0, 2505, 1305, 255},
    {"txtRecordNumber", 1380, 2460, 3660, 315},
    {"lblISRCDesc", 5160, 2505, 465, 255},
    {"txtISRC", 5685, 2460, 1575, 315},
    {"cmdISRCLookup", 7320, 2460, 315, 315},
    {"picCopyrightTiming", 7320, 0, 3195, 2475},
    {"chkCopyrightCode", 60, 300, 1800, 315},
    {"listCopyrightCode", 60, 660, 3075, 315},
    {"lblRightsDesc", 60, 1110, 3075, 255},
    {"txtRightsManagementRef", 60, 1380, 3075, 315},
    // the timing tab
    {"lblPointCommandsDesc", 1380, 120, 2400, 255},
    {"lblPointLinesDesc", 3900, 120, 2000, 255},
    {"lblASDesc", 120, 525, 1200, 255},
    {"comboASCommand", 1380, 480, 2400, 330},
    {"lblISDesc", 120, 915, 1200, 255},
    {"comboISCommand", 1380, 870, 2400, 330},
    {"comboIntroStartHWLine", 3900, 870, 2000, 330},
    {"comboIntroStartHWType", 6000, 870, 1080, 330},
    {"lblIEDesc", 120, 1305, 1200, 255},
    {"comboIECommand", 1380, 1260, 2400, 330},
    {"comboIntroEndHWLine", 3900, 1260, 2000, 330},
    {"comboIntroEndHWType", 6000, 1260, 1080, 330},
    {"lblHSDesc", 120, 1695, 1200, 255},
    {"comboHSCommand", 1380, 1650, 2400, 330},
    {"comboHookStartHWLine", 3900, 1650, 2000, 330},
    {"comboHookStartHWType", 6000, 1650, 1080, 330},
    {"lblHEDesc", 120, 2085, 1200, 255},
    {"comboHECommand", 1380, 2040, 2400, 330},
    {"comboHookEndHWLine", 3900, 2040, 2000, 330},
    {"comboHookEndHWType", 6000, 2040, 1080, 330},
    {"lblEXDesc", 120, 2475, 1200, 255},
    {"comboEXCommand", 1380, 2430, 2400, 330},
    {"comboExtroHWLine", 3900, 2430, 2000, 330},
    {"comboExtroHWType", 6000, 2430, 1080, 330},
    {"lblHardwareASNotavail", 3900, 525, 2000, 255},
    // Over the commands of intro start to extro.
    {"fraCommandCover", 1380, 870, 2400, 1890},
    // the loop and kill-date tab
    {"fraLooping", 120, 60, 6015, 1995},
    {"chkLoop", 120, 300, 3000, 315},
    {"cmdPlayLoop", 4560, 300, 1320, 330},
    {"lblLoopStartDesc", 120, 780, 600, 255},
    {"mtxtLoopStart", 720, 735, 1320, 315},
    {"lblLoopEndDesc", 2160, 780, 600, 255},
    {"mtxtLoopEnd", 2760, 735, 1320, 315},
    {"chkMaxLoop", 120, 1200, 1380, 315},
    {"txtMaxLoop", 1560, 1200, 540, 315},
    {"lblLoopCount", 2160, 1230, 720, 255},
    {"chkLoopJump", 120, 1620, 5775, 315},
    {"fraKillDate", 6240, 60, 4095, 1995},
    {"chkKillDate", 120, 300, 3855, 315},
    {"txtKillDate", 120, 735, 2400, 315},
    {"lblKillDay", 2640, 765, 1335, 255},
    // Below the other tabs' control, within the page at the window's smallest height.
    {"fraOtherAudioInfo", 0, 5955, 5895, 915},
    {"lblAudioFormat", 240, 300, 5475, 215},
    {"lblOriginalFileName", 240, 600, 5475, 215},
};

// Controls of the audio area that the audio editing and playback bring; the rules place
// them by name when they exist, and need their sizes whether or not they do.
constexpr Twips::tyPlace kAudioControls[] = {
    {"ctlEditor", 60, 420, 9795, 3780},
    {"toolAudioPreview", 0, 0, 11235, 360},
    {"krvLeftVol", 9915, 420, 195, 3780},
    {"krvRightVol", 10170, 420, 195, 3780},
    {"picZoomControls", 10425, 420, 750, 3780},
    {"pnlSelection", 8430, 3855, 1395, 315},
    {"hovWaveExportClip", 6030, 3855, 1140, 315},
    {"hoxWaveAddClipToPad", 7230, 3855, 1140, 315},
    {"pnlProgress", 4410, 450, 5415, 315},
    {"lblProgressDesc", 60, 30, 2340, 255},
    {"prgProgress", 2460, 60, 2895, 195},
    {"picEditorCrashProtector", 9210, 585, 15, 3225},
    {"ctlWaveForm", 60, 60, 9645, 3660},
    {"hovScanAudio", 3210, 1492, 3375, 795},
    {"hovRefreshWaveform", 30, 30, 1200, 315},
    {"cmdZoomIn", 0, 0, 750, 620},
    {"cmdZoomOut", 0, 620, 750, 620},
    {"cmdZoomSelectionStart", 0, 1270, 750, 620},
    {"cmdZoomSelection", 0, 1890, 750, 620},
    {"cmdZoomSelectionEnd", 0, 2510, 750, 620},
    {"cmdZoomFull", 0, 3160, 750, 620},
    {"hovSetIntroStart", 0, 360, 1540, 855},
    {"hovSetIntroMid", 1570, 360, 1540, 855},
    {"hovSetIntroEnd", 3140, 360, 1540, 855},
    {"hovSetHookStart", 4710, 360, 1540, 855},
    {"hovSetHookEnd", 6280, 360, 1540, 855},
    {"hovSetExtro", 7850, 360, 1540, 855},
    {"hovKeyboardHelp", 9420, 0, 375, 1215},
    {"mtxtIntroStart", 222, 780, 1095, 315},
    {"mtxtIntroMid", 1792, 780, 1095, 300},
    {"mtxtIntroEnd", 3362, 780, 1095, 300},
    {"mtxtHookStart", 4932, 780, 1095, 315},
    {"mtxtHookEnd", 6502, 780, 1095, 300},
    {"mtxtExtro", 8072, 780, 1095, 300},
};

// A place in twips that may hold a half (a width halved by a rule).
struct tyBox {
    double Left = 0, Top = 0, Width = 0, Height = 0;
    QRect ToPixels() const;
    bool operator==(const tyBox& o) const = default;
};
using tyPlaces = QHash<QString, tyBox>;

// What the rules read besides the places.
struct tyLayoutState {
    bool DisplayDescriptions = true;
    bool DisplayTimings = true;
    bool IntroMidEnabled = true;
    bool InternetLinksShown = true;
    bool ISRCSearchAddress = false;
};

// The panel a control of the audio area belongs in (the rules' places are inside it); empty
// for the window's own controls, which are made in their panels.
QString ExpectedParent(const QString& name);

// Both tables as places by name.
tyPlaces InitialPlaces();
// The initial place of one control, from either table; nullptr when it has none.
const Twips::tyPlace* Find(const char* name);

// The window's frame for its inner size; false (and nothing moved) while the window is below
// its minimum size. A panel whose size changes runs its own rules at once, and so on down.
bool Relayout(tyPlaces& places, qint32 innerWidth, qint32 innerHeight, const tyLayoutState& state);
// The rules of one panel over its current size (the General page, the audio area, and so on);
// a panel without rules does nothing.
void LayoutPanel(tyPlaces& places, const QString& panel, const tyLayoutState& state);

// The timing point slots (2 to 7) and their set buttons and time boxes; the row's own
// buttons, named by the slot, stand where the set buttons go until those are added.
struct tyTimingSlot {
    int Index;
    const char* SetButton;
    const char* TimeBox;
};
constexpr tyTimingSlot kTimingSlots[] = {
    {2, "hovSetIntroStart", "mtxtIntroStart"}, {3, "hovSetIntroMid", "mtxtIntroMid"},
    {4, "hovSetIntroEnd", "mtxtIntroEnd"},     {5, "hovSetHookStart", "mtxtHookStart"},
    {6, "hovSetHookEnd", "mtxtHookEnd"},       {7, "hovSetExtro", "mtxtExtro"},
};

} // namespace frmFluvoEditLayout
