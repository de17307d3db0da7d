#pragma once

// Placement of the contact window's controls, in twips.
namespace frmContactLayout {

struct Rect {
    int left = 0, top = 0, width = 0, height = 0;
};

constexpr int ButtonWidth = 1215;
// The smallest the window goes: its toolbar, a few fields of the page and its buttons.
constexpr int MinimumWidth = 6000;
constexpr int MinimumHeight = 4200;
constexpr int ButtonHeight = 375;
constexpr int ContactTopBelowGroove = 90;
// The adverts page's filter box inside its frame, and its height.
constexpr int FilterLeft = 180;
constexpr int FilterTop = 300;
constexpr int FilterHeight = 315;

struct Layout {
    Rect lineLight, lineDark, cmdOK, cmdCancel, ctlContact;
};

// Where the controls go for an inner size, the toolbar's bottom edge given.
constexpr Layout ComputeLayout(int innerWidth, int innerHeight, int toolbarBottom)
{
    Layout l;
    l.lineLight = {0, toolbarBottom + 15, innerWidth, 15};
    l.lineDark = {0, toolbarBottom + 30, innerWidth, 15};
    l.cmdCancel = {innerWidth - 180 - ButtonWidth, innerHeight - 90 - ButtonHeight, ButtonWidth, ButtonHeight};
    l.cmdOK = {l.cmdCancel.left - 60 - ButtonWidth, l.cmdCancel.top, ButtonWidth, ButtonHeight};
    const int top = toolbarBottom + 30 + ContactTopBelowGroove;
    l.ctlContact = {60, top, innerWidth - 120, l.cmdCancel.top - 90 - top};
    return l;
}

struct AdvertsPage {
    Rect frame, filter, list;
};

// The adverts page over the contact control's page area (all relative to the window, the
// filter and list relative to the frame).
constexpr AdvertsPage ComputeAdvertsPage(const Rect& contact, int pageLeft, int pageTop, int pageWidth, int pageHeight)
{
    AdvertsPage p;
    p.frame = {contact.left + pageLeft + 120, contact.top + pageTop + 60, pageWidth - 240, pageHeight - 180};
    p.filter = {FilterLeft, FilterTop, p.frame.width - 360, FilterHeight};
    const int listTop = FilterTop + FilterHeight + 60;
    p.list = {180, listTop, p.frame.width - 360, p.frame.height - listTop - 180};
    return p;
}

// The item title column takes what the other columns leave, never less than its caption
// (the list then scrolls sideways).
constexpr int ItemTitleWidth(int listWidth, int otherColumnsWidth, int captionWidth = 0)
{
    const int w = listWidth - 315 - otherColumnsWidth;
    return w < captionWidth ? captionWidth : w;
}

} // namespace frmContactLayout
