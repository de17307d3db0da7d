/*
 * Holds the edits made to one jump button, with the NoIcon entry put before the icon keys so that
 * entry 0 stands for no icon.
 */
#include "core/audiowall/JumpPropertiesEdit.h"

cJumpPropertiesEdit::cJumpPropertiesEdit(QStringList iconKeys) : mEntries(QStringList{NoIcon} + iconKeys) {}

void cJumpPropertiesEdit::SetJumpButton(const tyJumpButton& button)
{
    mButton = button;
    mButton.Caption = button.Caption.trimmed().left(MaxCaption);
    mButton.Destination = button.Destination.trimmed();
    mSelected = 0;
    const QString key = button.Icon.trimmed();
    if (mIconsAllowed && !key.isEmpty()) {
        const qint32 at = static_cast<qint32>(mEntries.indexOf(key));
        // An unknown key shows as entry 0, but the button keeps that key until IconChosen replaces
        // it.
        if (at > 0)
            mSelected = at;
    }
    // Without icons the record keeps the key it had.
}

void cJumpPropertiesEdit::CaptionChanged(const QString& text)
{
    // Cut before trimming, so leading spaces count towards the limit, unlike in SetJumpButton.
    mButton.Caption = text.left(MaxCaption).trimmed();
}

void cJumpPropertiesEdit::DestinationChanged(const QString& text)
{
    mButton.Destination = text.left(MaxDestination).trimmed();
}

void cJumpPropertiesEdit::IconChosen(qint32 entry)
{
    if (!mIconsAllowed || entry < 0 || entry >= mEntries.size())
        return;
    mSelected = entry;
    mButton.Icon = entry == 0 ? QString() : mEntries[entry];
}

QString cJumpPropertiesEdit::Ok() const
{
    if (mButton.Caption.trimmed().isEmpty() || mButton.Destination.trimmed().isEmpty())
        return BlankMessage;
    return {};
}

void cJumpPropertiesEdit::Cancel()
{
    // Leaves both fields blank, so Ok would now return BlankMessage.
    mButton.Caption.clear();
    mButton.Destination.clear();
}
