/*
 * Lets the logged-in user change search, cart editor and appearance preferences. The check boxes
 * and colour buttons write into cCustomiseModel, which holds the values being edited; OK has the
 * model save them and closes the window if that worked, while Cancel leaves without saving. Three
 * panels at the side choose which page shows. The samples draw with the model's renderer, and a
 * change to it comes back through FactorsChanged to recolour, which paints the whole window anew.
 */
#include "breakfill/shell/frmCustomise.h"

#include "services/Globals.h"
#include "controls/dialogs/DialogLook.h"
#include "controls/dialogs/DialogPresenter.h"
#include "breakfill/shell/frmCustomiseLayout.h"
#include "controls/render/cGraphicsRenderer.h"
#include "controls/render/uHoverButton.h"
#include "controls/render/uPanel.h"
#include "controls/render/uTabStrip.h"
#include "platform/base/TraceHook.h"
#include "platform/directory/IDirectory.h"
#include "platform/directory/IDirectoryEntry.h"
#include "platform/vmfunctions/cGeneralFunctions.h"

#include <QAction>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QStyle>

frmCustomise::frmCustomise(IDirectory* directory, std::shared_ptr<IDirectoryEntry> user, QWidget* owner)
    : QDialog(owner)
{
    // Has to exist before buildControls, which takes the renderer and the first states of the
    // check boxes from it.
    mModel = std::make_unique<cCustomiseModel>(directory, std::move(user), mRenderers.DefaultGraphicsRenderer(),
                                               mRenderers.NewGraphicsRenderer());
    setWindowTitle("Customise Corvane");
    setWindowFlags(DialogLook::FixedBorder);
    buildControls();
    connect(&mModel->Renderer(), &cGraphicsRenderer::FactorsChanged, this, &frmCustomise::recolour);
    // The signal tells of later changes, so the first colouring is called by hand. It needs the
    // controls, as does showSelectedPage after it.
    recolour();
    showSelectedPage();
}

frmCustomise::~frmCustomise() = default;

// The window needs a logged-in user. Without a directory or a current user nothing opens, and the
// trace line is the one sign of it.
void frmCustomise::ShowCustomise(QWidget* parent)
{
    IDirectory* directory = Globals().gDirectory.get();
    std::shared_ptr<IDirectoryEntry> user = directory ? directory->CurrentUser() : nullptr;
    if (!user) {
        platform::TraceHook::Write("Customise: no user is logged in", 5);
        return;
    }
    frmCustomise window(directory, user, parent);
    DialogPresenter::Present(window, true);
}

