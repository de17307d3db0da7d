/*
 * Holds the places and sizes of the controls as compile-time tables that form a tree. A frame
 * listed in a page's table has a table of its own further down, whose numbers start again from
 * that frame's corner, so moving a frame needs no change to the table inside it, while resizing
 * one does need its contents checked against the new size. Nothing here tests the numbers: an
 * overlap or a child that sticks out of its frame still compiles. Some entries of one table share
 * the same space, so those controls cannot all be seen at once.
 */
#pragma once

#include "controls/render/Twips.h"

#include <array>

// Where the playout settings window's controls stand, in twips. Each table places the
// children of one container (the window, a page, a frame) relative to that container.
namespace frmCorvaneSettingsLayout {

// The tabbed control fills the width with a margin of 120 on each side: 120 + 14460 + 120 = 14700.
// A twip is 1/1440 of an inch, so 120 twips are 8 pixels at 96 dpi.
constexpr qint32 InnerWidth = 14700;
constexpr qint32 InnerHeight = 7200;

// The room a page of the tabbed control leaves for its contents.
constexpr qint32 PageWidth = 14280;
// A frame that fills its page stands at 120, 60 and is 14040 by 5760, which leaves equal margins
// opposite: 14280 - 120 - 14040 = 120 across and 5880 - 60 - 5760 = 60 down. A change to either
// page size has to be carried into those frames.
constexpr qint32 PageHeight = 5880;

// An entry is name, left, top, width and height. The count in the array type must follow the list:
// one entry too many does not compile, one too few leaves a blank entry at the end. The Cancel
// button ends at 13365 + 1215 = 14580, level with the right edge of tbsSettings.
constexpr std::array<Twips::tyPlace, 3> Window{{
    {"tbsSettings", 120, 120, 14460, 6420},
    {"cmdOk", 12030, 6660, 1215, 375},
    {"cmdCancel", 13365, 6660, 1215, 375},
}};

// 1 "General Options"
constexpr std::array<Twips::tyPlace, 1> GeneralPage{{
    {"fraOptions", 120, 60, 14040, 5760},
}};
// The last label is 255 high beside boxes of 315, so it stands 30 lower than they do (5310 against
// 5280) to be centred on the row.
constexpr std::array<Twips::tyPlace, 7> Options{{
    {"ctlGeneralOptions", 120, 300, 13800, 4440},
    {"chkStartupMessage", 120, 4860, 3900, 315},
    {"txtStartupMessage", 4080, 4860, 7680, 315},
    {"comboStartupImage", 11820, 4860, 2100, 315},
    {"chkAllowCommControl", 120, 5280, 3900, 315},
    {"comboCOMMControl", 4080, 5280, 1620, 315},
    {"lblSerialControlNotesDesc", 5820, 5310, 3600, 255},
}};

// 2 "Audiowall"
constexpr std::array<Twips::tyPlace, 4> AudiowallPage{{
    {"fraAudiowallOptions", 120, 60, 14040, 2040},
    {"fraAudiowallOtherSettings", 120, 2220, 14040, 1200},
    {"chkAWShowRecentPlays", 120, 3540, 6000, 315},
    {"fraAWRecentPlays", 120, 3900, 14040, 1260},
}};
// The control keeps 300 free above it and 120 on the other sides: 300 + 1620 + 120 = 2040, the
// height of fraAudiowallOptions.
constexpr std::array<Twips::tyPlace, 1> AudiowallOptions{{
    {"ctlAudiowallOptions", 120, 300, 13800, 1620},
}};
constexpr std::array<Twips::tyPlace, 5> AudiowallOtherSettings{{
    {"lblAWJumpsDesc", 120, 345, 3960, 255},
    {"comboAWJumpButtons", 4200, 300, 2400, 315},
    {"chkAWRefreshInterval", 120, 720, 3960, 315},
    {"txtAWRefreshInterval", 4200, 720, 840, 315},
    {"lblAWRefreshIntervalSecs", 5100, 750, 1200, 255},
}};
// Both rows have the same shape, option, box, unit label, with gaps of 60: 120 + 900 + 60 = 1080
// for the first box and 120 + 5400 + 60 = 5580 for the second.
constexpr std::array<Twips::tyPlace, 6> AWRecentPlays{{
    {"optAWRecentDuration", 120, 240, 900, 315},
    {"mskAWRecentDuration", 1080, 240, 1200, 315},
    {"lblAWRecentDuration", 2340, 270, 1500, 255},
    {"optAWRecentMultiple", 120, 720, 5400, 315},
    {"txtAWRecentMultiple", 5580, 720, 840, 315},
    {"lblAWRecentMultiple", 6480, 750, 1200, 255},
}};

// 3 "Station Database"
constexpr std::array<Twips::tyPlace, 1> StationDatabasePage{{
    {"fraStationDatabaseholder", 120, 60, 14040, 5760},
}};
// The first two frames cover much of the same area, so only one of them can be seen whole at a
// time. The last frame is indented by 240 from the option buttons above it and ends at 5040 + 660
// = 5700, just inside the 5760 of its holder.
constexpr std::array<Twips::tyPlace, 6> StationDatabaseHolder{{
    {"fraNoStationDatabaseOptions", 120, 120, 13800, 5520},
    {"fraStationDatabaseOptions", 0, 0, 14040, 3840},
    {"optStartupOpenStationDBNo", 120, 3960, 6600, 315},
    {"optStartupOpenStationDBAsk", 120, 4320, 6600, 315},
    {"optStartupOpenStationDBSpecified", 120, 4680, 6600, 315},
    {"fraStationDatabase", 360, 5040, 13560, 660},
}};
constexpr std::array<Twips::tyPlace, 1> NoStationDatabaseOptions{{
    {"lblNoStationDBOptionsDesc", 240, 480, 8820, 255},
}};
constexpr std::array<Twips::tyPlace, 1> StationDatabaseOptions{{
    {"ctlStationDBOptions", 120, 300, 13800, 3420},
}};
constexpr std::array<Twips::tyPlace, 3> StationDatabase{{
    {"cmdStationChangeDatabase", 120, 180, 1215, 375},
    {"lblStationDBFileName", 1440, 240, 3000, 255},
    {"lblStationDefaultDatabase", 4500, 240, 8940, 255},
}};

// 4 "NPX-Direct"
constexpr std::array<Twips::tyPlace, 2> NPXPage{{
    {"chkNPXDirect", 120, 60, 14040, 315},
    {"fraNPX", 120, 420, 14040, 5400},
}};
// The input rows are 420 apart (300, 720, 1140, 1560), and the second column starts at 120 + 3600
// + 60 = 3780. A new row means moving the rows below it, and the notes end at 5280 in a frame of
// 5400, so there is little room left.
constexpr std::array<Twips::tyPlace, 10> NPX{{
    {"lblNPXAddressDesc", 120, 330, 3600, 255},
    {"txtNPXAddress", 3780, 300, 3600, 315},
    {"lblNPXPortDesc", 120, 750, 3600, 255},
    {"comboNPXPort", 3780, 720, 1500, 315},
    {"lblNPXNextItemsCountDesc", 120, 1170, 3600, 255},
    {"txtNPXNextItemsCount", 3780, 1140, 840, 315},
    {"lblNPXOptionsDesc", 120, 1590, 3600, 255},
    {"ctlNPXOptions", 3780, 1560, 10140, 2100},
    {"lblNPXNoteDesc", 120, 3780, 13800, 540},
    {"lblNPXNoteDesc2", 120, 4380, 13800, 900},
}};

// 5 "Tabs / 'View' Menu"
constexpr std::array<Twips::tyPlace, 2> ViewMenuPage{{
    {"fraViewMenu", 120, 60, 14040, 3060},
    {"fraTabOrdering", 120, 3240, 14040, 2580},
}};
// The five buttons stand in one column beside the list, 420 apart. The last ends at 2400 + 375 =
// 2775, within the list's own bottom edge at 720 + 2160 = 2880.
constexpr std::array<Twips::tyPlace, 9> ViewMenu{{
    {"lblViewOptionsSourceDesc", 120, 345, 960, 255},
    {"comboViewMenuSource", 1140, 300, 6600, 315},
    {"lblViewsDesc", 120, 780, 960, 255},
    {"lvwViewItems", 1140, 720, 12180, 2160},
    {"cmdAddViewItem", 13440, 720, 480, 375},
    {"cmdEditViewItem", 13440, 1140, 480, 375},
    {"cmdDeleteViewItem", 13440, 1560, 480, 375},
    {"cmdMoveViewItemUp", 13440, 1980, 480, 375},
    {"cmdMoveViewItemDown", 13440, 2400, 480, 375},
}};
// The View items list's Location column; Name takes the list's width less this, the
// borders (90) and the vertical scroll bar (225).
constexpr qint32 ViewLocationColumn = 2850;
// For the list's 12180 this gives 12180 - 90 - 225 - 2850 = 9015. A list narrower than 3165 would
// give a negative width, as nothing limits the result.
constexpr qint32 ViewNameColumn(qint32 listWidth) { return listWidth - 90 - 225 - ViewLocationColumn; }
constexpr std::array<Twips::tyPlace, 5> TabOrdering{{
    {"lblTabsDesc", 120, 345, 960, 255},
    {"listTabs", 1140, 300, 3000, 1800},
    {"cmdMoveTabUp", 4260, 300, 480, 375},
    {"cmdMoveTabDown", 4260, 720, 480, 375},
    {"lblTabsNotesDesc", 4920, 300, 9000, 1800},
}};

// 6 "'On-Air' Control"
constexpr std::array<Twips::tyPlace, 1> OnAirPage{{
    {"fraOnAirHolder", 120, 60, 14040, 5760},
}};
// The first frame is as large as the holder and so covers the same area as the other six entries.
// Those run downwards as option buttons, with the frame for an option right below it and indented
// by 240; a taller frame pushes down whatever follows it.
constexpr std::array<Twips::tyPlace, 7> OnAirHolder{{
    {"fraNoOnAirControlOptions", 0, 0, 14040, 5760},
    {"optNoOnAirControl", 120, 270, 6600, 315},
    {"optSimpleOnAirControl", 120, 600, 6600, 315},
    {"fraOnAirSimple", 360, 930, 13560, 780},
    {"optAdvancedOnAirControl", 120, 1770, 6600, 315},
    {"fraOnAirAdvanced", 360, 2100, 13560, 3120},
    {"optAlwaysOnAir", 120, 5310, 6600, 315},
}};
constexpr std::array<Twips::tyPlace, 1> NoOnAirControlOptions{{
    {"Label1", 240, 480, 8820, 255},
}};
constexpr std::array<Twips::tyPlace, 2> OnAirSimple{{
    {"chkSimpleOnAirLock", 120, 120, 13320, 315},
    {"chkSimpleOnAirTakeAtLogStart1", 120, 420, 13320, 315},
}};
// Headings stand at 120 and the rows under them at 360. Labels are 45 lower than the box beside
// them, as in 495 against 450, and the boxes share the left edge 360 + 3840 + 60 = 4260.
constexpr std::array<Twips::tyPlace, 10> OnAirAdvanced{{
    {"lblOnAirAdvancedNeedsControlDesc", 120, 180, 3960, 255},
    {"lblOnAirAdvancedRequestDesc", 360, 495, 3840, 255},
    {"comboOnAirAdvancedRequest", 4260, 450, 4680, 315},
    {"lblOnAirAdvancedWhenHasControlDesc", 120, 870, 3960, 255},
    {"lblOnAirAdvancedReleaseDesc", 360, 1185, 3840, 255},
    {"comboOnAirAdvancedRelease", 4260, 1140, 4680, 315},
    {"lblOnAirAdvancedReleaseTimeoutDesc", 360, 1575, 3840, 255},
    {"txtOnAirAdvancedReleaseDuration", 4260, 1530, 840, 315},
    {"chkSimpleOnAirTakeAtLogStart2", 120, 1920, 13320, 315},
    {"lblOnAirAdvancedNotes", 120, 2280, 13320, 720},
}};

// 7 "Computers"
constexpr std::array<Twips::tyPlace, 1> ComputersPage{{
    {"ctlComputers", 120, 60, 14040, 5760},
}};

// 8 "Advanced"
constexpr std::array<Twips::tyPlace, 4> AdvancedPage{{
    {"fraGlobalSettings", 120, 60, 14040, 1200},
    {"fraAutomaticLogin", 120, 1320, 14040, 780},
    {"fraAdvancedOther", 120, 2160, 14040, 1200},
    {"fraTimeSyncTab", 120, 3420, 14040, 2400},
}};
// The backup label is 60 lower than its button because the button is taller: 765 + 255 / 2 and 705
// + 375 / 2 both give a middle of 892.5.
constexpr std::array<Twips::tyPlace, 4> GlobalSettings{{
    {"lblDebugModeDesc", 120, 345, 3120, 255},
    {"comboDebugMode", 3300, 300, 5400, 315},
    {"lblBackupSettingsDesc", 120, 765, 3120, 255},
    {"cmdBackupSettings", 3300, 705, 1800, 375},
}};
constexpr std::array<Twips::tyPlace, 2> AutomaticLogin{{
    {"lblSignOnHelper", 120, 345, 7920, 255},
    {"cmdSignOnHelper", 12660, 285, 1215, 375},
}};
constexpr std::array<Twips::tyPlace, 4> AdvancedOther{{
    {"lblProcessPriorityDesc", 120, 345, 3120, 255},
    {"comboProcessPriority", 3300, 300, 3000, 315},
    {"lblConfigProfilesDesc", 120, 765, 3120, 255},
    {"cmdProfileManagement", 3300, 705, 1215, 375},
}};
constexpr std::array<Twips::tyPlace, 3> TimeSyncTab{{
    {"optTimeSync", 120, 180, 6600, 315},
    {"fraTimeSync", 360, 540, 13560, 1320},
    {"optNoTimeSync", 120, 1980, 6600, 315},
}};
constexpr std::array<Twips::tyPlace, 3> TimeSync{{
    {"lblTimeSourceDesc", 120, 300, 1500, 255},
    {"comboTimeSync", 1680, 255, 3600, 315},
    {"fraRadioClockOptions", 120, 660, 13320, 540},
}};
// These numbers count from fraRadioClockOptions, which itself stands at 120 in TimeSync. The port
// label at 1560 therefore lines up with comboTimeSync above it: 120 + 1560 = 1680.
constexpr std::array<Twips::tyPlace, 4> RadioClockOptions{{
    {"lblRadioClockOptionsDesc", 0, 105, 1500, 255},
    {"lblRadioClockPortDesc", 1560, 105, 1320, 255},
    {"comboRadioClockPort", 2940, 60, 1620, 315},
    {"cmdTestRadioClock", 4680, 30, 1215, 375},
}};

// 9 "Intelligent Int."; the generic mixer picture stands where the two logos do.
constexpr std::array<Twips::tyPlace, 3> MixerPage{{
    {"chkCIEnable", 120, 60, 14040, 315},
    {"fraMixerInterface", 120, 420, 14040, 5400},
    {"picMixerInterface", 11820, 660, 2100, 900},
}};
// The two logos share one rectangle, and comboCIConnection and txtCIAddress start at the same
// point, so only one of each pair can be in view. picMixerInterface lies on the page instead of in
// this frame, so its place includes the frame's corner: 120 + 11700 = 11820 and 420 + 240 = 660.
// Move the frame or the logos and that entry has to follow.
constexpr std::array<Twips::tyPlace, 11> MixerInterface{{
    {"lblCITypeDesc", 120, 345, 1500, 255},
    {"comboCIType", 1680, 300, 2400, 315},
    {"picMXALogo", 11700, 240, 2100, 900},
    {"picMXBLogo", 11700, 240, 2100, 900},
    {"lblCIConnectionDetailsCapDesc", 120, 1260, 4200, 255},
    {"lblCIConnectionDesc", 120, 1650, 1500, 255},
    {"comboCIConnection", 1680, 1605, 2400, 315},
    {"txtCIAddress", 1680, 1605, 3000, 315},
    {"lblCIDisplayOptionsCapDesc", 120, 2160, 4200, 255},
    {"lblCIDisplayOptionsDesc", 120, 2550, 1500, 255},
    {"ctlCIOptions", 1680, 2520, 12240, 2700},
}};

} // namespace frmCorvaneSettingsLayout
