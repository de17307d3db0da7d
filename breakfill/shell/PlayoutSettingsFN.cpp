/*
 * Opens the playout core's settings window on a core object made for this one call, with Profile1
 * when no profile name is set.
 */
#include "breakfill/shell/PlayoutSettingsFN.h"

#include "services/Globals.h"
#include "core/settings/cCrvCore4.h"

namespace PlayoutSettingsFN {

bool ShowPlayoutSettings()
{
    const ProgramGlobals& g = Globals();
    cCrvCore4 core;
    core.SetVMDirectory(g.gDirectory);
    core.SetPlayoutSystem(g.gPlayoutSystem);
    core.Settings().LoadProfile(g.gProfileName.isEmpty() ? QString("Profile1") : g.gProfileName);
    return core.DisplaySettings();
}

} // namespace PlayoutSettingsFN
