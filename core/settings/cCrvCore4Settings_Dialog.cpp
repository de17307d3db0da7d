#include "core/settings/cCrvCore4Settings.h"

bool cCrvCore4Settings::ShowSettingsDialog(const std::shared_ptr<IPlayoutSystem>&)
{
    return false;
}
