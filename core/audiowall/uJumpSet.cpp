/*
 * Shows a jump set file as pages of buttons and, in edit mode, lets them be added, edited and
 * deleted. readSet loads the records and counts, Layout places the widgets, and LayoutJumpButtons
 * fills in and shows those of the current page. Record i belongs to element i - 1 of hovJump,
 * pnlEdit and pnlDelete, which grow together and are not cut back when a set gets smaller.
 * Additions and deletions are written to the file first and then read back into mButtons. A click
 * on a button sends its destination with JumpClicked.
 */
#include "core/audiowall/uJumpSet.h"

#include "services/LocalisationFN.h"
#include "controls/dialogs/DialogLook.h"
#include "controls/dialogs/DialogPresenter.h"
#include "controls/render/cGraRendSvc.h"
#include "controls/render/cGraphicsRenderer.h"
#include "controls/render/cPropertyBag.h"
#include "controls/render/uHoverButton.h"
#include "controls/render/uPanel.h"
#include "core/audiowall/JumpPictures.h"
#include "core/audiowall/frmJumpProperties.h"
#include "core/audiowall/uJumpSetLayout.h"

#include <QLabel>
#include <algorithm>

using namespace uJumpSetLayout;

namespace {

void place(QWidget* w, const Twips::tyPlace& p)
{
    w->setGeometry(Twips::Rect(p));
}

} // namespace

// The fixed children are made before resize and InitProperties, because both can lead to Layout,
// which places them. InitProperties comes last, as it sets the renderer and colours on widgets
// that must exist by then.
uJumpSet::uJumpSet(QWidget* parent) : QWidget(parent), mRendererService(std::make_unique<cGraRendSvc>())
{
    setObjectName("uJumpSet");
    InitLocalisation(true);
    cmdJumpsLeft = new uPanel(this);
    cmdJumpsLeft->setObjectName("cmdJumpsLeft");
    cmdJumpsLeft->setToolTip("Display the previous page of Jump Buttons");
    pnlJumpCaption = new uPanel(this);
    pnlJumpCaption->setObjectName("pnlJumpCaption");
    cmdJumpsRight = new uPanel(this);
    cmdJumpsRight->setObjectName("cmdJumpsRight");
    cmdJumpsRight->setToolTip("Display the next page of Jump Buttons");
    pnlAdd = new uPanel(this);
    pnlAdd->setObjectName("pnlAdd");
    pnlAdd->SetCaption("+");
    pnlAdd->setToolTip("Add another Jump Button");
    lblNoJumps = new QLabel(this);
    lblNoJumps->setObjectName("lblNoJumps");
    for (uPanel* p : {cmdJumpsLeft, pnlJumpCaption, cmdJumpsRight, pnlAdd})
        p->SetOLEDropMode(0);
    connect(cmdJumpsLeft, &uPanel::Click, this, [this] { changePage(-1); });
    connect(cmdJumpsRight, &uPanel::Click, this, [this] { changePage(1); });
    connect(pnlAdd, &uPanel::Click, this, &uJumpSet::pnlAdd_Click);
    ensureElements(1);
    resize(Twips::ToPixelsX(DesignWidth), Twips::ToPixelsY(DesignHeight));
    InitProperties();
}

// The renderer is shared and may live on. QObject would drop the connection only in its own
// destructor, when this class's members are already gone, so it is cut here.
uJumpSet::~uJumpSet()
{
    disconnect(mRendererConnection);
}