void frmCustomise::buildControls()
{
    setFixedSize(Twips::ToPixelsX(frmCustomiseLayout::InnerWidth), Twips::ToPixelsY(frmCustomiseLayout::InnerHeight));
    // The section panels and the samples share this renderer, the one whose FactorsChanged runs
    // recolour, so they show the colours while they are being chosen.
    const auto local = mModel->RendererPtr();

    Picture1 = new QWidget(this);
    DialogLook::Fill(Picture1, 0xFFFFFF);
    auto section = [this, local](const char* caption, QStyle::StandardPixmap icon) {
        auto* p = new uPanel(Picture1);
        p->SetGraphicsRenderer(local);
        p->SetStyle(p3sOption);
        p->SetCaption(caption);
        p->SetPicture(style()->standardIcon(icon).pixmap(32, 32));
        return p;
    };
    pnlCorvane = section("Corvane", QStyle::SP_ComputerIcon);
    pnlAudiowall = section("Audiowall", QStyle::SP_MediaVolume);
    pnlAppearance = section("Appearance", QStyle::SP_DesktopIcon);
    // The first section starts selected, so the constructor's showSelectedPage opens on its page.
    pnlCorvane->SetValue(1);

    picCorvanePrefs = new QWidget(this);
    chkSearchWholeWords = new QCheckBox("Search for whole words only", picCorvanePrefs);
    chkSearchMatchCase = new QCheckBox("Match the case of the search text", picCorvanePrefs);
    // The first states go in before toggled is connected, so filling the boxes doesn't write to
    // the model. A later click changes the model's value at once, but it is kept for good only
    // through savePreferences.
    chkSearchWholeWords->setChecked(mModel->SearchWholeWords);
    chkSearchMatchCase->setChecked(mModel->SearchMatchCase);
    connect(chkSearchWholeWords, &QCheckBox::toggled, this, [this](bool on) { mModel->SearchWholeWords = on; });
    connect(chkSearchMatchCase, &QCheckBox::toggled, this, [this](bool on) { mModel->SearchMatchCase = on; });

    picAudioPrefs = new QWidget(this);
    chkEditorDescriptions = new QCheckBox("Show the description lines in the cart editor", picAudioPrefs);
    chkEditorDescriptions->setChecked(mModel->EditorDisplayDescriptions);
    connect(chkEditorDescriptions, &QCheckBox::toggled, this,
            [this](bool on) { mModel->EditorDisplayDescriptions = on; });

    picAppearance = new QWidget(this);
    tbsSample = new uTabStrip(picAppearance);
    tbsSample->SetGraphicsRenderer(local);
    tbsSample->SetTabs(2);
    tbsSample->SetTabCaption(1, "Tabs");
    tbsSample->SetTabCaption(2, "Example");
    HDSample = new uPanel(picAppearance);
    HDSample->SetGraphicsRenderer(local);
    HDSample->SetCaption("1234  Example Cart\r\nArtist Name\r\n3:00");
    HDSample->SetValue(1);
    HDSample->SetOLEDropMode(0);
    pnlDarkText = new uPanel(picAppearance);
    pnlDarkText->SetGraphicsRenderer(local);
    pnlDarkText->SetCaption("Dark Text");
    pnlDarkText->SetOLEDropMode(0);
    pnlLightText = new uPanel(picAppearance);
    pnlLightText->SetGraphicsRenderer(local);
    pnlLightText->SetCaption("Light Text");
    // This sample and HDSample have the value 1, and they are the two that recolour also gives the
    // inner text colour. pnlDarkText stays without it and shows the plain text colour.
    pnlLightText->SetValue(1);
    pnlLightText->SetOLEDropMode(0);
    lblSample = new QLabel("Click a text sample to change its colour.", picAppearance);
    lblSample->setWordWrap(true);
    cmdChangeColour = new uHoverButton(picAppearance);
    cmdChangeColour->SetCaption("Select Back Colour");
    cmdDefaultColours = new uHoverButton(picAppearance);
    cmdDefaultColours->SetCaption(QString());
    cmdDefaultColours->SetPicture(style()->standardIcon(QStyle::SP_ArrowDown).pixmap(12, 12));
    cmdDefaultColours->setToolTip("Colour Schemes");
    cmdTextColour = new uHoverButton(picAppearance);
    cmdTextColour->SetCaption("Select Dark Text Colour");
    cmdInnerText = new uHoverButton(picAppearance);
    cmdInnerText->SetCaption("Select Light Text Colour");
    // Stays empty until showSchemeMenu fills it at its first opening.
    mnuPopupColours = new QMenu(this);

    cmdResetPreferences = new uHoverButton(this);
    cmdResetPreferences->SetCaption("Reset to Defaults");
    cmdLanguage = new uHoverButton(this);
    cmdLanguage->SetCaption("Choose Language");
    cmdOK = new uHoverButton(this);
    cmdOK->SetCaption("OK");
    cmdCancel = new uHoverButton(this);
    cmdCancel->SetCaption("Cancel");

    const std::pair<const char*, QWidget*> named[] = {
        {"Picture1", Picture1}, {"pnlCorvane", pnlCorvane}, {"pnlAudiowall", pnlAudiowall},
        {"pnlAppearance", pnlAppearance}, {"picCorvanePrefs", picCorvanePrefs}, {"picAudioPrefs", picAudioPrefs},
        {"picAppearance", picAppearance}, {"chkSearchWholeWords", chkSearchWholeWords},
        {"chkSearchMatchCase", chkSearchMatchCase}, {"chkEditorDescriptions", chkEditorDescriptions},
        {"tbsSample", tbsSample}, {"HDSample", HDSample}, {"pnlDarkText", pnlDarkText},
        {"pnlLightText", pnlLightText}, {"lblSample", lblSample}, {"cmdChangeColour", cmdChangeColour},
        {"cmdDefaultColours", cmdDefaultColours}, {"cmdTextColour", cmdTextColour}, {"cmdInnerText", cmdInnerText},
        {"cmdResetPreferences", cmdResetPreferences}, {"cmdLanguage", cmdLanguage}, {"cmdOK", cmdOK},
        {"cmdCancel", cmdCancel}};
    for (const auto& [name, w] : named)
        w->setObjectName(name);
    mnuPopupColours->setObjectName("mnuPopupColours");
    // Positions are relative to a control's own parent, so Place runs once for each parent, after
    // the names are set. These three share a table; the other two pages have their own.
    for (QWidget* parent : {static_cast<QWidget*>(this), Picture1, picAudioPrefs})
        DialogLook::Place(parent, frmCustomiseLayout::Places);
    DialogLook::Place(picCorvanePrefs, frmCustomiseLayout::CorvanePlaces);
    DialogLook::Place(picAppearance, frmCustomiseLayout::AppearancePlaces);

    for (uPanel* p : {pnlCorvane, pnlAudiowall, pnlAppearance})
        connect(p, &uPanel::Click, this, &frmCustomise::showSelectedPage);
    // Doesn't call recolour, unlike the text colours below: repainting after a new back colour is
    // left to FactorsChanged.
    connect(cmdChangeColour, &uHoverButton::Click, this, [this] { mModel->ChooseBackColour(); });
    connect(cmdTextColour, &uHoverButton::Click, this, [this] { if (mModel->ChooseTextColour()) recolour(); });
    // The two text samples work as buttons too, with the same choice as the button for their
    // colour. The window is recoloured only when the model reports that a colour was taken.
    connect(pnlDarkText, &uPanel::Click, this, [this] { if (mModel->ChooseTextColour()) recolour(); });
    connect(cmdInnerText, &uHoverButton::Click, this, [this] { if (mModel->ChooseInnerTextColour()) recolour(); });
    connect(pnlLightText, &uPanel::Click, this, [this] { if (mModel->ChooseInnerTextColour()) recolour(); });
    // Any mouse button on the arrow opens the schemes.
    connect(cmdDefaultColours, &uHoverButton::MouseDown, this, [this](qint16, qint16, float, float) { showSchemeMenu(); });
    connect(cmdLanguage, &uHoverButton::Click, this, [this] { mModel->ChooseLanguage(this); });
    // After a successful reset the window leaves through reject and not through savePreferences,
    // so nothing held here is saved on top of the reset. If the reset returns false, the window
    // stays.
    connect(cmdResetPreferences, &uHoverButton::Click, this, [this] {
        if (mModel->ResetPreferences())
            reject();
    });
    connect(cmdOK, &uHoverButton::Click, this, &frmCustomise::savePreferences);
    connect(cmdCancel, &uHoverButton::Click, this, &QDialog::reject);
}

