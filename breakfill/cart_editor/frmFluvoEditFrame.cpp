// The cart editor window's frame and pages: the panels its areas are laid out in, their rules
// on resize, the skinned tab strips and toolbars, the overview's tooltip, the set-up on the
// first activation after each showing and the paste of the text boxes' right-click menus.
#include "breakfill/cart_editor/frmFluvoEdit.h"

#include "breakfill/cart_editor/FluvoEditFN.h"
#include "breakfill/cart_editor/FluvoEditPictures.h"
#include "breakfill/cart_editor/frmFluvoEditLayout.h"
#include "breakfill/cart_editor/uAudioEditorView.h"
#include "services/Globals.h"
#include "controls/render/GraphicFunctions.h"
#include "controls/render/cGraphicsRenderer.h"
#include "controls/render/uPanel.h"
#include "controls/render/uTabStrip.h"
#include "platform/playout/IHardDiskItem.h"
#include "platform/playout/IPlayoutSystemAudio.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <functional>

namespace {

using frmFluvoEditLayout::tyBox;

template <class W>
W* make(QWidget* parent, const char* name, W* w)
{
    w->setParent(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// Moves an existing control into its panel (under a new name when given).
void reparent(QWidget* w, QWidget* parent, const char* name = nullptr)
{
    if (!w)
        return;
    w->setParent(parent);
    if (name)
        w->setObjectName(QString::fromLatin1(name));
}

// Moves a label made with the other controls into its panel.
QLabel* labelInto(QWidget* window, const char* name, QWidget* parent)
{
    auto* l = window->findChild<QLabel*>(QString::fromLatin1(name));
    reparent(l, parent);
    return l;
}

// The page area of a tab control whose own tab bar is hidden under a skinned strip: the rest
// of the control beside the strip, or the place the layout gives the pages.
class cPageAreaStyle : public QProxyStyle {
public:
    explicit cPageAreaStyle(std::function<QRect(const QWidget*)> area) : mArea(std::move(area)) {}

    QRect subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const override
    {
        if (element == SE_TabWidgetTabContents || element == SE_TabWidgetTabPane)
            return mArea(widget);
        if (element == SE_TabWidgetTabBar)
            return QRect();
        return QProxyStyle::subElementRect(element, option, widget);
    }
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        // The strip and the pages draw the control; no frame of the platform's look.
        if (element == PE_FrameTabWidget)
            return;
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

private:
    std::function<QRect(const QWidget*)> mArea;
};

// A skinned strip of tabs over a tab control: the control keeps its pages and its index, the
// strip shows and chooses them.
uTabStrip* skinTabs(QTabWidget* tabs, qint32 orientation, std::function<QRect(const QWidget*)> area)
{
    auto* style = new cPageAreaStyle(std::move(area));
    style->setParent(tabs);
    tabs->setStyle(style);
    tabs->tabBar()->hide();
    // Its focus would go to the hidden bar, so Tab would stay where it was: Tab passes it by.
    tabs->setFocusPolicy(Qt::NoFocus);
    auto* strip = new uTabStrip(tabs);
    strip->setObjectName(tabs->objectName() + "Strip");
    strip->SetTabOrientation(orientation);
    strip->SetTabs(tabs->count());
    for (int i = 0; i < tabs->count(); ++i)
        strip->SetTabCaption(i + 1, tabs->tabText(i));
    strip->SetSelectedTab(tabs->currentIndex() + 1);
    QObject::connect(strip, &uTabStrip::Click, tabs, [tabs, strip](qint16) {
        if (tabs->currentIndex() != strip->SelectedTab() - 1)
            tabs->setCurrentIndex(strip->SelectedTab() - 1);
    });
    QObject::connect(tabs, &QTabWidget::currentChanged, strip, [strip](int index) {
        if (index >= 0)
            strip->SetSelectedTab(index + 1);
    });
    return strip;
}

// The strip lies under the whole tab control, its pages on top of its page area, and follows
// the control's size.
class cStripFollower : public QObject {
public:
    cStripFollower(QTabWidget* tabs, uTabStrip* strip) : QObject(tabs), mStrip(strip)
    {
        tabs->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show) {
            mStrip->setGeometry(static_cast<QWidget*>(watched)->rect());
            mStrip->lower();
        }
        return false;
    }

private:
    uTabStrip* mStrip;
};

} // namespace

void frmFluvoEdit::arrangeControls()
{
    // The program's own small face, as the main window's strips use, so captions fit their places.
    setFont(QFont("Arial", 8));
    // The covering panel while the full editor runs, and the transport strip; the transport
    // and the full editor's hand-off may have made them already.
    if (!pnlAudioEditorRunning)
        pnlAudioEditorRunning = make(this, "pnlAudioEditorRunning", new uPanel);
    if (!pnlAudioEditorRunningDesc)
        pnlAudioEditorRunningDesc = make(pnlAudioEditorRunning, "pnlAudioEditorRunningDesc", new uPanel);
    pnlAudioEditorRunning->hide();
    if (!picTransport)
        picTransport = make(this, "picTransport", new QWidget);
    pnlPosition = make(picTransport, "pnlPosition", new uPanel);
    make(pnlPosition, "lblPositionDesc", new QLabel("Current:"));
    lblPosition = make(pnlPosition, "lblPosition", new QLabel("00:00:00.00"));
    make(pnlPosition, "lblLengthDesc", new QLabel("Length:"));
    reparent(lblLength, pnlPosition);

    // The General page: titles, custom colours and content type along the top, the audio below.
    fraTitles = make(picGeneral, "fraTitles", new QWidget);
    for (int i = 1; i <= 3; ++i) {
        reparent(lblDescriptionDesc[i], fraTitles);
        reparent(txtDescription[i], fraTitles);
        reparent(cmdGoogleDesc[i], fraTitles);
    }
    for (int i = 1; i <= 2; ++i)
        reparent(cmdSwapDescriptions[i], fraTitles);
    pnlCustomColours = make(picGeneral, "pnlCustomColours", new uPanel);
    for (QWidget* w : {static_cast<QWidget*>(chkDefaultColours), static_cast<QWidget*>(cmdChangeBackgroundColour),
                       static_cast<QWidget*>(cmdChangeForegroundColour)})
        reparent(w, pnlCustomColours);
    fraContentType = make(picGeneral, "fraContentType", new QWidget);
    for (QWidget* w : std::initializer_list<QWidget*>{lblContentTypeDesc, comboContentType, lblCategoryDesc, comboCategory,
                                                     lblEndTypeDesc, imgComboEndType, hovPlayEnding})
        reparent(w, fraContentType);
    picAudioDisplay = make(picGeneral, "picAudioDisplay", new QWidget);
    for (QWidget* w : std::initializer_list<QWidget*>{toolAudioEditor, pnlAudioEditorCover, picTimingButtons, picPlaySections})
        reparent(w, picAudioDisplay);
    pnlAudioPart = make(fraNoWaveform, "pnlAudioPart", new uPanel);
    lblAudioPart = make(pnlAudioPart, "lblAudioPart", new QLabel("Audio Information"));
    lblAudioPart->setAlignment(Qt::AlignCenter);
    picAudioView = make(fraNoWaveform, "picAudioView", new QWidget);
    picAudioView->setMouseTracking(true);
    picAudioView->setToolTip("Audio Information");
    picAudioView->setAttribute(Qt::WA_StyledBackground);
    if (!prgPlayProgress) {
        prgPlayProgress = make(fraNoWaveform, "prgPlayProgress", new QProgressBar);
        prgPlayProgress->setTextVisible(false);
        prgPlayProgress->setRange(0, 1000);
        prgPlayProgress->setValue(0);
    }
    // One extro search button, in the section buttons' panel (the transport makes it).
    if (!hovAutoExtro)
        hovAutoExtro = make(picPlaySections, "hovAutoExtro", new QPushButton("Auto Extro"));
    else
        reparent(hovAutoExtro, picPlaySections);

    // The Other page: notes and pictures, then copyright, timing commands and loop, then the
    // audio's information.
    tbsNotes = make(picOther, "tbsNotes", new QTabWidget);
    auto* notesPage = new QWidget;
    notesPage->setObjectName("picNotesPage");
    tbsNotes->addTab(notesPage, "Notes and Pictures");
    fraNotes = make(notesPage, "fraNotes", new QWidget);
    labelInto(this, "lblStudioNotesDesc", fraNotes);
    reparent(txtNotes, fraNotes);
    labelInto(this, "lblWebTextDisplayDesc", fraNotes);
    reparent(txtWebNotes, fraNotes);
    make(fraNotes, "lblDABDesc", new QLabel("DAB Notes:"));
    txtDAB = make(fraNotes, "txtDAB", new QLineEdit);
    labelInto(this, "lblItemURLDesc", fraNotes);
    reparent(txtURL, fraNotes);
    labelInto(this, "lblOnlineStoreReferenceDesc", fraNotes);
    reparent(txtOnlineStoreRef, fraNotes);
    for (int i = 1; i <= 3; ++i) {
        lblCustomFieldDesc[i] = make(fraNotes, qPrintable("lblCustomFieldDesc" + QString::number(i)),
                                     new QLabel("Custom Field " + QString::number(i) + ":"));
        txtCustomField[i] = make(fraNotes, qPrintable("txtCustomField" + QString::number(i)), new QLineEdit);
    }
    reparent(pnlPictures, notesPage);
    pnlPictures->setAttribute(Qt::WA_StyledBackground);
    cmdMovePicUp->setText("<<");
    cmdMovePicDown->setText(">>");
    cmdImportPicture->setText("+");
    cmdImportPicture->setToolTip("Import a Picture");
    cmdClearPic->setText("X");
    cmdClearPic->setToolTip("Delete this Picture");
    cmdImageSearch->setText("?");

    // tbsOther: the copyright frame goes on a page of its own, then the timing commands, then
    // the loop and kill date.
    tbsOther->removeTab(tbsOther->indexOf(fraCopyright));
    auto* copyrightPage = new QWidget;
    copyrightPage->setObjectName("picCopyrightPage");
    tbsOther->insertTab(0, copyrightPage, "Copyright");
    reparent(fraCopyright, copyrightPage);
    fraCopyright->setVisible(true);
    picCopyrightMain = make(fraCopyright, "picCopyrightMain", new QWidget);
    picCopyrightTiming = make(fraCopyright, "picCopyrightTiming", new QWidget);
    make(picCopyrightMain, "lblCopyrightMainDesc", new QLabel("Main Copyright Details:"));
    cmdCopyProductTitle = make(picCopyrightMain, "cmdCopyProductTitle", new QPushButton("<"));
    cmdCopyProductTitle->setToolTip("Copy the Item Title");
    for (const char* name : {"lblProductTitleDesc", "lblMusicTitleDesc", "lblPerformerDesc", "lblComposerDesc",
                             "lblPublisherDesc", "lblRecordLabelDesc", "lblRecordNumberDesc", "lblISRCDesc"})
        labelInto(this, name, picCopyrightMain);
    for (QWidget* w : std::initializer_list<QWidget*>{txtProductTitle, txtMusicTitle, cmdCopyMusicTitle, txtPerformer,
                                                     cmdCopyPerformer, txtComposer, txtPublisher, txtRecordLabel,
                                                     txtRecordNumber, txtISRC, cmdISRCLookup})
        reparent(w, picCopyrightMain);
    for (QWidget* w : std::initializer_list<QWidget*>{chkCopyrightCode, listCopyrightCode})
        reparent(w, picCopyrightTiming);
    labelInto(this, "lblRightsDesc", picCopyrightTiming);
    reparent(txtRightsManagementRef, picCopyrightTiming);
    auto* loopPage = new QWidget;
    loopPage->setObjectName("picLoopPage");
    tbsOther->addTab(loopPage, "Other");
    fraLooping = make(loopPage, "fraLooping", new QGroupBox("Loop Section:"));
    for (QWidget* w : std::initializer_list<QWidget*>{chkLoop, lblLoopStartDesc, mtxtLoopStart, lblLoopEndDesc, mtxtLoopEnd,
                                                     chkMaxLoop, txtMaxLoop, lblLoopCount, chkLoopJump, cmdPlayLoop})
        reparent(w, fraLooping);
    fraKillDate = make(loopPage, "fraKillDate", new QGroupBox("Kill Date:"));
    for (QWidget* w : std::initializer_list<QWidget*>{chkKillDate, txtKillDate, lblKillDay})
        reparent(w, fraKillDate);
    fraOtherAudioInfo = make(picOther, "fraOtherAudioInfo", new QGroupBox("Other Information:"));
    reparent(lblAudioFormat, fraOtherAudioInfo);
    reparent(lblOriginalFileName, fraOtherAudioInfo);
    tbsOther->setCurrentIndex(0);

    skinControls();
    mPlaces = frmFluvoEditLayout::InitialPlaces();
    applyPlaces();
}

void frmFluvoEdit::connectFrameControls()
{
    connect(txtDAB, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (loading())
            return;
        mModel.CurrentItem->SetDABText(text.trimmed());
        edited();
    });
    for (int i = 1; i <= 3; ++i)
        connect(txtCustomField[i], &QLineEdit::textChanged, this, [this, i](const QString& text) {
            if (loading())
                return;
            mModel.CurrentItem->SetCustomField(i, text.trimmed());
            edited();
        });
    connect(cmdCopyProductTitle, &QPushButton::clicked, this,
            [this] { txtProductTitle->setText(txtDescription[1]->text().trimmed()); });
    // The right-click menu's paste keeps to the box's length as Ctrl+V does.
    for (QLineEdit* box : {txtDescription[1], txtDescription[2], txtDescription[3], txtMaxLoop}) {
        box->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(box, &QWidget::customContextMenuRequested, this, [this, box](const QPoint& at) {
            QMenu* menu = box->createStandardContextMenu();
            menu->setObjectName("mnuTextBox");
            menu->setAttribute(Qt::WA_DeleteOnClose);
            const QString pasteText = QCoreApplication::translate("QLineEdit", "&Paste");
            for (QAction* paste : menu->actions()) {
                if (!paste->text().startsWith(pasteText))
                    continue;
                paste->setObjectName("edit-paste");
                disconnect(paste, &QAction::triggered, nullptr, nullptr);
                connect(paste, &QAction::triggered, this, [this, box] { pasteFromMenu(box); });
            }
            menu->popup(box->mapToGlobal(at));
        });
    }
    picAudioView->installEventFilter(this);
}

