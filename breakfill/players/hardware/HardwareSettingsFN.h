#pragma once

#include "breakfill/players/hardware/Hardware3_FN.h"

#include <QString>

// The station's hardware settings, kept in "Hardware.ini" of the program's profile folder:
//   [Card1]        CardType, DeviceNumber, BoardId, NumberLines, NumberInputs,
//                  NumberOutputs, NumberPOVLines, Port (a serial card's device file)
//   [Card1.Line5]  LineType, Inverted, Description, CommandId, Param1 .. Param4
namespace HardwareSettingsFN {

constexpr const char* FileName = "Hardware.ini";

// The file in the profile folder.
QString SettingsFile();
// Reads the file into the line table. A missing file leaves every card not in use; a
// value that is not a whole number in range, or a card past the limits, is refused with a
// message (unless Silent) and the table is kept as it was.
bool LoadHardwareSettings(const QString& file, bool Silent, QString* why = nullptr);
// Whether any card of the table is in use.
bool AnyCardInUse();

// At start-up: reads the profile's hardware settings and, when a card is in use, loads the
// hardware manager (hidden behind its icon) and opens the cards with checking on. True
// when the manager runs.
bool StartHardware(bool Silent);
// At shut-down: unloads the hardware manager, closing every card.
void StopHardware();

// Whether the hardware manager runs without an icon in a notification area (the desktop
// has none), so that only a menu entry can bring its window back.
bool NeedsMenuEntry();
// Shows the running hardware manager's window at its normal size, in front; nothing when
// it does not run.
void ShowHardwareManager();

} // namespace HardwareSettingsFN
