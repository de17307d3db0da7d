#pragma once

#include "controls/render/GraCtlTypes.h"

#include <QFont>
#include <QImage>
#include <QStringList>
#include <QWidget>
#include <memory>

class cGraphicsRenderer;
class cPropertyBag;

enum enTabStripOrientation : qint32 { tsoLeft = 1, tsoRight = 2, tsoTop = 3, tsoBottom = 4 };
enum enGraRenTabType : qint32 { grttNormal = 1, grttWide = 2 };

// A skinned strip of 1 to 100 tabs along one side of a page, cut from the renderer's tab
// templates; the selected tab merges with the page.
class uTabStrip : public QWidget {
    Q_OBJECT
public:
    explicit uTabStrip(QWidget* parent = nullptr);
    ~uTabStrip() override;

    void UpdateDisplay();
    QFont Font() const { return mFont; }
    void SetFont(const QFont& f);
    OLE_COLOR TextColour() const { return mTextColour; }
    void SetTextColour(OLE_COLOR v);
    qint16 Tabs() const { return mTabs; }
    void SetTabs(int v);
    QString TabCaption(int Index) const;
    void SetTabCaption(int Index, const QString& v);
    QString Caption() const { return TabCaption(mSelectedTab); }
    void SetCaption(const QString& v) { SetTabCaption(mSelectedTab, v); }
    qint16 SelectedTab() const { return mSelectedTab; }
    void SetSelectedTab(int v);
    qint32 TabSize() const { return mTabSize; }
    void SetTabSize(int v);
    qint32 TabOrientation() const { return mOrientation; }
    void SetTabOrientation(qint32 v);
    bool DisplayOppositeEdge() const { return mDisplayOppositeEdge; }
    void SetDisplayOppositeEdge(bool v);
    std::shared_ptr<cGraphicsRenderer> GraphicsRenderer() const { return mRenderer; }
    void SetGraphicsRenderer(std::shared_ptr<cGraphicsRenderer> r);
    qint32 TabType() const { return mTabType; }
    void SetTabType(qint32 v);
    WId HWND() { return winId(); }

    // The strip as drawn for its present settings, and the pitch of that drawing.
    const QImage& Image() const;
    int Pitch() const { return mPitch; }
    // A press (VB button number, 0 while something is dragged over) at a pixel position.
    void HandleMouseDown(qint16 button, qint16 shift, QPoint pos);

    void InitProperties();
    void ReadProperties(const cPropertyBag& bag);
    void WriteProperties(cPropertyBag& bag) const;

signals:
    void Click(qint16 PreviousTab);
    void DblClick();
    void MouseDown(qint16 Button, qint16 Shift, float X, float Y);
    void MouseUp(qint16 Button, qint16 Shift, float X, float Y);
    void Resize();
    void PropertyChanged(const QString& name);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void dragEnterEvent(QDragEnterEvent*) override;
    void dragMoveEvent(QDragMoveEvent*) override;

private:
    void OnFactorsChanged();
    void DrawTab(QPainter& p, int s, int n, bool selected, bool first, bool last) const;
    int Length() const;
    int Depth() const;

    std::shared_ptr<cGraphicsRenderer> mRenderer;
    QMetaObject::Connection mRendererConnection;
    QFont mFont;
    OLE_COLOR mTextColour = 0;
    bool mTextColourBound = true;
    qint16 mTabs = 3;
    QStringList mCaptions;
    qint16 mSelectedTab = 1;
    qint32 mTabSize = 0;
    qint32 mTabType = grttNormal;
    qint32 mOrientation = tsoLeft;
    bool mDisplayOppositeEdge = true;
    int mHitDepth = 20;
    int mPitch = 0;
    bool mInitialising = false;
    // Drawn when next shown or asked for: a strip set up property by property is drawn once.
    void drawImage() const;
    mutable bool mImageStale = true;
    mutable QImage mImage;
};