bool frmFluvoEdit::pasteFromMenu(QLineEdit* box)
{
    if (turnAway())
        return false;
    const int cap = box == txtMaxLoop ? FluvoEditFN::kMaxLoopLength : FluvoEditFN::kDescriptionLength;
    if (!pasteInto(box, cap))
        box->paste();
    return true;
}

void frmFluvoEdit::skinControls()
{
    auto detailsArea = [this](const QWidget*) {
        const auto it = mPlaces.constFind("picGeneral");
        return it == mPlaces.cend() ? QRect() : it->ToPixels();
    };
    tbsDetailsStrip = skinTabs(tbsDetails, tsoTop, detailsArea);
    new cStripFollower(tbsDetails, tbsDetailsStrip);
    auto sideArea = [](const QWidget* tabs) {
        return QRect(0, 0, tabs->width() - Twips::ToPixelsX(frmFluvoEditLayout::kSideTabDepth), tabs->height());
    };
    tbsNotesStrip = skinTabs(tbsNotes, tsoRight, sideArea);
    new cStripFollower(tbsNotes, tbsNotesStrip);
    tbsOtherStrip = skinTabs(tbsOther, tsoRight, sideArea);
    new cStripFollower(tbsOther, tbsOtherStrip);
    for (uTabStrip* strip : {tbsDetailsStrip, tbsNotesStrip, tbsOtherStrip})
        strip->SetFont(QFont("Arial", 8));
    for (QToolBar* bar : {toolMain, toolAudioEditor}) {
        bar->setAttribute(Qt::WA_StyledBackground);
        bar->setIconSize(QSize(16, 16));
        // Pictures with their tooltips; a button without a picture shows its caption.
        bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
}

// The look of the frame from the renderer: the tab strips and panels are drawn by it, the
// toolbars take its main, light, inner and text colours.
void frmFluvoEdit::frameColours()
{
    if (!clsRenderer)
        return;
    const cGraphicsRenderer& r = *clsRenderer;
    for (uTabStrip* strip : {tbsDetailsStrip, tbsNotesStrip, tbsOtherStrip})
        if (strip->GraphicsRenderer() != clsRenderer)
            strip->SetGraphicsRenderer(clsRenderer);
    for (QWidget* w : std::initializer_list<QWidget*>{pnlAudioEditorRunning, pnlAudioEditorRunningDesc, pnlPosition,
                                                     pnlCustomColours, pnlAudioPart})
        if (auto* panel = qobject_cast<uPanel*>(w); panel && panel->GraphicsRenderer() != clsRenderer)
            panel->SetGraphicsRenderer(clsRenderer);
    const QColor main = GraphicFunctions::ToQColor(static_cast<OLE_COLOR>(r.MainColour()));
    const QColor light = GraphicFunctions::ToQColor(static_cast<OLE_COLOR>(r.LightColour()));
    const QColor inner = GraphicFunctions::ToQColor(static_cast<OLE_COLOR>(r.InnerColour()));
    const QColor text = GraphicFunctions::ToQColor(r.TextColour());
    const QString sheet = QString("QToolBar { background: %1; border: 1px solid %2; spacing: 2px; }"
                                  "QToolBar QToolButton { color: %3; background: %4; border: 1px solid %2;"
                                  " border-radius: 3px; padding: 1px 4px; margin: 1px; }"
                                  "QToolBar QToolButton[popupMode=\"1\"] { padding-right: 14px; }"
                                  "QToolBar QToolButton::menu-button { width: 12px; border-left: 1px solid %2; }"
                                  "QToolBar QToolButton:hover { background: %5; }"
                                  "QToolBar QToolButton:checked { background: %5; border-color: %3; }"
                                  "QToolBar QToolButton:disabled { color: %6; }")
                              .arg(light.name(), main.darker(130).name(), text.name(), main.lighter(110).name(),
                                   inner.name(), main.darker(160).name());
    toolMain->setStyleSheet(sheet);
    // The audio toolbar's many pictures sit closer so that all of them fit.
    toolAudioEditor->setStyleSheet(sheet + "QToolBar QToolButton { padding: 1px 2px; }");
    for (QWidget* w : std::initializer_list<QWidget*>{tbsDetails, tbsNotes, tbsOther, picAudioView}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Window, w == picAudioView ? inner : light);
        w->setPalette(p);
        w->setAutoFillBackground(true);
    }
}

