#pragma once

#include "core/audiowall/JumpSetFile.h"

#include <QStringList>

// What the jump button editor does with its record, apart from its widgets: the caption and
// destination as typed, the icon chosen, and how the window is left. Leaving by the close
// box is a Cancel, so a record that was never checked is never kept.
class cJumpPropertiesEdit {
public:
    static constexpr const char* NoIcon = "<No Icon>";
    static constexpr const char* BlankMessage = "You must enter a Caption and a 'Jump To' for this Jump Button";
    static constexpr qint32 MaxCaption = 64;
    static constexpr qint32 MaxDestination = 8;

    // The icon list: "<No Icon>" then the keys of the large pictures, in their order.
    explicit cJumpPropertiesEdit(QStringList iconKeys);

    void SetIconsAllowed(bool allowed) { mIconsAllowed = allowed; }
    bool IconsAllowed() const { return mIconsAllowed; }
    // Loads the record; the texts as the boxes show them and the entry of the icon list.
    void SetJumpButton(const tyJumpButton& button);
    // The record as edited, or after Cancel (and the close box) with a blank caption and destination.
    tyJumpButton JumpButton() const { return mButton; }

    QStringList IconEntries() const { return mEntries; }
    qint32 SelectedIcon() const { return mSelected; }
    QString CaptionText() const { return mButton.Caption; }
    QString DestinationText() const { return mButton.Destination; }

    void CaptionChanged(const QString& text);
    void DestinationChanged(const QString& text);
    void IconChosen(qint32 entry);

    // Empty when the window may close; else the message to show, and it stays open.
    QString Ok() const;
    void Cancel();
    void CloseBox() { Cancel(); }

private:
    QStringList mEntries;
    tyJumpButton mButton;
    bool mIconsAllowed = false;
    qint32 mSelected = 0;
};
