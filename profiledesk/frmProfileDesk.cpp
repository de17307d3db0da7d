#include "profiledesk/frmProfileDesk.h"

#include "controls/profiles/cProfiles.h"
#include "controls/render/Twips.h"

frmProfileDesk::frmProfileDesk(QWidget* parent) : QWidget(parent)
{
    setWindowTitle("Velmora Configuration Profile Manager");
    // A fixed tool window keeps it out of the taskbar, should it ever be shown.
    setWindowFlags(Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(Twips::ToPixelsX(DesignWidth), Twips::ToPixelsY(DesignHeight));
    setVisible(false);
}

void frmProfileDesk::Form_Load()
{
    auto profiles = std::make_unique<cProfiles>();
    // No data location: the manager describes each profile from the profile root itself.
    profiles->ManageProfiles(QString(), nullptr);
    profiles.reset();
}