void frmFluvoEdit::applyPlaces()
{
    for (QWidget* c : findChildren<QWidget*>()) {
        const QString n = c->objectName();
        // The detail pages are placed by their tab control.
        if (n.isEmpty() || n == "picGeneral" || n == "picOther")
            continue;
        const auto it = mPlaces.constFind(n);
        if (it == mPlaces.cend() || c->geometry() == it->ToPixels())
            continue;
        // A control of the audio area made in another panel is left where its maker put it.
        const QString parent = frmFluvoEditLayout::ExpectedParent(n);
        if (!parent.isEmpty() && (!c->parentWidget() || c->parentWidget()->objectName() != parent))
            continue;
        c->setGeometry(it->ToPixels());
    }
    // The main toolbar's buttons end before the cart number and the navigation lying on it.
    const int reserved = pnlCartNumber && !pnlCartNumber->isHidden() ? toolMain->width() - pnlCartNumber->x() : 0;
    if (toolMain->contentsMargins().right() != std::max(0, reserved))
        toolMain->setContentsMargins(0, 0, std::max(0, reserved), 0);
}

void frmFluvoEdit::placeAudioControls()
{
    // The editor view, its floating panels, the meters and the zoom column go into the audio
    // area, where its rules place them; the editor view covers the cover panel when shown.
    for (QWidget* w : std::initializer_list<QWidget*>{ctlEditor, krvLeftVol, krvRightVol, picZoomControls, pnlSelection,
                                                     pnlProgress, hovWaveExportClip, hoxWaveAddClipToPad})
        reparent(w, picAudioDisplay);
    for (QWidget* w : std::initializer_list<QWidget*>{pnlSelection, pnlProgress, hovWaveExportClip, hoxWaveAddClipToPad})
        if (w)
            w->raise();
    reparent(lblProgressDesc, pnlProgress);
    reparent(prgProgress, pnlProgress);
    // A set button's caption stands above its time box, which lies over the button's foot.
    for (const frmFluvoEditLayout::tyTimingSlot& slot : frmFluvoEditLayout::kTimingSlots) {
        auto* b = picTimingButtons->findChild<QPushButton*>(QString::fromLatin1(slot.SetButton));
        const tyBox set = mPlaces.value(slot.SetButton), box = mPlaces.value(slot.TimeBox);
        if (!b)
            continue;
        const int foot = Twips::ToPixelsY(set.Top + set.Height - box.Top);
        b->setStyleSheet(QString("QPushButton { padding-bottom: %1px; }").arg(foot));
    }
    toolbarPictures();
    applyLoopState();
    // The rows made after the frame's first places take theirs from the rules now.
    for (const char* panel : {"picAudioDisplay", "picTimingButtons", "picZoomControls", "picPlaySections"})
        frmFluvoEditLayout::LayoutPanel(mPlaces, QString::fromLatin1(panel), layoutState());
    applyPlaces();
}