QWidget* frmCustomise::CurrentPage() const
{
    // isVisibleTo asks whether the page would show if this window did, so the answer is right even
    // before the window is on the screen, where isVisible would be false.
    for (QWidget* page : {picCorvanePrefs, picAudioPrefs, picAppearance})
        if (page->isVisibleTo(this))
            return page;
    return nullptr;
}

// Appearance is the fallback, so exactly one page shows even if no panel has the value 1. The
// panels are tested in order, and pnlCorvane wins over pnlAudiowall.
void frmCustomise::showSelectedPage()
{
    QWidget* shown = pnlCorvane->Value() == 1 ? picCorvanePrefs
                     : pnlAudiowall->Value() == 1 ? picAudioPrefs
                                                  : picAppearance;
    for (QWidget* page : {picCorvanePrefs, picAudioPrefs, picAppearance})
        page->setVisible(page == shown);
    shown->raise();
}

// Runs once from the constructor and again after each colour change. Picture1 isn't filled here,
// so the area behind the section panels keeps its white.
void frmCustomise::recolour()
{
    cGraphicsRenderer& r = mModel->Renderer();
    for (QWidget* w : {static_cast<QWidget*>(this), picAppearance, picCorvanePrefs, picAudioPrefs})
        DialogLook::Fill(w, r.MainColour(), r.TextColour());
    tbsSample->SetTextColour(r.TextColour());
    for (uPanel* p : {pnlDarkText, HDSample, pnlLightText})
        p->SetTextColour(r.TextColour());
    // These two come second because they need both colours: the plain text colour from the loop
    // above and the inner one on top.
    for (uPanel* p : {pnlLightText, HDSample})
        p->SetInnerTextColour(r.InnerTextColour());
    // The hover buttons aren't given the renderer in buildControls, so their colours have to be
    // set again each time.
    for (uHoverButton* b : {cmdChangeColour, cmdDefaultColours, cmdTextColour, cmdInnerText, cmdResetPreferences,
                            cmdLanguage, cmdOK, cmdCancel})
        DialogLook::SkinButton(b, r);
    update();
}

void frmCustomise::showSchemeMenu()
{
    const auto& schemes = cCustomiseModel::Schemes();
    // Adds just the entries still lacking, so a second opening makes no duplicates. The number
    // captured by an action counts from 1: the first action shows schemes[0] and calls
    // UseScheme(1).
    while (mnuColour.size() < int(schemes.size())) {
        const int entry = int(mnuColour.size()) + 1;
        QAction* a = mnuPopupColours->addAction(QString());
        connect(a, &QAction::triggered, this, [this, entry] { mModel->UseScheme(entry); });
        mnuColour << a;
    }
    for (int i = 0; i < mnuColour.size(); ++i) {
        mnuColour[i]->setText(schemes[i].Caption);
        mnuColour[i]->setData(schemes[i].Preset);
        mnuColour[i]->setVisible(true);
    }
    // Lines up the menu's right edge with the button's: with the button ending at x 500 and a menu
    // 180 wide, it opens at 320, just below the button.
    const QPoint bottomRight = cmdDefaultColours->mapToGlobal(QPoint(cmdDefaultColours->width(), cmdDefaultColours->height()));
    // popup returns at once; the choice comes later through the action's triggered signal.
    mnuPopupColours->popup(QPoint(bottomRight.x() - mnuPopupColours->sizeHint().width(), bottomRight.y()));
}

// Save returns 0 when it fails, and accept is reached on other values only.
void frmCustomise::savePreferences()
{
    // A failed save has said so; the window stays open.
    if (mModel->Save() != 0)
        accept();
}

// Return and the keypad's Enter both reach OK as key code 13, Escape reaches Cancel as 27. The
// early returns keep QDialog from handling the same key a second time.
void frmCustomise::keyPressEvent(QKeyEvent* e)
{
    // OK is the default button and Cancel the cancel button.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        cmdOK->AccessKeyPress(13);
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        cmdCancel->AccessKeyPress(27);
        return;
    }
    QDialog::keyPressEvent(e);
}
