#pragma once

#include "controls/render/GraCtlTypes.h"

#include <QWidget>
#include <memory>

class cGraphicsRenderer;
class cPropertyBag;

// Two sunken panels inside one raised box with a separator the user drags sideways. The
// host places its own controls in LeftPanel and RightPanel on VerticalSeparatorMoved.
class uSplitPanel : public QWidget {
    Q_OBJECT
public:
    explicit uSplitPanel(QWidget* parent = nullptr);
    ~uSplitPanel() override;

    // Draws the control into its image and raises VerticalSeparatorMoved.
    void UpdateDisplay();
    qint32 MinLeftWidth() const; // twips
    void SetMinLeftWidth(qint32 twips);
    qint32 MinRightWidth() const;
    void SetMinRightWidth(qint32 twips);
    tyPOSITION LeftPanel() const;
    tyPOSITION RightPanel() const;
    qint32 SeparatorPosition() const;
    void SetSeparatorPosition(qint32 twips);
    qint32 SeparatorWidth() const;
    void SetSeparatorWidth(qint32 twips);
    bool VerticalSepMoveable() const { return mMoveable; }
    void SetVerticalSepMoveable(bool v);
    std::shared_ptr<cGraphicsRenderer> GraphicsRenderer() const { return mRenderer; }
    void SetGraphicsRenderer(std::shared_ptr<cGraphicsRenderer> r);
    WId HWND() { return winId(); }

    // Pixel state, for hosts drawing beside it and for tests.
    int SeparatorPixels() const { return mPosition; }
    QWidget* imgSeparator() const { return mSeparator; }
    const QImage& Image() const { return mImage; }
    // Mouse on the separator; x in pixels within the separator's hit area.
    void HandleSeparatorDown(qint16 button, int x);
    void HandleSeparatorMove(qint16 buttons, int x);
    void HandleSeparatorUp();

    void InitProperties();
    void ReadProperties(const cPropertyBag& bag);
    void WriteProperties(cPropertyBag& bag) const;

signals:
    void VerticalSeparatorMoved();
    void PropertyChanged(const QString& name);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PlaceSeparator();

    std::shared_ptr<cGraphicsRenderer> mRenderer;
    QMetaObject::Connection mRendererConnection;
    QWidget* mSeparator = nullptr;
    int mMinLeft = 60, mMinRight = 60, mSepWidth = 8, mPosition = 120; // pixels
    bool mMoveable = true;
    tyRECT mLeft, mRight;
    bool mDragging = false;
    int mDragOffset = 0;
    QImage mImage;
};