void frmFluvoEdit::toolbarPictures()
{
    using namespace FluvoEditPictures;
    // An entry made a separator after it was added still stands as a button: added again it
    // is drawn as the separator line.
    const QList<QAction*> audio = toolAudioEditor->actions();
    for (qsizetype i = 0; i < audio.size(); ++i)
        if (audio[i]->isSeparator() && qobject_cast<QToolButton*>(toolAudioEditor->widgetForAction(audio[i]))) {
            toolAudioEditor->removeAction(audio[i]);
            toolAudioEditor->insertAction(i + 1 < audio.size() ? audio[i + 1] : nullptr, audio[i]);
        }
    for (QAction* a : toolAudioEditor->actions()) {
        const QString key = a->objectName();
        if (a->isSeparator() || AudioButtonImage(key).isEmpty())
            continue;
        a->setIcon(ToolbarPicture(a->property("image").toString().isEmpty() ? AudioButtonImage(key)
                                                                              : a->property("image").toString()));
        a->setText(AudioButtonCaption(key));
    }
    static const std::pair<const char*, const char*> mainPictures[] = {
        {"new", "new"},         {"open", "open"},           {"save", "disk"},         {"saveas", "saveas"},
        {"createsnapshot", "cameraadd"}, {"edit", "edit"}, {"import", "importwave"}, {"exporttransport", "exportwave"},
        {"delete", "delete"},   {"descriptions", "descriptions"}, {"timing", "toggletiming"}, {"info", "info"},
    };
    for (const auto& [key, image] : mainPictures)
        for (QAction* a : toolMain->actions())
            if (a->objectName() == QLatin1String(key) && !a->isSeparator())
                a->setIcon(ToolbarPicture(QString::fromLatin1(image)));
    static const std::pair<QAction* frmFluvoEdit::*, const char*> tips[] = {
        {&frmFluvoEdit::actOpen, "Open a file for editing"},
        {&frmFluvoEdit::actSave, "Save"},
        {&frmFluvoEdit::actSaveAs, "Save As..."},
        {&frmFluvoEdit::actDescriptions, "Display the Cart Descriptions"},
        {&frmFluvoEdit::actTiming, "Display the Cart Intros/Extros"},
    };
    for (const auto& [member, tip] : tips)
        if (QAction* a = this->*member)
            a->setToolTip(QString::fromLatin1(tip));
}

