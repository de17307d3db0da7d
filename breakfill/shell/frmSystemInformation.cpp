/*
 * Shows a text handed in by the caller in a read-only box above an OK button. The constructor does
 * all the work: it sizes the window and places both controls from twips constants, takes the
 * colours from the default renderer, and wires OK to accept(), which closes the dialog.
 */
#include "breakfill/shell/frmSystemInformation.h"

#include "controls/dialogs/DialogLook.h"
#include "controls/render/Twips.h"
#include "controls/render/cGraRendSvc.h"
#include "controls/render/cGraphicsRenderer.h"
#include "controls/render/uHoverButton.h"

#include <QFontDatabase>
#include <QPlainTextEdit>

namespace {
constexpr Twips::tyPlace TextPlace{"txtInformation", 120, 120, 7200, 3600};
constexpr Twips::tyPlace OKPlace{"cmdOK", 6105, 3840, 1215, 375};
// Both sizes end in a 120 twip margin: 120 + 7200 + 120 = 7440 across, and 3840 + 375 + 120 = 4335
// down.
constexpr qint32 InnerWidth = 7440, InnerHeight = 4335;
} // namespace

frmSystemInformation::frmSystemInformation(const QString& facts, QWidget* owner) : QDialog(owner)
{
    setWindowTitle("System Information");
    setWindowFlags(DialogLook::FixedBorder);
    setFixedSize(Twips::ToPixelsX(InnerWidth), Twips::ToPixelsY(InnerHeight));
    cGraRendSvc renderers;
    const auto renderer = renderers.DefaultGraphicsRenderer();
    DialogLook::Fill(this, renderer->MainColour(), renderer->TextColour());
    txtInformation = new QPlainTextEdit(this);
    txtInformation->setObjectName(TextPlace.Name);
    txtInformation->setReadOnly(true);
    txtInformation->setPlainText(facts);
    txtInformation->setGeometry(Twips::Rect(TextPlace));
    cmdOK = new uHoverButton(this);
    cmdOK->setObjectName(OKPlace.Name);
    cmdOK->SetCaption("OK");
    cmdOK->setGeometry(Twips::Rect(OKPlace));
    DialogLook::SkinButton(cmdOK, *renderer);
    connect(cmdOK, &uHoverButton::Click, this, &QDialog::accept);
    cmdOK->SetDefault(true);
}