// Adds elements up to count, but keeps at least one and takes none away. A new one gets the
// present font, orientation, colours and edit mode here, since the setters only reach elements
// that exist at the time.
void uJumpSet::ensureElements(qint32 count)
{
    while (static_cast<qint32>(hovJump.size()) < std::max(1, count)) {
        const qint32 i = static_cast<qint32>(hovJump.size()) + 1;
        auto* b = new uHoverButton(this);
        b->setObjectName(QString("hovJump(%1)").arg(i));
        QFont f = b->Font();
        f.setBold(mFontBold);
        b->SetFont(f);
        b->SetOrientation(mOrientation == 1 ? hcoVertical : hcoHorizontal);
        b->SetAlignPictureH(mOrientation == 1 ? hcaCentre : hcaLeft);
        b->SetAlignTextH(mOrientation == 1 ? hcaCentre : hcaLeft);
        b->SetOLEDropMode(0);
        if (mRenderer)
            b->SetBackColour(OLE_COLOR(mRenderer->LightColour()));
        // The tag is read at the click and not captured, because LayoutJumpButtons gives it a new
        // destination when the set changes.
        connect(b, &uHoverButton::Click, this, [this, b] { emit JumpClicked(b->property("tag").toString().trimmed()); });
        auto* del = new uPanel(this);
        del->setObjectName(QString("pnlDelete(%1)").arg(i));
        del->SetCaption("X");
        del->setToolTip("Delete this Jump Button");
        auto* edit = new uPanel(this);
        edit->setObjectName(QString("pnlEdit(%1)").arg(i));
        edit->SetCaption("E");
        edit->setToolTip("Edit this Jump Button");
        for (uPanel* p : {del, edit}) {
            p->SetOLEDropMode(0);
            if (mRenderer)
                p->SetGraphicsRenderer(mRenderer);
            p->setVisible(mCanEdit);
        }
        // i is captured by value and equals the record number for the life of the element, as
        // elements are reused by position.
        connect(edit, &uPanel::Click, this, [this, i] { editButton(i); });
        connect(del, &uPanel::Click, this, [this, i] { deleteButton(i); });
        hovJump.push_back(b);
        pnlDelete.push_back(del);
        pnlEdit.push_back(edit);
    }
}

void uJumpSet::InitProperties()
{
    SetGraphicsRenderer(mRendererService->DefaultGraphicsRenderer());
    mBackColour = mRenderer->MainColour();
    mCaption = "Local Jumps";
    mDisplayCaption = true;
    SetCanEdit(false);
    applyColours();
}

void uJumpSet::ReadProperties(const cPropertyBag& bag)
{
    if (!mRenderer)
        SetGraphicsRenderer(mRendererService->DefaultGraphicsRenderer());
    // The limits are in place before SetJumpSetFilename reads the file, which cuts the set to
    // mMaxButtons and counts pages by columns and rows.
    mMaxButtons = static_cast<qint16>(bag.ReadProperty("MaxButtons", 0).toInt());
    mMaxColumns = static_cast<qint16>(bag.ReadProperty("MaxCols", 5).toInt());
    mMaxRows = static_cast<qint16>(bag.ReadProperty("MaxRows", 2).toInt());
    SetBackColour(bag.ReadProperty("BackColour", mRenderer->MainColour()).toInt());
    SetFontBold(bag.ReadProperty("FontBold", false).toBool());
    SetJumpSetCaption(bag.ReadProperty("JumpSetCaption", "Local Jumps").toString());
    SetCanEdit(bag.ReadProperty("CanEdit", false).toBool());
    SetDisplayIcons(bag.ReadProperty("DisplayIcons", true).toBool());
    SetDisplayCaption(bag.ReadProperty("DisplayCaption", true).toBool());
    SetOrientation(bag.ReadProperty("Orientation", 1).toInt());
    SetJumpSetFilename(bag.ReadProperty("JumpSetFilename", QString()).toString());
    applyColours();
}

// The defaults must stay the same as in ReadProperties, so that a value equal to its default reads
// back unchanged even if the bag does not store it.
void uJumpSet::WriteProperties(cPropertyBag& bag) const
{
    bag.WriteProperty("JumpSetCaption", mCaption, QString("Local Jumps"));
    bag.WriteProperty("JumpSetFilename", mFilename, QString());
    bag.WriteProperty("CanEdit", mCanEdit, false);
    bag.WriteProperty("DisplayIcons", mDisplayIcons, true);
    bag.WriteProperty("DisplayCaption", mDisplayCaption, true);
    bag.WriteProperty("FontBold", mFontBold, false);
    bag.WriteProperty("BackColour", mBackColour, mRenderer ? mRenderer->MainColour() : 0);
    bag.WriteProperty("MaxButtons", mMaxButtons, 0);
    bag.WriteProperty("MaxCols", mMaxColumns, 5);
    bag.WriteProperty("MaxRows", mMaxRows, 2);
    bag.WriteProperty("Orientation", mOrientation, 1);
}