frmFluvoEditLayout::tyLayoutState frmFluvoEdit::layoutState() const
{
    frmFluvoEditLayout::tyLayoutState s;
    s.DisplayDescriptions = mModel.DisplayDescriptions;
    s.DisplayTimings = mModel.DisplayTimings;
    s.IntroMidEnabled = mModel.IntroMidEnabled;
    s.InternetLinksShown = mModel.InternetLinksShown;
    auto* pa = Globals().gPlayoutSystemAudio.get();
    s.ISRCSearchAddress = pa && !pa->AudiowallSettings().ISRCSearchURL().isEmpty();
    return s;
}

void frmFluvoEdit::LayoutPanel(const QString& panel)
{
    frmFluvoEditLayout::LayoutPanel(mPlaces, panel, layoutState());
    applyPlaces();
}

void frmFluvoEdit::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (keepStandaloneMaximised())
        return;
    if (frmFluvoEditLayout::Relayout(mPlaces, Twips::FromPixelsX(width()), Twips::FromPixelsY(height()), layoutState()))
        applyPlaces();
}

// A plain-file window is always shown maximised: shown or restored, it is maximised again.
bool frmFluvoEdit::keepStandaloneMaximised()
{
    QWidget* frame = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
    if (!mModel.StandaloneMode || frame->isHidden() ||
        (frame->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)))
        return false;
    QTimer::singleShot(0, frame, [frame] { frame->showMaximized(); });
    return true;
}

