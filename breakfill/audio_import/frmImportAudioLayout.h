/*
 * Lays out the import wizard as compile-time tables in twips, one for each page or inner frame,
 * and declares how a list's width is split into columns. An entry holds a control's name, then its
 * left, top, width and height. The files and CD pages build on the same list, tree, search button
 * and progress bar constants, so a change to one of these moves it on both pages. The list and
 * tree heights for the search steps are derived from those constants and follow such a change.
 */
#pragma once

#include "controls/render/Twips.h"

#include <array>

// The import wizard's pages: each frame's controls in twips, and the widths of the list
// columns.
namespace frmImportAudioLayout {

// The pages keep a margin of 120 inside this: the button column ends at 8040 + 1440 = 9480, and
// the lowest controls, such as txtResults, at 1710 + 2970 = 4680.
constexpr qint32 FrameWidth = 9600, FrameHeight = 4800;

// The options repeat every 780 twips, each with its summary 300 lower and indented by 360. The
// array size is written by hand: too small does not compile, too large leaves blank entries at the
// end.
constexpr std::array<Twips::tyPlace, 10> Source{{
    {"optUseDownloadService", 600, 300, 8400, 300},
    {"lblDownloadServiceSummary", 960, 600, 8280, 255},
    {"optImportFiles", 600, 1080, 8400, 300},
    {"lblImportFilesSummary", 960, 1380, 8280, 255},
    {"optRipCD", 600, 1860, 8400, 300},
    {"lblRipCDSummary", 960, 2160, 8280, 255},
    {"optCopyAudiowall", 600, 2640, 8400, 300},
    {"lblCopyAudiowallSummary", 960, 2940, 8280, 255},
    {"optDownloadAudio", 600, 3420, 8400, 300},
    {"lblDownloadSummary", 960, 3720, 8280, 255},
}};

// The list, its buttons, the match search and its tree, shared by the files and CD pages.
constexpr qint32 ListLeft = 120, ListTop = 120, ListWidth = 7800, ListHeight = 2400;
// At TreeWalkHeight the tree ends at 1500 + 720 = 2220, which leaves 60 above SearchProgress at
// 2280.
constexpr qint32 TreeTop = 1500, TreeWalkHeight = 720;
// In the button column, below the save-list button with the column's gap.
constexpr Twips::tyPlace SearchButton{"cmdSearchForMatches", 8040, 2220, 1440, 375};
constexpr Twips::tyPlace SearchProgress{"progScanForMatch", 120, 2280, 7800, 240};

// Where the list ends for each step of the search, and the tree's height.
constexpr qint32 ListHeightAboveButton = SearchButton.Top - ListTop - 30;
// 1500 - 120 - 60 = 1320, so the shortened list ends at 1440, just above the tree.
constexpr qint32 ListHeightAboveTree = TreeTop - ListTop - 60;
// 2220 + 375 - 1500 = 1095: the tree then ends level with the button at 2595 and covers the place
// of SearchProgress. The CD page's next row starts at 2640, so there is little room to grow.
constexpr qint32 TreeHeightToButton = SearchButton.Top + SearchButton.Height - TreeTop;

// These places overlap on purpose of the search steps: at its full ListHeight the list reaches
// 2520, over both treeMatches and SearchProgress, and must be shortened before either can be seen
// beside it.
constexpr std::array<Twips::tyPlace, 21> Files{{
    {"lvwFiles", ListLeft, ListTop, ListWidth, ListHeight},
    {"cmdFilesAddFiles", 8040, 120, 1440, 375},
    {"cmdFilesAddFolder", 8040, 540, 1440, 375},
    {"cmdFileRemove", 8040, 960, 1440, 375},
    {"cmdFilesLoadList", 8040, 1380, 1440, 375},
    {"cmdFilesSaveList", 8040, 1800, 1440, 375},
    {"treeMatches", ListLeft, TreeTop, ListWidth, TreeWalkHeight},
    SearchProgress,
    SearchButton,
    {"cmdFilesSelect", 8040, 2640, 1440, 375},
    {"lblFileTitleHandlingDesc", 120, 3135, 1380, 255},
    {"comboFilesTitleProcessing", 1560, 3090, 3000, 315},
    {"lblFileNameSeparatorsDesc", 4740, 3135, 1140, 255},
    {"comboFileNameSeparator1", 5940, 3090, 840, 315},
    {"lblFileNameSeparatorOrDesc", 6840, 3135, 300, 255},
    {"comboFileNameSeparator2", 7200, 3090, 720, 315},
    {"chkFilesContentType", 120, 3555, 1440, 255},
    {"comboFilesContentType", 1560, 3510, 3000, 315},
    {"chkFilesGenre", 4740, 3555, 1200, 255},
    {"comboFilesCategory", 5940, 3510, 1980, 315},
    {"chkFilesDeleteOriginal", 120, 3990, 4440, 255},
}};
// Shares the row of chkFilesDeleteOriginal, which ends at 120 + 4440 = 4560, so that caption has
// 180 to spare before this one.
constexpr Twips::tyPlace FilesSkip{"chkFileSkipSteps", 4740, 3990, 3300, 255};

constexpr std::array<Twips::tyPlace, 24> CD{{
    {"lvwCDTracks", ListLeft, ListTop, ListWidth, ListHeight},
    {"cmdCDSelectAll", 8040, 120, 1440, 375},
    {"cmdCDDeselectAll", 8040, 540, 1440, 375},
    {"cmdCDQueryCDDB", 8040, 960, 1440, 375},
    {"pnlCDQueryStatus", 8040, 1380, 1440, 315},
    {"imgCD", 8040, 1740, 360, 360},
    {"imgFreeDB", 8460, 1740, 360, 360},
    {"treeMatches", ListLeft, TreeTop, ListWidth, TreeWalkHeight},
    SearchProgress,
    SearchButton,
    {"chkCDArtist", 120, 2685, 1320, 255},
    {"comboCDArtist", 1560, 2640, 2700, 315},
    {"chkCDTitle", 4440, 2685, 1440, 255},
    {"comboCDTitle", 5940, 2640, 1980, 315},
    {"lblCDTitleHandlingDesc", 120, 3105, 1740, 255},
    {"comboCDTitleOrder", 1920, 3060, 1260, 315},
    {"lblCDTitleSeparatorDesc", 3360, 3105, 1140, 255},
    {"comboCdTitleSeparator1", 4560, 3060, 840, 315},
    {"lblSeperatorDescOr", 5460, 3105, 300, 255},
    {"comboCdTitleSeparator2", 5820, 3060, 840, 315},
    {"lblCDContentDesc", 120, 3525, 1380, 255},
    {"comboCDContentType", 1560, 3480, 2700, 315},
    {"lblCDGenreDesc", 4440, 3525, 1440, 255},
    {"comboCDCategory", 5940, 3480, 1980, 315},
}};
constexpr Twips::tyPlace CDSkip{"chkCDSkipSteps", 120, 3960, 4000, 255};

// The last two entries are small offsets that fit within fraCZOptions (120 + 8880 of its 9120
// width). Measured from the page they would land on the first options.
constexpr std::array<Twips::tyPlace, 15> Carts{{
    {"optAssignHDRefs", 240, 120, 8400, 255},
    {"lblHDRefStartDesc", 600, 480, 1800, 255},
    {"txtInitialHDRef", 2460, 450, 1200, 315},
    {"cmdSelectHDRef", 3780, 420, 900, 375},
    {"optReadHDRefs", 240, 900, 8400, 255},
    {"optUseCutIDs", 240, 1260, 8400, 255},
    {"lblHDRefOptionsDesc", 240, 1740, 1500, 255},
    {"chkHDRefOffset", 240, 2040, 8400, 255},
    {"lblHDOffsetDesc", 600, 2430, 2400, 255},
    {"txtHDOffset", 3060, 2400, 1200, 315},
    {"lblHDOffsetExampleDesc", 4380, 2430, 5100, 255},
    {"chkOverwriteHDItems", 240, 2880, 8400, 255},
    {"fraCZOptions", 240, 3300, 9120, 1380},
    {"lblCZOptionsDesc", 120, 60, 3000, 255},
    {"chkCZImport", 120, 360, 8880, 255},
}};

constexpr std::array<Twips::tyPlace, 7> Format{{
    {"optAudioFormatDefault", 240, 120, 8400, 255},
    {"lblAudioFormatDefaultDesc", 600, 390, 8760, 255},
    {"optAudioFormatConvert", 240, 720, 8400, 255},
    {"fraAudioFormatConvert", 600, 990, 8760, 375},
    {"optAudioFormatLeave", 240, 1440, 8400, 255},
    {"lblAudioFormatLeaveDesc", 600, 1710, 8760, 255},
    {"fraFilesOtherAudioOptions", 240, 2040, 9120, 2640},
}};
// Fills fraAudioFormatConvert exactly: 7740 + 1020 = 8760 wide and 375 high, so the frame and
// these two must change together.
constexpr std::array<Twips::tyPlace, 2> FormatConvert{{
    {"lblAudioFormatConvert", 0, 60, 7620, 255},
    {"cmdAudioFormatConvert", 7740, 0, 1020, 375},
}};
// chkFileAutoTop and chkCDAutoTop have the same place, so only one of them can be shown at a time.
constexpr std::array<Twips::tyPlace, 6> OtherOptions{{
    {"chkAutoExtro", 120, 270, 8880, 255},
    {"chkFileAutoCrop", 120, 570, 8880, 255},
    {"chkFileAutoTop", 120, 870, 8880, 255},
    {"chkCDAutoTop", 120, 870, 8880, 255},
    {"chkNormalise", 120, 1170, 8880, 255},
    {"fraNormalise", 360, 1470, 8640, 1080},
}};
constexpr std::array<Twips::tyPlace, 4> Normalise{{
    {"comboNormalisationMode", 0, 0, 3000, 315},
    {"lblNormaliseDesc", 0, 450, 3000, 255},
    {"txtNormalise", 3060, 420, 720, 315},
    {"cmdNormaliseDefault", 3900, 390, 1800, 375},
}};

constexpr std::array<Twips::tyPlace, 2> Summary{{
    {"lvwSummary", 120, 120, 9360, 3600},
    {"lblSummaryNotes", 120, 3840, 9360, 840},
}};

constexpr std::array<Twips::tyPlace, 8> Importing{{
    {"lblCurrentStatusDesc", 120, 150, 1600, 255},
    {"lblCurrentStatus", 1800, 150, 7680, 255},
    {"lblCurrentProgressDesc", 120, 555, 1600, 255},
    {"prgCurrent", 1800, 510, 7680, 300},
    {"lblOverallProgressDesc", 120, 975, 1600, 255},
    {"prgOverall", 1800, 930, 7680, 300},
    {"lblResultsDesc", 120, 1410, 1600, 255},
    {"txtResults", 120, 1710, 9360, 2970},
}};

// The lists' columns in twips, in their order (the RAW or SOURCE column first). The shared
// width w goes to Title, Artist, Content and, when categories are used, Category.
enum ListKind { CDTracks, FilesList, SummaryList };
// The hidden "Cut ID" column of the file list opens to this once a row has a cut ID.
constexpr qint32 CutIDShownWidth = 700;
// For a file list 7800 wide without categories, w is (7800 - 285 - 1700 - 900 - 330) / 3, rounded
// to 1528; with categories the same 4585 is divided by 4, giving 1146. Columns that are not in use
// get 0 but keep their index. The list must be wider than its fixed parts, 3215 here, or w is not
// positive.
std::array<qint32, 10> ColumnWidths(ListKind kind, qint32 listWidth, bool useCategories);

} // namespace frmImportAudioLayout
