#pragma once

// The program as a host of the playout-core library: its settings entries open the playout
// settings window for the program's profile, with the program's directory and playout system.
namespace PlayoutSettingsFN {

// True when the user changed the settings and they were stored.
bool ShowPlayoutSettings();

} // namespace PlayoutSettingsFN
