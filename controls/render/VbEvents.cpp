/*
 * Translates Qt's mouse, key, drag and cursor values into the small numbers that hosts exchange
 * with the controls, and turns drop effects and pointer numbers back into Qt values. The functions
 * keep no state, so they can be called in any order. A value with no counterpart gives 0, the
 * ignore action or the arrow cursor.
 */
#include "controls/render/VbEvents.h"

#include "controls/render/Twips.h"

namespace VbEvents {

qint16 Button(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

qint16 Buttons(Qt::MouseButtons b)
{
    // Each button owns one bit, so left and middle held together give 1 + 4 = 5.
    return static_cast<qint16>(((b & Qt::LeftButton) ? 1 : 0) | ((b & Qt::RightButton) ? 2 : 0) |
                               ((b & Qt::MiddleButton) ? 4 : 0));
}

qint16 Shift(Qt::KeyboardModifiers m)
{
    return static_cast<qint16>(((m & Qt::ShiftModifier) ? 1 : 0) | ((m & Qt::ControlModifier) ? 2 : 0) |
                               ((m & Qt::AltModifier) ? 4 : 0));
}

qint16 KeyCode(int k, Qt::KeyboardModifiers modifiers)
{
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return qint16('A' + (k - Qt::Key_A));
    // Keypad digits have codes of their own: 5 gives 53 on the main row and 101 on the keypad.
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return qint16((modifiers & Qt::KeypadModifier) ? 96 + (k - Qt::Key_0) : '0' + (k - Qt::Key_0));
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return qint16(112 + (k - Qt::Key_F1));
    switch (k) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Asterisk: return 106;
    // Only the modifier tells the keypad's plus from the main one, which shares 187 with the
    // equals key.
    case Qt::Key_Plus: return (modifiers & Qt::KeypadModifier) ? 107 : 187;
    case Qt::Key_Equal: return 187;
    case Qt::Key_Comma:
    case Qt::Key_Less: return 188;
    case Qt::Key_Minus: return (modifiers & Qt::KeypadModifier) ? 109 : 189;
    case Qt::Key_Period:
    case Qt::Key_Greater: return (modifiers & Qt::KeypadModifier) ? 110 : 190;
    case Qt::Key_Slash: return (modifiers & Qt::KeypadModifier) ? 111 : 191;
    default: return 0;
    }
}

qint32 DropEffect(Qt::DropActions a)
{
    return ((a & Qt::CopyAction) ? 1 : 0) | ((a & Qt::MoveAction) ? 2 : 0);
}

Qt::DropAction DropAction(qint32 e)
{
    // Move is tested first, so an effect of 3 (copy and move) becomes a move.
    return (e & 2) ? Qt::MoveAction : (e & 1) ? Qt::CopyAction : Qt::IgnoreAction;
}

void HostPoint(const QPointF& at, bool inTwips, float& x, float& y)
{
    // Nothing is rounded: 10.5 pixels become 157.5 twips, narrowed to float.
    x = inTwips ? Twips::PixelsToTwipsX(at.x()) : static_cast<float>(at.x());
    y = inTwips ? Twips::PixelsToTwipsY(at.y()) : static_cast<float>(at.y());
}

QCursor PointerCursor(qint16 pointer, const QPixmap& icon)
{
    switch (pointer) {
    case 1: return QCursor(Qt::ArrowCursor);
    case 2: return QCursor(Qt::CrossCursor);
    case 3: return QCursor(Qt::IBeamCursor);
    case 5: case 15: return QCursor(Qt::SizeAllCursor);
    case 6: return QCursor(Qt::SizeBDiagCursor);
    case 7: return QCursor(Qt::SizeVerCursor);
    case 8: return QCursor(Qt::SizeFDiagCursor);
    case 9: return QCursor(Qt::SizeHorCursor);
    case 10: return QCursor(Qt::UpArrowCursor);
    case 11: return QCursor(Qt::WaitCursor);
    case 12: return QCursor(Qt::ForbiddenCursor);
    case 13: return QCursor(Qt::BusyCursor);
    case 14: return QCursor(Qt::WhatsThisCursor);
    case 99: return icon.isNull() ? QCursor(Qt::ArrowCursor) : QCursor(icon);
    // Takes 0, 4 and unknown numbers.
    default: return QCursor(Qt::ArrowCursor);
    }
}

} // namespace VbEvents
