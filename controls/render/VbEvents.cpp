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
    return static_cast<qint16>(((b & Qt::LeftButton) ? 1 : 0) | ((b & Qt::RightButton) ? 2 : 0) |
                               ((b & Qt::MiddleButton) ? 4 : 0));
}

qint16 Shift(Qt::KeyboardModifiers m)
{
    return static_cast<qint16>(((m & Qt::ShiftModifier) ? 1 : 0) | ((m & Qt::ControlModifier) ? 2 : 0) |
                               ((m & Qt::AltModifier) ? 4 : 0));
}

qint32 DropEffect(Qt::DropActions a)
{
    return ((a & Qt::CopyAction) ? 1 : 0) | ((a & Qt::MoveAction) ? 2 : 0);
}

Qt::DropAction DropAction(qint32 e)
{
    return (e & 2) ? Qt::MoveAction : (e & 1) ? Qt::CopyAction : Qt::IgnoreAction;
}

void HostPoint(const QPointF& at, bool inTwips, float& x, float& y)
{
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
    default: return QCursor(Qt::ArrowCursor);
    }
}

} // namespace VbEvents
