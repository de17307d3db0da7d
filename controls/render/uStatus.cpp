/*
 * Keeps a stack of status messages and shows the last one on an inner panel. Adding, removing and
 * clicking change mStack and then call UpdateDisplay, which colours the panel by severity, sets
 * its caption and emits Show, or Hide once the stack is empty. A changed renderer takes the same
 * path, so mRenderer and mPanel must both be set before UpdateDisplay can run.
 */
#include "controls/render/uStatus.h"

#include "controls/render/GraphicFunctions.h"
#include "controls/render/cGraphicsRenderer.h"
#include "controls/render/cPropertyBag.h"
#include "controls/render/uPanel.h"

namespace {
QFont ArialBold12()
{
    QFont f("Arial");
    f.setPointSize(12);
    f.setBold(true);
    return f;
}
} // namespace

uStatus::uStatus(QWidget* parent)
    : QWidget(parent)
{
    mRenderer = GraphicFunctions::AcquireDefaultRenderer();
    mRendererConnection = connect(mRenderer.get(), &cGraphicsRenderer::FactorsChanged, this, &uStatus::UpdateDisplay);
    mPanel = new uPanel(this);
    mPanel->setObjectName("pnlStatus");
    mPanel->SetStyle(p3sPanel);
    mPanel->SetValue(1);
    mPanel->SetOLEDropMode(0);
    QFont tahoma("Tahoma");
    tahoma.setPointSize(12);
    tahoma.setBold(true);
    mPanel->SetFont(tahoma);
    mPanel->SetCaption("Status");
    connect(mPanel, &uPanel::Click, this, &uStatus::PanelClicked);
    // Needs mPanel to exist, and replaces the Tahoma family set above with that of the status
    // font.
    InitProperties();
}

uStatus::~uStatus()
{
    mStack.clear();
    // The renderer is shared and may outlive this control, so its signal is cut before the
    // reference is given up.
    disconnect(mRendererConnection);
    mRenderer.reset();
    GraphicFunctions::ReleaseDefaultRenderer();
}

void uStatus::InitProperties()
{
    mStatusFont = ArialBold12();
    // Just the family is carried over; the panel keeps its own size and weight.
    QFont f = mPanel->Font();
    f.setFamily(mStatusFont.family());
    mPanel->SetFont(f);
}

void uStatus::SetStatusFont(const QFont& f)
{
    mStatusFont = f;
    emit PropertyChanged("StatusFont");
}

void uStatus::SetGraphicsRenderer(std::shared_ptr<cGraphicsRenderer> r)
{
    // Ignoring null keeps mRenderer usable, as UpdateDisplay reads it unchecked.
    if (!r)
        return;
    disconnect(mRendererConnection);
    mRenderer = std::move(r);
    mRendererConnection = connect(mRenderer.get(), &cGraphicsRenderer::FactorsChanged, this, &uStatus::UpdateDisplay);
    mPanel->SetGraphicsRenderer(mRenderer);
    UpdateDisplay();
}

bool uStatus::AddStatusMessage(const tyStatusMessage& Message)
{
    if (Message.Message.isEmpty())
        return false;
    // An interim message takes over the slot of the first interim entry with its reference,
    // wherever that lies in the stack, so the message on show may stay the same. Without such an
    // entry it is pushed like any other.
    if (Message.Interim) {
        for (auto& entry : mStack) {
            if (entry.Reference == Message.Reference && entry.Interim) {
                entry = Message;
                UpdateDisplay();
                return true;
            }
        }
    }
    mStack.append(Message);
    UpdateDisplay();
    return true;
}

// Reference 0 and an empty text each match anything, but not both at once. With a text, the lowest
// match alone goes; without one, every entry of the reference goes. The result is true even if
// nothing matched.
bool uStatus::RemoveStatusMessages(qint32 Reference, const QString& Message)
{
    if ((Message.isEmpty() && Reference == 0) || mStack.isEmpty())
        return false;
    const QString wanted = Message.trimmed().toLower();
    // The index stays put after a removal because the next entry slides into its place: removing
    // reference 5 from 5, 7, 5 leaves 7.
    for (int i = 0; i < mStack.size();) {
        const auto& e = mStack[i];
        const bool match = (Reference == 0 || Reference == e.Reference) &&
                           (Message.isEmpty() || wanted == e.Message.trimmed().toLower());
        if (match) {
            mStack.removeAt(i);
            if (!Message.isEmpty())
                break;
        } else {
            ++i;
        }
    }
    UpdateDisplay();
    return true;
}

bool uStatus::RemoveAllStatusMessages()
{
    mStack.clear();
    UpdateDisplay();
    return true;
}

void uStatus::PanelClicked()
{
    if (!mStack.isEmpty() && mStack.last().Clickable) {
        mStack.removeLast();
        UpdateDisplay();
    }
}

tyStatusMessage uStatus::CurrentMessage() const
{
    // Empty messages are refused on adding, so an empty text in the result means that nothing is
    // on show.
    return mStack.isEmpty() ? tyStatusMessage{} : mStack.last();
}

void uStatus::UpdateDisplay()
{
    if (mStack.isEmpty()) {
        mPanel->SetCaption("");
        mPanel->SetPressedInnerColour(static_cast<OLE_COLOR>(mRenderer->InnerColour()));
        mPanel->SetTextColour(mRenderer->InnerTextColour());
        emit Hide();
        return;
    }
    const tyStatusMessage& top = mStack.last();
    switch (top.Status) {
    case cmtCaution:
        // OLE colours hold red in the lowest byte: 0x00FFFF is yellow and 0x0000FF is red.
        mPanel->SetPressedInnerColour(0x00FFFF);
        mPanel->SetInnerTextColour(0);
        mPanel->SetTextColour(0);
        break;
    case cmtCritical:
        mPanel->SetPressedInnerColour(0x0000FF);
        mPanel->SetInnerTextColour(0xFFFFFF);
        mPanel->SetTextColour(0xFFFFFF);
        break;
    default:
        mPanel->SetPressedInnerColour(static_cast<OLE_COLOR>(mRenderer->InnerColour()));
        mPanel->SetInnerTextColour(mRenderer->InnerTextColour());
        mPanel->SetTextColour(mRenderer->TextColour());
        break;
    }
    mPanel->SetCaption(top.Message);
    emit Show();
}

void uStatus::resizeEvent(QResizeEvent*)
{
    mPanel->setGeometry(0, 0, width(), height());
}

void uStatus::showEvent(QShowEvent*)
{
    // Clears the constructor's placeholder if no message has replaced it by the time the control
    // appears.
    if (mPanel->Caption() == "Status")
        mPanel->SetCaption("");
}

void uStatus::ReadProperties(const cPropertyBag& bag)
{
    const QVariant f = bag.ReadProperty("StatusFont", mStatusFont);
    if (f.canConvert<QFont>())
        mStatusFont = f.value<QFont>();
    QFont pf = mPanel->Font();
    pf.setFamily(mStatusFont.family());
    mPanel->SetFont(pf);
}

void uStatus::WriteProperties(cPropertyBag& bag) const
{
    bag.WriteProperty("StatusFont", mStatusFont, QFont());
}
