/*
 * Places one button per profile on a grid and keeps track of which one is marked. Layout rebuilds
 * the buttons and settles the mark and the chosen name; afterwards a click or an arrow key changes
 * both together through Click. The size and position functions derive the window from the buttons,
 * so Layout has to run before their results mean anything.
 */
#include "controls/profiles/cProfileChooserModel.h"

#include "controls/profiles/ProfilesFN.h"

#include <algorithm>

cProfileChooserModel::cProfileChooserModel() : DataLocation(ProfilesFN::ProfileRoot) {}

qint32 cProfileChooserModel::ButtonLeft(int j)
{
    // Button 7 falls in column (7 - 1) % 5 = 1, so its left edge is 60 + 1 * (1335 + 60) = 1455.
    return ButtonGap + ((j - 1) % ButtonsPerRow) * (ButtonWidth + ButtonGap);
}

qint32 cProfileChooserModel::ButtonTop(int j)
{
    return ButtonGap + ((j - 1) / ButtonsPerRow) * (ButtonHeight + ButtonGap);
}

void cProfileChooserModel::Layout(const QString& defaultProfile)
{
    // An empty suggestion leaves mChosen from the previous use, so that profile is marked again if
    // it is still listed.
    if (!defaultProfile.isEmpty())
        mChosen = defaultProfile;
    mSelected = 1;
    mButtons.clear();
    const QStringList names = ProfilesFN::ProfileNamesEnsuringDefault();
    for (int j = 1; j <= names.size(); ++j) {
        const QString& name = names[j - 1];
        tyProfileButton b;
        b.Name = name;
        b.Caption = ProfilesFN::DisplayCaption(name);
        b.Kind = ProfilesFN::LocationKind(DataLocation, name, ProfilesFN::LookupOrder::Chooser);
        b.ToolTip = "Profile Name: " + name;
        b.Left = ButtonLeft(j);
        b.Top = ButtonTop(j);
        mButtons.push_back(b);
        // Case counts here, although the registry would take either case.
        if (name == mChosen)
            mSelected = static_cast<qint16>(j);
    }
    mSelected = static_cast<qint16>(std::clamp<int>(mSelected, 1, NumberProfiles()));
    // Reads the name back from the marked button: a suggestion that matched no profile gives way
    // to the first profile here.
    mChosen = mButtons[mSelected - 1].Name;
}

void cProfileChooserModel::Click(int j)
{
    if (j < 1 || j > NumberProfiles())
        return;
    mSelected = static_cast<qint16>(j);
    mChosen = mButtons[j - 1].Name;
}

cProfileChooserModel::enKeyResult cProfileChooserModel::KeyLeft()
{
    // The mark does not wrap to the row above: buttons 1, 6 and 11 leave a remainder of 1 and stay
    // put.
    if (mSelected % ButtonsPerRow == 1 || mSelected <= 1)
        return enKeyResult::Consumed;
    Click(mSelected - 1);
    return enKeyResult::Moved;
}

cProfileChooserModel::enKeyResult cProfileChooserModel::KeyRight()
{
    if (mSelected % ButtonsPerRow == 0)
        return enKeyResult::Consumed;
    if (mSelected + 1 > NumberProfiles())
        return enKeyResult::Consumed;
    Click(mSelected + 1);
    return enKeyResult::Moved;
}

cProfileChooserModel::enKeyResult cProfileChooserModel::KeyDown()
{
    // Needs a button directly below: with 7 profiles, 2 moves to 7, but 3 would need button 8 and
    // is ignored.
    if (mSelected + ButtonsPerRow > NumberProfiles())
        return enKeyResult::Ignored;
    Click(mSelected + ButtonsPerRow);
    return enKeyResult::Moved;
}

cProfileChooserModel::enKeyResult cProfileChooserModel::KeyUp()
{
    if (mSelected <= ButtonsPerRow)
        return enKeyResult::Ignored;
    Click(mSelected - ButtonsPerRow);
    return enKeyResult::Moved;
}

void cProfileChooserModel::Cancel()
{
    mChosen.clear();
}

void cProfileChooserModel::CloseBox()
{
    mSelected = 0;
    mChosen.clear();
}

qint32 cProfileChooserModel::AreaWidth() const
{
    qint32 largestLeft = 0;
    for (const auto& b : mButtons)
        largestLeft = std::max(largestLeft, b.Left);
    return ButtonWidth + largestLeft + AreaMargin;
}

qint32 cProfileChooserModel::AreaHeight() const
{
    // Layout fills the grid row by row, so the last button is in the lowest row.
    const qint32 lastTop = mButtons.empty() ? ButtonGap : mButtons.back().Top;
    return lastTop + ButtonHeight + AreaMargin;
}

qint32 cProfileChooserModel::InnerWidth() const
{
    return AreaWidth() + 2 * AreaLeft;
}

tyPOSITION cProfileChooserModel::CancelPosition() const
{
    tyPOSITION p;
    p.Width = CommandWidth;
    p.Height = CommandHeight;
    p.Left = InnerWidth() - CancelRightMargin - CommandWidth;
    p.Top = AreaTop + AreaHeight() + AreaMargin;
    return p;
}

tyPOSITION cProfileChooserModel::OkPosition() const
{
    tyPOSITION p = CancelPosition();
    p.Left = p.Left - CommandGap - CommandWidth;
    return p;
}

qint32 cProfileChooserModel::InnerHeight() const
{
    const tyPOSITION ok = OkPosition();
    return ok.Top + ok.Height + AreaMargin;
}
