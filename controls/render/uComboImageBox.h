#pragma once

#include "controls/render/GraCtlTypes.h"

#include <QIcon>
#include <QList>
#include <QVariant>
#include <QWidget>

class QComboBox;
class cPropertyBag;

// A picture combo box whose items carry a tag, numbered from 1 for the host, with a
// first-letter search or type-ahead completion of the typed text.
class uComboImageBox : public QWidget {
    Q_OBJECT
public:
    explicit uComboImageBox(QWidget* parent = nullptr);
    ~uComboImageBox() override;

    bool SetByItemTag(const QVariant& ItemData);
    OLE_COLOR BackColor() const { return mBackColor; }
    void SetBackColor(OLE_COLOR v);
    OLE_COLOR ForeColor() const { return mForeColor; }
    void SetForeColor(OLE_COLOR v);
    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool v);
    QFont Font() const;
    void SetFont(const QFont& f);
    void Refresh();
    // Image and SelImage are 1-based positions in the image list (0 or missing: none).
    void AddItem(const QString& ItemText, const QVariant& ItemTag = {}, int ItemImage = 0, int ItemSelImage = 0,
                 int Index = 0);
    void RemoveItem(int Index);
    void Clear();
    QVariant ItemTag(int Index) const;
    void SetItemTag(int Index, const QVariant& v);
    QString ItemText(int Index) const;
    void SetItemText(int Index, const QString& v);
    int ListCount() const;
    QList<QIcon> ImageList() const { return mImages; }
    void SetImageList(const QList<QIcon>& images);
    int NewIndex() const;
    int ListIndex() const;
    void SetListIndex(int n);
    QString text() const;
    void SetText(const QString& v);
    bool KeySearching() const { return mKeySearching; }
    void SetKeySearching(bool v);

    QComboBox* cboItems() const { return mCombo; }
    int SelStart() const;
    int SelLength() const;
    // Keys as the inner combo receives them; true when the key was swallowed.
    bool HandleKeyDown(int keyCode, int shift);
    void HandleKeyUp(int keyCode, int shift);
    bool HandleKeyPress(int keyAscii);
    void HandleClick();
    // Whether two tags are equal as the host's values compare (the number 5 equals "5").
    static bool TagsEqual(const QVariant& a, const QVariant& b);

    void ReadProperties(const cPropertyBag& bag);
    void WriteProperties(cPropertyBag& bag) const;

signals:
    void Change();
    void Click();
    void DblClick();
    void KeyDown(qint16& KeyCode, qint16 Shift);
    void KeyPress(qint16& KeyAscii);
    void KeyUp(qint16& KeyCode, qint16 Shift);
    void DropDown();
    void PropertyChanged(const QString& name);

protected:
    void resizeEvent(QResizeEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SelectRest(int start);
    QIcon Image(int index) const;

    QComboBox* mCombo = nullptr;
    QList<QIcon> mImages;
    bool mKeySearching = false;
    OLE_COLOR mBackColor = 0x8000000F;
    OLE_COLOR mForeColor = 0x80000008;
    int mLastAdded = -1; // 0-based row, -1 for none
    void ShowSelectedImages();
};
