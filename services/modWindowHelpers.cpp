/*
 * Holds small helpers for windows, text and numbers that mostly stand alone. KeepFormInsideParent
 * converts widget pixels to twips, leaves the decision to KeepInside and moves the child only when
 * told to. The one shared state is the standard-mode flag: AskEnterpriseMode sets it and
 * StandardMode reads it, so the asking has to come first; until then the flag is false.
 */
#include "services/modWindowHelpers.h"

#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cGeneralFunctions.h"

#include <QApplication>
#include <QPalette>
#include <QTreeWidget>
#include <QWidget>
#include <algorithm>

namespace modWindowHelpers {

namespace {
constexpr qint32 TwipsPerPixel = 15;
constexpr qint32 Margin = 225;

bool& standardMode()
{
    static bool flag = false;
    return flag;
}
} // namespace

void StringToByteArray(QByteArray& Bytes, const QString& Text)
{
    // The array's size sets the length: 4 bytes and "AB" give the codes of A and B, then 0, 0.
    // Text as long as the array or longer leaves no closing 0.
    for (qsizetype i = 0; i < Bytes.size(); ++i) {
        if (i >= Text.size()) {
            Bytes[i] = 0;
            continue;
        }
        const char16_t c = Text.at(i).unicode();
        Bytes[i] = static_cast<char>(c <= 0xFF ? c : '?');
    }
}

bool IsArrayUninitialised(qint32 NotValue)
{
    return NotValue == -1;
}

void EnableControl(QWidget* Control, bool Enabled)
{
    if (!Control)
        return;
    Control->setEnabled(Enabled);
    // Colours come from the application's palette, not the control's own, so switching back and
    // forth does not build on a colour set earlier.
    const QPalette system = QApplication::palette();
    QPalette palette = Control->palette();
    const QColor colour = Enabled ? system.color(QPalette::Active, QPalette::Base)
                                  : system.color(QPalette::Active, QPalette::Button);
    // Set for the three groups because Qt paints a disabled or inactive widget from its own group,
    // not from the active one.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, colour);
    Control->setPalette(palette);
}

QString ReplaceInvalidCharacters(const QString& Text, qint32 CharacterSet, const QString& Replacement)
{
    QString out;
    out.reserve(Text.size());
    for (QChar c : Text) {
        if (cGeneralFunctions::IsValidCharacter(c, CharacterSet))
            out += c;
        else
            out += Replacement;
    }
    return out;
}

bool KeepInside(qint32 innerWidth, qint32 innerHeight, qint32 width, qint32 height, qint32& left, qint32& top)
{
    bool move = false;
    // Touching the edge already counts. With inner width 6000, width 2000 and left 4500, the right
    // side is at 6500, so left becomes 6000 - 2000 - 225 = 3775. A child too wide for that goes to
    // 0.
    if (left + width >= innerWidth) {
        left = std::max(0, innerWidth - width - Margin);
        move = true;
    }
    if (top + height >= innerHeight) {
        top = std::max(0, innerHeight - height - Margin);
        move = true;
    }
    return move;
}

qint32 KeepFormInsideParent(QWidget* Container, QWidget* Child)
{
    if (!Container || !Child)
        return 0;
    const QRect inner = Container->contentsRect();
    qint32 left = Child->x() * TwipsPerPixel;
    qint32 top = Child->y() * TwipsPerPixel;
    if (KeepInside(inner.width() * TwipsPerPixel, inner.height() * TwipsPerPixel, Child->width() * TwipsPerPixel,
                   Child->height() * TwipsPerPixel, left, top))
        Child->move(left / TwipsPerPixel, top / TwipsPerPixel);
    return 0;
}

bool IsWithinTolerance(double Value, double Centre, double Tolerance)
{
    // Both ends belong to the range; a negative tolerance matches nothing.
    return Centre - Tolerance <= Value && Value <= Centre + Tolerance;
}

qint32 GetListViewSelectedCount(const QTreeWidget* ListView)
{
    if (!ListView)
        return 0;
    return static_cast<qint32>(ListView->selectedItems().size());
}

bool AskEnterpriseMode()
{
    bool& flag = standardMode();
    flag = false;
    const QString commandLine = cGeneralFunctions::CommandLine();
    // Tested first because "/StandardAsk" also contains "/Standard"; the other way round the
    // question would never be asked.
    if (commandLine.contains("/StandardAsk", Qt::CaseInsensitive)) {
        int answer = platform::Ui().MsgBox("Do you want to run " + cGeneralFunctions::AppTitle() + " in Enterprise Mode?",
                                           platform::vbYesNo | platform::vbQuestion, cGeneralFunctions::AppTitle());
        // Any answer other than Yes selects standard mode.
        flag = answer != platform::vbYes;
    } else {
        flag = commandLine.contains("/Standard", Qt::CaseInsensitive);
    }
    return flag;
}

bool StandardMode()
{
    return standardMode();
}

} // namespace modWindowHelpers
