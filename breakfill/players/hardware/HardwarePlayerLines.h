#pragma once

#include "breakfill/players/iPlayerLines.h"

// The players' lines on the station's hardware line table, attached once the hardware
// manager has its cards.
class cHardwarePlayerLines : public iPlayerLines {
public:
    void SetHardwareItem(qint32 command, qint32 action, qint32 first, qint32 second, qint32 third, qint32 fourth,
                         bool outputsOnly) override;
    void SetHardware(qint16 number, qint32 action) override;
    // A line that could not be read counts as off.
    bool LineIsOn(qint16 number) const override;
};
