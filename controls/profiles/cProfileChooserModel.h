#pragma once

#include "controls/render/GraCtlTypes.h"

#include <QString>
#include <vector>

// What the profile chooser shows and answers, without the window: one button per profile
// on a grid of five to a row, the marked button, the chosen profile and the keys that move
// the mark. Positions are in twips.
class cProfileChooserModel {
public:
    static constexpr qint32 ButtonWidth = 1335;
    static constexpr qint32 ButtonHeight = 1275;
    static constexpr qint32 ButtonGap = 60;
    static constexpr qint32 ButtonsPerRow = 5;
    static constexpr qint32 AreaLeft = 90;
    static constexpr qint32 AreaTop = 90;
    static constexpr qint32 AreaMargin = 120;
    static constexpr qint32 CommandWidth = 1095;
    static constexpr qint32 CommandHeight = 375;
    static constexpr qint32 CancelRightMargin = 150;
    static constexpr qint32 CommandGap = 60;

    struct tyProfileButton {
        QString Name;    // the button's tag
        QString Caption; // description, or the name and " Profile"
        QString Kind;    // picture key of the location kind
        QString ToolTip;
        qint32 Left = 0;
        qint32 Top = 0;
    };

    // What a key did: nothing, consumed without moving the mark, or moved it one step.
    enum class enKeyResult { Ignored, Consumed, Moved };

    cProfileChooserModel();

    // Where the pictures' location look-ups look; the profile root unless a caller names one.
    QString DataLocation;

    // Lays one button out per profile and marks the suggested one (or the first).
    void Layout(const QString& defaultProfile);

    const std::vector<tyProfileButton>& Buttons() const { return mButtons; }
    qint16 NumberProfiles() const { return static_cast<qint16>(mButtons.size()); }
    // 1-based; 0 after the close box.
    qint16 SelectedButton() const { return mSelected; }
    QString ChosenProfile() const { return mChosen; }

    // A click (or a key) on button j, 1-based.
    void Click(int j);
    enKeyResult KeyLeft();
    enKeyResult KeyRight();
    enKeyResult KeyUp();
    enKeyResult KeyDown();
    // True when the window may be hidden with the chosen profile as answer.
    bool Ok() const { return mSelected > 0; }
    void Cancel();
    void CloseBox();

    // The button area and the window's inner size and buttons, in twips.
    qint32 AreaWidth() const;
    qint32 AreaHeight() const;
    tyPOSITION CancelPosition() const;
    tyPOSITION OkPosition() const;
    qint32 InnerWidth() const;
    qint32 InnerHeight() const;

    // Grid place of button j (1-based).
    static qint32 ButtonLeft(int j);
    static qint32 ButtonTop(int j);

private:
    std::vector<tyProfileButton> mButtons;
    qint16 mSelected = 1;
    QString mChosen;
};