// Reads into a local list, so an empty filename or a failed read returns false with the buttons on
// show unchanged. A good read goes back to page 1.
bool uJumpSet::readSet()
{
    if (mFilename.isEmpty())
        return false;
    std::vector<tyJumpButton> fresh;
    if (!JumpSetFile::ReadSet(mFilename, mMaxButtons, fresh))
        return false;
    mButtons = std::move(fresh);
    mNumberButtons = static_cast<qint16>(mButtons.size());
    mNumberPages = static_cast<qint16>(uJumpSetLayout::NumberPages(mNumberButtons, mMaxColumns, mMaxRows));
    mCurrentPage = 1;
    lblNoJumps->setVisible(mNumberButtons == 0);
    ensureElements(mNumberButtons);
    return true;
}

void uJumpSet::RefreshDisplay()
{
    // readSet goes back to page 1, so the page is kept aside. On page 3 of 3, a deletion that
    // leaves 2 pages ends on page 2.
    const qint16 page = mCurrentPage;
    if (readSet())
        mCurrentPage = std::clamp<qint16>(page, 1, mNumberPages);
    Layout();
}

void uJumpSet::SetJumpSetFilename(const QString& path)
{
    mFilename = path;
    readSet();
    Layout();
}

void uJumpSet::SetJumpSetCaption(const QString& caption)
{
    mCaption = caption;
    pnlJumpCaption->SetCaption(CaptionText(mCaption, mCurrentPage, mNumberPages));
}

void uJumpSet::applyEditPanels()
{
    for (size_t i = 0; i < hovJump.size(); ++i) {
        // isVisibleTo asks whether the button would show if this widget did, so the answer holds
        // before the widget is on screen; isVisible would be false then.
        pnlEdit[i]->setVisible(mCanEdit && hovJump[i]->isVisibleTo(this));
        pnlDelete[i]->setVisible(mCanEdit && hovJump[i]->isVisibleTo(this));
    }
    lblNoJumps->setText(mCanEdit ? "Click the 'Add' button above to add a new button."
                                 : "No Jump Buttons have been created.");
}

void uJumpSet::SetCanEdit(bool v)
{
    mCanEdit = v;
    applyEditPanels();
    Layout();
}

void uJumpSet::SetDisplayIcons(bool v)
{
    mDisplayIcons = v;
    Layout();
}

void uJumpSet::SetDisplayCaption(bool v)
{
    mDisplayCaption = v;
    for (QWidget* w : std::initializer_list<QWidget*>{pnlJumpCaption, cmdJumpsLeft, cmdJumpsRight})
        w->setVisible(v);
    Layout();
}

void uJumpSet::SetFontBold(bool v)
{
    mFontBold = v;
    for (uHoverButton* b : hovJump) {
        QFont f = b->Font();
        f.setBold(v);
        b->SetFont(f);
    }
}

void uJumpSet::SetBackColour(qint32 colour)
{
    mBackColour = colour;
    DialogLook::Fill(this, colour);
}

void uJumpSet::SetMaxColumns(qint16 v)
{
    // 0 becomes 1 and 250 becomes 100; with the same range for rows, the largest grid matches
    // JumpSetFile::MaxRecords.
    mMaxColumns = std::clamp<qint16>(v, 1, 100);
    Layout();
}

void uJumpSet::SetMaxRows(qint16 v)
{
    mMaxRows = std::clamp<qint16>(v, 1, 100);
    Layout();
}

void uJumpSet::SetMaxButtons(qint16 v)
{
    // 0 means no limit, and negative values become 0. The file is not read again here, so the
    // limit counts from the next reading.
    mMaxButtons = std::max<qint16>(v, 0);
}

