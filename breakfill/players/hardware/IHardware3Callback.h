#pragma once

#include <QtGlobal>

// A host object that follows changes of hardware lines and may alter or cancel one before
// it is made. This implementation does nothing in every operation.
class IHardware3Callback {
public:
    virtual ~IHardware3Callback() = default;
    // A joystick axis changed its level.
    virtual void ProcessAnalogueLine(qint16 card, qint16 axis) {}
    // A line changed: an input seen by the poll, or a line set through SetHardware.
    virtual void ProcessHardware(qint16 card, qint16 line) {}
    // Before a line of a present card is set: the action may be changed, or cancel set.
    virtual void PreSetHardware(qint16 card, qint16 line, qint32& action, bool& cancel) {}
    virtual void PostSetHardware(qint16 card, qint16 line, qint32 action) {}
};
