/*
 * Gives dialogs a common look by writing renderer colours into widget palettes and button
 * properties, and moves child controls to the places a table lists. The palette functions share
 * one conversion from OLE colours to QColor.
 */
#include "controls/dialogs/DialogLook.h"

#include "controls/render/cGraphicsRenderer.h"
#include "controls/render/uHoverButton.h"
#include "platform/vmfunctions/cGeneralFunctions.h"

#include <QWidget>

namespace DialogLook {

namespace {
QColor colourOf(qint64 oleColour)
{
    // The cast keeps the low 32 bits, so a negative qint32 keeps its pattern: -2147483633 becomes
    // &H8000000F.
    return cGeneralFunctions::ToQColor(cGeneralFunctions::OleColourToRGB(quint32(oleColour)));
}
} // namespace

void Fill(QWidget* w, qint32 backColour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colourOf(backColour));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

void Fill(QWidget* w, qint32 backColour, OLE_COLOR textColour)
{
    Fill(w, backColour);
    // Read again after the first Fill, so its Window colour is kept.
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, colourOf(textColour));
    w->setPalette(p);
}

void SkinButton(uHoverButton* b, const cGraphicsRenderer& renderer)
{
    b->SetBorderPopup(false);
    b->SetBackColour(OLE_COLOR(renderer.MainColour()));
    b->SetForeColour(renderer.TextColour());
}

void Place(QWidget* parent, const Twips::tyPlace* places, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        if (QWidget* w = parent->findChild<QWidget*>(places[i].Name, Qt::FindDirectChildrenOnly))
            w->setGeometry(Twips::Rect(places[i]));
}

} // namespace DialogLook
