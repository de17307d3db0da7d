/*
 * Passes the players' line requests on to the shared hardware line table and holds no state of its
 * own.
 */
#include "breakfill/players/hardware/HardwarePlayerLines.h"

#include "breakfill/players/hardware/Hardware3_FN.h"

#include <algorithm>

namespace {

// Parameters are small numbers; anything outside a 16-bit value matches nothing.
qint16 parameter(qint32 value)
{
    // Clamping comes before the cast so that a large value cannot wrap into a valid one: 65537
    // becomes 32767, where a bare cast would give 1.
    return static_cast<qint16>(std::clamp<qint32>(value, -1, 32767));
}

} // namespace

void cHardwarePlayerLines::SetHardwareItem(qint32 command, qint32 action, qint32 first, qint32 second, qint32 third,
                                           qint32 fourth, bool outputsOnly)
{
    Hardware3_FN::SetHardwareItem(parameter(command), action, parameter(first), parameter(second), parameter(third),
                                  parameter(fourth), outputsOnly);
}

void cHardwarePlayerLines::SetHardware(qint16 number, qint32 action)
{
    Hardware3_FN::SetHardware(number, action);
}

bool cHardwarePlayerLines::LineIsOn(qint16 number) const
{
    const tyHardwareLine line = Hardware3_FN::GetHardwareLine(number);
    // A number outside 1 to 300 yields an empty record and so also reads as off.
    return line.State && !line.Unknown;
}
