/*
 * Two tables under the object names that frmSignOnHelper gives its controls: one for the dialog's
 * own children, one for those inside fraDetails.
 */
#pragma once

#include "controls/render/Twips.h"

#include <array>

// Where the automatic log-on window's controls stand, in twips.
namespace frmSignOnHelperLayout {

constexpr qint32 InnerWidth = 6000;
constexpr qint32 InnerHeight = 4560;

// The OK button and chkShowAgain both end at 4455: 4080 + 375 and 4140 + 315.
constexpr std::array<Twips::tyPlace, 6> Window{{
    {"Label1", 120, 120, 5760, 1140},
    {"chkAutomaticLogon", 120, 1380, 3600, 315},
    {"fraDetails", 120, 1740, 5760, 1560},
    {"lblPasswordStore", 120, 3360, 5760, 660},
    {"chkShowAgain", 120, 4140, 3600, 315},
    {"cmdOk", 4665, 4080, 1215, 375},
}};
constexpr std::array<Twips::tyPlace, 6> Details{{
    {"Label2", 120, 255, 1200, 255},
    {"txtUsername", 1380, 210, 4200, 315},
    {"Label3", 120, 675, 1200, 255},
    {"txtPassword", 1380, 630, 4200, 315},
    {"lblDomainDesc", 120, 1095, 1200, 255},
    {"txtDomain", 1380, 1050, 4200, 315},
}};

} // namespace frmSignOnHelperLayout
