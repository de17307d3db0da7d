/*
 * Runs the settings window on this object and reports whether it was accepted.
 */
#include "controls/dialogs/DialogPresenter.h"
#include "core/settings/cCrvCore4Settings.h"
#include "core/settings/frmCorvaneSettings.h"
#include "platform/playout/LocalPlayoutSystem.h"

bool cCrvCore4Settings::ShowSettingsDialog(const std::shared_ptr<IPlayoutSystem>& PlayoutSystem)
{
    frmCorvaneSettings window;
    // Set before SetSettings, which loads the controls at once and needs a system to list the
    // Views.
    window.SetPlayoutSystem(PlayoutSystem ? PlayoutSystem : std::make_shared<platform::LocalPlayoutSystem>());
    window.SetSettings(this);
    // A window nobody answers (an unattended run) counts as cancelled.
    window.Cancelled = true;
    DialogPresenter::Present(window, true);
    return !window.Cancelled;
}