void uJumpSet::SetGraphicsRenderer(std::shared_ptr<cGraphicsRenderer> renderer)
{
    // A null renderer is ignored, so once one is set mRenderer stays set.
    if (!renderer)
        return;
    disconnect(mRendererConnection);
    mRenderer = std::move(renderer);
    mRendererConnection = connect(mRenderer.get(), &cGraphicsRenderer::FactorsChanged, this, [this] { applyColours(); });
    for (uPanel* p : {cmdJumpsLeft, pnlJumpCaption, cmdJumpsRight, pnlAdd})
        p->SetGraphicsRenderer(mRenderer);
    for (size_t i = 0; i < hovJump.size(); ++i) {
        pnlEdit[i]->SetGraphicsRenderer(mRenderer);
        pnlDelete[i]->SetGraphicsRenderer(mRenderer);
    }
    applyColours();
}

void uJumpSet::SetOrientation(qint32 v)
{
    mOrientation = v;
    for (uHoverButton* b : hovJump) {
        b->SetOrientation(v == 1 ? hcoVertical : hcoHorizontal);
        b->SetAlignPictureH(v == 1 ? hcaCentre : hcaLeft);
        b->SetAlignTextH(v == 1 ? hcaCentre : hcaLeft);
    }
}

void uJumpSet::applyColours()
{
    if (!mRenderer)
        return;
    DialogLook::Fill(this, mRenderer->LightColour());
    for (uHoverButton* b : hovJump)
        b->SetBackColour(OLE_COLOR(mRenderer->LightColour()));
    Layout();
}

void uJumpSet::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    Layout();
}

void uJumpSet::Layout()
{
    // lblNoJumps is the last of the fixed children to be made, so while it is null the others may
    // be missing too.
    if (!lblNoJumps)
        return;
    tyGrid g{Twips::FromPixelsX(width()), Twips::FromPixelsY(height()), mMaxColumns, mMaxRows, mDisplayCaption,
             mDisplayIcons, mCanEdit};
    const tyCaptionBar bar = CaptionBar(g);
    place(cmdJumpsLeft, bar.cmdJumpsLeft);
    place(pnlJumpCaption, bar.pnlJumpCaption);
    place(cmdJumpsRight, bar.cmdJumpsRight);
    place(pnlAdd, bar.pnlAdd);
    pnlAdd->setVisible(AddVisible(mCanEdit, mMaxButtons, mNumberButtons));
    pnlAdd->raise();
    place(lblNoJumps, {"lblNoJumps", 0, FirstTop(g), g.Width, EmptyLabelHeight});
    // Buttons of every page are placed, not just those of the current one, so changePage needs
    // only LayoutJumpButtons.
    for (qint32 i = 1; i <= mNumberButtons && i <= static_cast<qint32>(hovJump.size()); ++i) {
        const tyButtonPlace p = ButtonPlace(g, i);
        place(hovJump[i - 1], p.hovJump);
        place(pnlDelete[i - 1], p.pnlDelete);
        place(pnlEdit[i - 1], p.pnlEdit);
    }
    LayoutJumpButtons();
}

