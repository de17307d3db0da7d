/*
 * Holds the settings, the button list and the paging state of one jump-set file shown as a grid.
 * The host sets the file name and the grid limits, reads stored values back through the getters,
 * and hears through signals of a chosen destination, an edit or a new height. Page numbers count
 * from 1, and the page count and current page are kept beside the button list they depend on.
 */
#pragma once

#include "core/audiowall/JumpSetFile.h"

#include <QWidget>
#include <memory>
#include <vector>

class QLabel;
class cGraRendSvc;
class cGraphicsRenderer;
class cPropertyBag;
class uHoverButton;
class uPanel;

// The buttons of one jump-set file as a grid of hover buttons under a caption bar, in pages
// when there are more than the grid holds. A click hands the host the button's destination;
// where editing is allowed, buttons are added, edited and deleted here.
class uJumpSet : public QWidget {
    Q_OBJECT
public:
    explicit uJumpSet(QWidget* parent = nullptr);
    // Defined out of line because mRendererService is a unique_ptr to a class that is only
    // declared here; deleting it needs the full type.
    ~uJumpSet() override;

    void RefreshDisplay();
    // Returns the last stored height; nothing is worked out by the call.
    qint32 HeightRequired() const { return mHeightRequired; }
    QString JumpSetFilename() const { return mFilename; }
    void SetJumpSetFilename(const QString& path);
    QString JumpSetCaption() const { return mCaption; }
    void SetJumpSetCaption(const QString& caption);
    bool CanEdit() const { return mCanEdit; }
    void SetCanEdit(bool v);
    bool DisplayIcons() const { return mDisplayIcons; }
    void SetDisplayIcons(bool v);
    bool DisplayCaption() const { return mDisplayCaption; }
    void SetDisplayCaption(bool v);
    bool FontBold() const { return mFontBold; }
    void SetFontBold(bool v);
    qint32 BackColour() const { return mBackColour; }
    void SetBackColour(qint32 colour);
    qint16 MaxColumns() const { return mMaxColumns; }
    void SetMaxColumns(qint16 v);
    qint16 MaxRows() const { return mMaxRows; }
    void SetMaxRows(qint16 v);
    qint16 MaxButtons() const { return mMaxButtons; }
    void SetMaxButtons(qint16 v);
    qint16 NumberButtons() const { return mNumberButtons; }
    std::shared_ptr<cGraphicsRenderer> GraphicsRenderer() const { return mRenderer; }
    void SetGraphicsRenderer(std::shared_ptr<cGraphicsRenderer> renderer);
    qint32 Orientation() const { return mOrientation; }
    void SetOrientation(qint32 v);

    qint16 CurrentPage() const { return mCurrentPage; }
    qint16 NumberPages() const { return mNumberPages; }
    // Refers to the control's own list, so copy whatever must outlast a change to the set.
    const std::vector<tyJumpButton>& Buttons() const { return mButtons; }

    void InitProperties();
    void ReadProperties(const cPropertyBag& bag);
    void WriteProperties(cPropertyBag& bag) const;

    uPanel* cmdJumpsLeft = nullptr;
    uPanel* pnlJumpCaption = nullptr;
    uPanel* cmdJumpsRight = nullptr;
    uPanel* pnlAdd = nullptr;
    std::vector<uHoverButton*> hovJump;
    std::vector<uPanel*> pnlEdit;
    std::vector<uPanel*> pnlDelete;
    QLabel* lblNoJumps = nullptr;

signals:
    void JumpClicked(const QString& Destination);
    void Edited();
    void HeightChange(qint32 NewHeight);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    bool readSet();
    void ensureElements(qint32 count);
    void Layout();
    void LayoutJumpButtons();
    void applyColours();
    void applyEditPanels();
    void pnlAdd_Click();
    void editButton(qint32 index);
    void deleteButton(qint32 index);
    bool openEditor(qint32 index);
    void changePage(qint32 step);

    std::unique_ptr<cGraRendSvc> mRendererService;
    // Shared with the host, so the renderer lives for as long as either still holds it.
    std::shared_ptr<cGraphicsRenderer> mRenderer;
    QMetaObject::Connection mRendererConnection;
    QString mFilename, mCaption = "Local Jumps";
    bool mCanEdit = false, mDisplayIcons = true, mDisplayCaption = true, mFontBold = false;
    qint32 mBackColour = 0;
    // Five columns by two rows give ten places a page. Zero in mMaxButtons is the value
    // uJumpSetLayout::AddVisible reads as no limit.
    qint16 mMaxColumns = 5, mMaxRows = 2, mMaxButtons = 0;
    qint32 mOrientation = 1;
    std::vector<tyJumpButton> mButtons;
    // Starts as page 1 of 1, matching uJumpSetLayout::NumberPages, which gives 1 for an empty set.
    qint16 mNumberButtons = 0, mNumberPages = 1, mCurrentPage = 1;
    qint32 mHeightRequired = 0;
};
