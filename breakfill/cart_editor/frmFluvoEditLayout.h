#pragma once

#include "controls/render/Twips.h"

// Where the cart editor window's controls sit, in twips, each inside its panel or tab page.
namespace frmFluvoEditLayout {

constexpr qint32 kInnerWidth = 11400;
constexpr qint32 kInnerHeight = 8400;

// The General page's rows below the titles and the content type move up by this much while
// the descriptions are hidden.
constexpr qint32 kDescriptionRowsBottom = 2340;
constexpr qint32 kDescriptionRowsHeight = 2220;

constexpr Twips::tyPlace kControls[] = {
    // window
    {"toolMain", 0, 0, 11400, 420},
    {"pnlCartNumber", 6000, 45, 2160, 330},
    {"lblLength", 8220, 45, 2100, 330},
    {"toolAudioEditor", 120, 450, 11160, 420},
    {"picNavigation", 10380, 0, 960, 420},
    {"hovNavPrevious", 0, 45, 450, 330},
    {"hovNavNext", 480, 45, 450, 330},
    {"pnlAudioEditorCover", 120, 900, 11160, 1500},
    {"tbsDetails", 120, 2520, 7800, 5760},
    {"pnlPictures", 8040, 2520, 3240, 5760},
    // audio area
    {"fraNoWaveform", 120, 120, 10920, 900},
    {"picTimingButtons", 120, 1080, 6960, 360},
    {"picPlaySections", 7200, 1080, 3120, 360},
    // tab "General"
    {"lblDescriptionDesc1", 120, 165, 1380, 285},
    {"txtDescription1", 1560, 120, 4920, 330},
    {"cmdGoogleDesc1", 6540, 120, 420, 330},
    {"cmdSwapDescriptions1", 7020, 345, 420, 330},
    {"lblDescriptionDesc2", 120, 615, 1380, 285},
    {"txtDescription2", 1560, 570, 4920, 330},
    {"cmdGoogleDesc2", 6540, 570, 420, 330},
    {"cmdSwapDescriptions2", 7020, 795, 420, 330},
    {"lblDescriptionDesc3", 120, 1065, 1380, 285},
    {"txtDescription3", 1560, 1020, 4920, 330},
    {"cmdGoogleDesc3", 6540, 1020, 420, 330},
    {"chkDefaultColours", 1560, 1440, 1200, 330},
    {"cmdChangeBackgroundColour", 2820, 1440, 420, 330},
    {"cmdChangeForegroundColour", 3300, 1440, 420, 330},
    {"lblContentTypeDesc", 120, 1905, 1380, 285},
    {"comboContentType", 1560, 1860, 2400, 330},
    {"lblCategoryDesc", 4080, 1905, 900, 285},
    {"comboCategory", 5040, 1860, 2400, 330},
    {"lblAudioFormat", 120, 2340, 7320, 285},
    {"lblOriginalFileName", 120, 2700, 7320, 285},
    {"chkLoop", 120, 3120, 3000, 330},
    {"lblLoopStartDesc", 120, 3525, 600, 285},
    {"mtxtLoopStart", 780, 3480, 1320, 330},
    {"lblLoopEndDesc", 2220, 3525, 600, 285},
    {"mtxtLoopEnd", 2880, 3480, 1320, 330},
    {"chkMaxLoop", 4320, 3480, 1380, 330},
    {"txtMaxLoop", 5760, 3480, 540, 330},
    {"lblLoopCount", 6360, 3525, 720, 285},
    {"chkLoopJump", 120, 3900, 6000, 330},
    {"chkKillDate", 120, 4380, 4200, 330},
    {"txtKillDate", 4380, 4380, 1920, 330},
    {"lblKillDay", 6360, 4425, 1080, 285},
    // tab "Other"
    {"lblProductTitleDesc", 120, 165, 1560, 285},
    {"txtProductTitle", 1740, 120, 4560, 330},
    {"lblMusicTitleDesc", 120, 555, 1560, 285},
    {"txtMusicTitle", 1740, 510, 4560, 330},
    {"cmdCopyMusicTitle", 6360, 510, 420, 330},
    {"lblPerformerDesc", 120, 945, 1560, 285},
    {"txtPerformer", 1740, 900, 4560, 330},
    {"cmdCopyPerformer", 6360, 900, 420, 330},
    {"lblComposerDesc", 120, 1335, 1560, 285},
    {"txtComposer", 1740, 1290, 4560, 330},
    {"lblPublisherDesc", 120, 1725, 1560, 285},
    {"txtPublisher", 1740, 1680, 4560, 330},
    {"lblRecordLabelDesc", 120, 2115, 1560, 285},
    {"txtRecordLabel", 1740, 2070, 2160, 330},
    {"lblRecordNumberDesc", 3960, 2115, 900, 285},
    {"txtRecordNumber", 4920, 2070, 1380, 330},
    {"lblISRCDesc", 120, 2505, 1560, 285},
    {"txtISRC", 1740, 2460, 2160, 330},
    {"cmdISRCLookup", 3960, 2460, 420, 330},
    {"lblRightsDesc", 120, 2895, 1560, 285},
    {"txtRightsManagementRef", 1740, 2850, 4560, 330},
    {"chkCopyrightCode", 120, 3240, 2100, 330},
    {"listCopyrightCode", 2280, 3240, 2160, 330},
    {"lblURLDesc", 120, 3675, 1560, 285},
    {"txtURL", 1740, 3630, 4560, 330},
    {"lblOnlineStoreRefDesc", 120, 4065, 1560, 285},
    {"txtOnlineStoreRef", 1740, 4020, 4560, 330},
    {"lblWebNotesDesc", 120, 4455, 1560, 285},
    {"txtWebNotes", 1740, 4410, 4560, 330},
    {"lblNotesDesc", 120, 4845, 1560, 285},
    {"txtNotes", 1740, 4800, 4560, 375},
    // pictures panel
    {"lblPictureReferenceDesc", 120, 120, 3000, 285},
    {"imgPicture", 120, 480, 3000, 3000},
    {"lblNoPicture", 120, 1800, 3000, 330},
    {"cmdPreviousPicture", 120, 3600, 660, 375},
    {"cmdNextPicture", 840, 3600, 660, 375},
    {"cmdMovePicUp", 1560, 3600, 720, 375},
    {"cmdMovePicDown", 2340, 3600, 780, 375},
    {"cmdImportPicture", 120, 4080, 1440, 375},
    {"cmdClearPic", 1620, 4080, 1500, 375},
    {"cmdImageSearch", 120, 4560, 3000, 375},
};

} // namespace frmFluvoEditLayout
