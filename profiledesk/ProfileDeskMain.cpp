#include "profiledesk/ProfileDeskMain.h"

#include "profiledesk/frmProfileDesk.h"

#include <QApplication>

int RunProfileDesk()
{
    frmProfileDesk form;
    form.Form_Load();
    // The form unloads with this scope; no window is left, so the program ends.
    return 0;
}

int ProfileDeskMain(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("ProfileDesk4");
    QApplication::setOrganizationName("Velmora");
    return RunProfileDesk();
}