void uJumpSet::LayoutJumpButtons()
{
    tyGrid g{Twips::FromPixelsX(width()), Twips::FromPixelsY(height()), mMaxColumns, mMaxRows, mDisplayCaption,
             mDisplayIcons, mCanEdit};
    mNumberPages = static_cast<qint16>(uJumpSetLayout::NumberPages(mNumberButtons, mMaxColumns, mMaxRows));
    // clamp needs an upper bound of at least 1, so NumberPages must give 1 or more for an empty
    // set too.
    mCurrentPage = std::clamp<qint16>(mCurrentPage, 1, mNumberPages);
    // Under 32 pixels high the small pictures are used.
    const int pictureSize = 32 * Twips::TwipsPerPixelY > g.Height ? 16 : 32;
    // Runs over all elements, not just the records, so those left over from a larger set are
    // hidden.
    for (qint32 i = 1; i <= static_cast<qint32>(hovJump.size()); ++i) {
        uHoverButton* b = hovJump[i - 1];
        const bool shown = i <= mNumberButtons && PageOf(i, mMaxColumns, mMaxRows) == mCurrentPage;
        if (!shown) {
            b->hide();
            pnlEdit[i - 1]->hide();
            pnlDelete[i - 1]->hide();
            continue;
        }
        const tyJumpButton& r = mButtons[static_cast<size_t>(i - 1)];
        b->SetCaption(r.Caption.trimmed());
        // Cleared first, since the element may still carry the picture of another record.
        b->SetPicture(QPixmap());
        if (mDisplayIcons && !r.Icon.trimmed().isEmpty())
            b->SetPicture(JumpPictures::Picture(r.Icon.trimmed(), pictureSize));
        b->setProperty("tag", r.Destination.trimmed());
        b->setToolTip("Jump to " + r.Destination.trimmed());
        b->show();
        for (uPanel* p : {pnlEdit[i - 1], pnlDelete[i - 1]}) {
            p->setVisible(mCanEdit);
            p->raise();
        }
    }
    const qint32 needed = NeededHeight(g, mNumberButtons);
    // The widget does not resize itself: it reports the height it needs, and resizeEvent lays it
    // out again if the owner follows. Once the heights agree the signal stops.
    if (needed != g.Height) {
        mHeightRequired = needed;
        emit HeightChange(needed);
    }
    const bool back = mCurrentPage >= 2, forward = mCurrentPage < mNumberPages;
    cmdJumpsLeft->SetEnabled(back);
    cmdJumpsLeft->SetPicture(JumpPictures::Picture(back ? "left" : "leftdis", 16));
    cmdJumpsRight->SetEnabled(forward);
    cmdJumpsRight->SetPicture(JumpPictures::Picture(forward ? "right" : "rightdis", 16));
    pnlJumpCaption->SetCaption(CaptionText(mCaption, mCurrentPage, mNumberPages));
}

void uJumpSet::changePage(qint32 step)
{
    mCurrentPage = static_cast<qint16>(std::clamp<qint32>(mCurrentPage + step, 1, mNumberPages));
    LayoutJumpButtons();
}

void uJumpSet::pnlAdd_Click()
{
    if (mFilename.isEmpty())
        return;
    // The new button joins the set only once its record is on disk.
    const qint32 number = JumpSetFile::AddJumpButton(mFilename, mMaxButtons, mButtons);
    if (number == 0)
        return;
    mNumberButtons = static_cast<qint16>(mButtons.size());
    mNumberPages = static_cast<qint16>(uJumpSetLayout::NumberPages(mNumberButtons, mMaxColumns, mMaxRows));
    lblNoJumps->setVisible(mNumberButtons == 0);
    ensureElements(mNumberButtons);
    // The new record goes at the end of the set, so the last page is shown before the editor
    // opens.
    mCurrentPage = mNumberPages;
    Layout();
    openEditor(number);
    // Sent even when the editor was cancelled, because the new button is already in the file.
    emit Edited();
}

bool uJumpSet::openEditor(qint32 index)
{
    if (index < 1 || index > static_cast<qint32>(mButtons.size()))
        return false;
    frmJumpProperties editor(window());
    editor.SetIconsAllowed(mDisplayIcons);
    editor.SetJumpButton(mButtons[static_cast<size_t>(index - 1)]);
    DialogPresenter::Present(editor, true);
    // Read once Present has returned. A blank caption is how the editor reports a cancel, and the
    // record then stays as it was.
    const tyJumpButton edited = editor.JumpButton();
    if (edited.Caption.trimmed().isEmpty())
        return false;
    mButtons[static_cast<size_t>(index - 1)] = edited;
    JumpSetFile::SaveJumpButton(mFilename, index, edited);
    LayoutJumpButtons();
    return true;
}

void uJumpSet::editButton(qint32 index)
{
    if (openEditor(index))
        emit Edited();
}

void uJumpSet::deleteButton(qint32 index)
{
    if (!JumpSetFile::DeleteJumpButton(mFilename, index))
        return;
    // Records after the deleted one have new numbers, so the set is read again. Spare elements are
    // hidden, not destroyed, so the panel whose click is running still exists.
    RefreshDisplay();
    emit Edited();
}