void frmFluvoEdit::showAudioStatus(const QString& text)
{
    pnlAudioEditorCover->SetCaption(text);
}

void frmFluvoEdit::firstActivation()
{
    if (mActivatedSinceShown)
        return;
    // Once per showing: the first pages, the covering panel away, the buttons up to date.
    tbsDetails->setCurrentIndex(0);
    tbsOther->setCurrentIndex(0);
    pnlAudioEditorRunning->hide();
    pnlAudioEditorRunning->lower();
    mActivatedSinceShown = true;
    ++mActivationSetUps;
    mModel.ReleaseIdlePlayers();
    UpdateButtons();
    tbsDetails->setCurrentIndex(0);
}

// In the main window's area the frame's activation stands for the window's own.
void frmFluvoEdit::watchFrameActivation()
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        connect(sub, &QMdiSubWindow::aboutToActivate, this, &frmFluvoEdit::firstActivation, Qt::UniqueConnection);
}

// A frame already active when shown again is not activated anew; being put in front is its
// activation.
void frmFluvoEdit::frameShownInFront()
{
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (sub && sub->mdiArea() && sub->mdiArea()->activeSubWindow() == sub)
        firstActivation();
}

void frmFluvoEdit::overviewMouseMove(QPoint pos)
{
    if (!mModel.CurrentItem)
        return;
    const IHardDiskItem& item = *mModel.CurrentItem;
    FluvoEditFN::tyOverviewPoints p;
    p.Length = item.Length();
    p.IntroStart = item.IntroStart();
    p.IntroMid = item.IntroMid();
    p.IntroEnd = item.IntroEnd();
    p.HookStart = item.HookStart();
    p.HookEnd = item.HookEnd();
    p.Extro = item.Extro();
    p.LoopStart = item.LoopStart();
    p.LoopEnd = item.LoopEnd();
    p.IntroMidEnabled = mModel.IntroMidEnabled;
    p.AudioReady = item.HasAudioFile() && !mModel.LengthUnknown;
    // Twips inside the overview's inner area (one pixel of border on each side).
    const QRect inner = picAudioView->rect().adjusted(1, 1, -1, -1);
    const QString text = FluvoEditFN::OverviewSection(
        p, Twips::PixelsToTwipsX(pos.x() - inner.left()), Twips::PixelsToTwipsY(pos.y() - inner.top()),
        Twips::PixelsToTwipsX(inner.width()), Twips::PixelsToTwipsY(inner.height()));
    if (picAudioView->toolTip() != text)
        picAudioView->setToolTip(text);
}
