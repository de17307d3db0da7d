/*
 * Presents a Qt combo box to a host that numbers rows and pictures from 1, while Qt itself counts
 * from 0, so public calls shift by one on the way in and out. A row carries its tag and two
 * picture numbers as item data; the icons are looked up in mImages again whenever the list, the
 * rows or the selection change. Keys reach the combo through eventFilter, which raises KeyDown,
 * then KeyPress, and only then lets the search or Qt act on them. The handlers take the key by
 * reference, so a host can change it or set it to 0 to swallow it.
 */
#include "controls/render/uComboImageBox.h"

#include "controls/render/GraphicFunctions.h"
#include "controls/render/Twips.h"
#include "controls/render/VbEvents.h"
#include "controls/render/cPropertyBag.h"
#include "platform/vmfunctions/cGeneralFunctions.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace {
// Rows keep picture numbers, not icons, so a new image list can be applied to rows that already
// exist.
constexpr int TagRole = Qt::UserRole + 1;
constexpr int SelImageRole = Qt::UserRole + 2;
constexpr int ImageRole = Qt::UserRole + 3;

// A combo that tells its holder when its list drops down.
class DropDownCombo : public QComboBox {
public:
    using QComboBox::QComboBox;
    // Runs before the base class opens the list, so rows a handler adds at that moment are already
    // in it when it appears.
    std::function<void()> onDropDown;
    void showPopup() override
    {
        if (onDropDown)
            onDropDown();
        QComboBox::showPopup();
    }
};
} // namespace

uComboImageBox::uComboImageBox(QWidget* parent)
    : QWidget(parent)
{
    auto* combo = new DropDownCombo(this);
    combo->onDropDown = [this] { emit DropDown(); };
    mCombo = combo;
    mCombo->setObjectName("cboItems");
    // An editable combo has a line edit, which the selection and search code below relies on. It
    // starts read-only to match mKeySearching being false.
    mCombo->setEditable(true);
    // Without this, Enter in the edit box could add the typed text as a new row.
    mCombo->setInsertPolicy(QComboBox::NoInsert);
    mCombo->lineEdit()->setReadOnly(true);
    mCombo->installEventFilter(this);
    mCombo->lineEdit()->installEventFilter(this);
    // Qt sends activated only for a choice by the user, so setting the row from code raises no
    // Click. The icon refresh hangs on currentIndexChanged instead, which covers both.
    connect(mCombo, qOverload<int>(&QComboBox::activated), this, [this](int) { HandleClick(); });
    connect(mCombo, &QComboBox::currentIndexChanged, this, [this](int) { ShowSelectedImages(); });
    resize(Twips::ToPixelsX(1515), mCombo->sizeHint().height());
}

uComboImageBox::~uComboImageBox() = default;

// A missing tag equals only another missing tag. If both sides read as numbers they compare by
// value, so "5.0" equals 5; otherwise their texts must match exactly, including case.
bool uComboImageBox::TagsEqual(const QVariant& a, const QVariant& b)
{
    if (!a.isValid() || !b.isValid())
        return !a.isValid() && !b.isValid();
    bool okA = false, okB = false;
    const double na = a.toDouble(&okA), nb = b.toDouble(&okB);
    if (okA && okB)
        return na == nb;
    return a.toString() == b.toString();
}

// Selects the first row whose tag matches and raises Change even if that row was already current.
// When nothing matches, the selection stays as it was and no signal is sent.
bool uComboImageBox::SetByItemTag(const QVariant& ItemData)
{
    if (ItemData.metaType().flags() & QMetaType::PointerToQObject && !ItemData.value<QObject*>())
        return false;
    for (int i = 0; i < mCombo->count(); ++i) {
        if (TagsEqual(mCombo->itemData(i, TagRole), ItemData)) {
            mCombo->setCurrentIndex(i);
            emit Change();
            return true;
        }
    }
    return false;
}

void uComboImageBox::SetBackColor(OLE_COLOR v)
{
    mBackColor = v;
    QPalette pal = mCombo->palette();
    pal.setColor(QPalette::Base, GraphicFunctions::ToQColor(v));
    mCombo->setPalette(pal);
    emit PropertyChanged("BackColor");
}

void uComboImageBox::SetForeColor(OLE_COLOR v)
{
    mForeColor = v;
    QPalette pal = mCombo->palette();
    pal.setColor(QPalette::Text, GraphicFunctions::ToQColor(v));
    mCombo->setPalette(pal);
    emit PropertyChanged("ForeColor");
}

void uComboImageBox::SetEnabled(bool v)
{
    setEnabled(v);
    mCombo->setEnabled(v);
    QPalette pal = mCombo->palette();
    // Replaces the Base colour painted by SetBackColor, while mBackColor keeps the value the host
    // gave.
    pal.setColor(QPalette::Base, GraphicFunctions::ToQColor(v ? 0x80000005 : 0x8000000F));
    mCombo->setPalette(pal);
    emit PropertyChanged("Enabled");
}

QFont uComboImageBox::Font() const { return mCombo->font(); }

void uComboImageBox::SetFont(const QFont& f)
{
    mCombo->setFont(f);
    emit PropertyChanged("Font");
}

void uComboImageBox::Refresh() { mCombo->update(); }

QIcon uComboImageBox::Image(int index) const
{
    return index >= 1 && index <= mImages.size() ? mImages.at(index - 1) : QIcon();
}

// An Index from 1 to count + 1 inserts at that place, and anything else appends. With 3 rows,
// Index 2 becomes row 1, Index 4 becomes row 3, and 0 or 9 also become row 3.
void uComboImageBox::AddItem(const QString& ItemText, const QVariant& ItemTag, int ItemImage, int ItemSelImage, int Index)
{
    const int row = Index >= 1 && Index <= mCombo->count() + 1 ? Index - 1 : mCombo->count();
    mCombo->insertItem(row, Image(ItemImage), ItemText);
    mCombo->setItemData(row, ItemTag, TagRole);
    mCombo->setItemData(row, ItemImage, ImageRole);
    mCombo->setItemData(row, ItemSelImage, SelImageRole);
    // Inserting can already have triggered a refresh before the row's picture numbers were stored,
    // so the icons are worked out again now.
    ShowSelectedImages();
    mLastAdded = row;
    // Qt selects the first row put into an empty combo by itself; this undoes it, so a filled list
    // starts with no selection.
    if (mCombo->count() == 1)
        mCombo->setCurrentIndex(-1);
}

// Goes through all the rows because a change of selection alters two of them: the one left and the
// one entered.
void uComboImageBox::ShowSelectedImages()
{
    // The selected item shows its selected-state image where it has one, the others their own.
    for (int row = 0; row < mCombo->count(); ++row) {
        const int selected = mCombo->itemData(row, SelImageRole).toInt();
        const int image = row == mCombo->currentIndex() && selected >= 1 ? selected
                                                                           : mCombo->itemData(row, ImageRole).toInt();
        mCombo->setItemIcon(row, Image(image));
    }
}

void uComboImageBox::RemoveItem(int Index)
{
    if (Index < 1 || Index > mCombo->count())
        return;
    // Keeps mLastAdded on the same item as rows above it vanish. If the last added item is row 4
    // and Index 2 is removed, it becomes row 3 and NewIndex goes from 5 to 4; removing the item
    // itself makes NewIndex 0.
    if (mLastAdded == Index - 1)
        mLastAdded = -1;
    else if (mLastAdded > Index - 1)
        --mLastAdded;
    mCombo->removeItem(Index - 1);
}

void uComboImageBox::Clear()
{
    mCombo->clear();
    mLastAdded = -1;
}

QVariant uComboImageBox::ItemTag(int Index) const
{
    return Index >= 1 && Index <= mCombo->count() ? mCombo->itemData(Index - 1, TagRole) : QVariant();
}

void uComboImageBox::SetItemTag(int Index, const QVariant& v)
{
    if (Index < 1 || Index > mCombo->count())
        return;
    mCombo->setItemData(Index - 1, v, TagRole);
    emit PropertyChanged("ItemTag");
}

QString uComboImageBox::ItemText(int Index) const
{
    return Index >= 1 && Index <= mCombo->count() ? mCombo->itemText(Index - 1) : QString();
}

void uComboImageBox::SetItemText(int Index, const QString& v)
{
    if (Index < 1 || Index > mCombo->count())
        return;
    mCombo->setItemText(Index - 1, v);
    emit PropertyChanged("ItemText");
}

int uComboImageBox::ListCount() const { return mCombo->count(); }

void uComboImageBox::SetImageList(const QList<QIcon>& images)
{
    mImages = images;
    ShowSelectedImages();
    emit PropertyChanged("ImageList");
}

int uComboImageBox::NewIndex() const { return mLastAdded + 1; }

int uComboImageBox::ListIndex() const { return mCombo->currentIndex() + 1; }

// Zero or less clears the selection and the text. A number above the count leaves both alone, yet
// Change and PropertyChanged are still raised.
void uComboImageBox::SetListIndex(int n)
{
    if (n > 0 && n <= mCombo->count()) {
        mCombo->setCurrentIndex(n - 1);
        mCombo->setEditText(mCombo->itemText(n - 1));
    } else if (n <= 0) {
        mCombo->setCurrentIndex(-1);
        mCombo->setEditText(QString());
    }
    emit Change();
    emit PropertyChanged("ListIndex");
}

QString uComboImageBox::text() const { return mCombo->currentText(); }

void uComboImageBox::SetText(const QString& v)
{
    mCombo->setEditText(v);
    emit PropertyChanged("Text");
}

void uComboImageBox::SetKeySearching(bool v)
{
    mKeySearching = v;
    mCombo->lineEdit()->setReadOnly(!v);
    emit PropertyChanged("KeySearching");
}

// With nothing selected Qt reports a selection start of -1, so the caret position is given
// instead.
int uComboImageBox::SelStart() const
{
    QLineEdit* e = mCombo->lineEdit();
    return e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
}

int uComboImageBox::SelLength() const
{
    return static_cast<int>(mCombo->lineEdit()->selectedText().size());
}

// Selects from start to the end of the text, so the next typed character replaces the completed
// part. For "Paris" and start 2 that is "ris"; a start beyond the end selects nothing.
void uComboImageBox::SelectRest(int start)
{
    QLineEdit* e = mCombo->lineEdit();
    const int len = static_cast<int>(e->text().size());
    e->setSelection(std::min(start, len), std::max(0, len - start));
}

// Key code 46 is swallowed before the host hears of it. For other keys, a handler that sets the
// code to 0 makes this return true.
bool uComboImageBox::HandleKeyDown(int keyCode, int shift)
{
    if (keyCode == 46)
        return true;
    qint16 k = static_cast<qint16>(keyCode);
    emit KeyDown(k, static_cast<qint16>(shift));
    return k == 0;
}

// Releasing a key with code 37 to 40 counts as a click, and Click and Change come before KeyUp.
void uComboImageBox::HandleKeyUp(int keyCode, int shift)
{
    if (keyCode >= 37 && keyCode <= 40)
        HandleClick();
    qint16 k = static_cast<qint16>(keyCode);
    emit KeyUp(k, static_cast<qint16>(shift));
}

void uComboImageBox::HandleClick()
{
    emit Click();
    emit Change();
}

bool uComboImageBox::HandleKeyPress(int keyAscii)
{
    qint16 key = static_cast<qint16>(keyAscii);
    emit KeyPress(key);
    if (key == 0)
        return true;
    const int n = mCombo->count();
    if (!mKeySearching) {
        const QChar c(key);
        if (!cGeneralFunctions::IsValidCharacter(c, 4))
            return false;
        // The search starts below the current row and wraps round, so repeating a letter steps
        // through its matches. With Anna, Ben, Amy and Anna current, "a" finds row 3; the next "a"
        // starts at 4, finds nothing in the first pass and returns to row 1.
        const int from = ListIndex() + 1;
        int found = 0;
        for (int pass = 0; pass < 2 && !found; ++pass) {
            for (int i = pass == 0 ? from : 1; i <= n; ++i) {
                const QString t = mCombo->itemText(i - 1);
                if (!t.isEmpty() && t.at(0).toLower() == c.toLower()) {
                    found = i;
                    break;
                }
            }
        }
        if (found) {
            SetListIndex(found);
            SelectRest(1);
        }
        return true;
    }
    QLineEdit* e = mCombo->lineEdit();
    const QString current = e->text();
    const bool selected = e->hasSelectedText();
    const int selStart = SelStart();
    QString search;
    if (key == 8) {
        if (selStart <= 1) {
            SetListIndex(n > 0 ? 1 : 0);
            SelectRest(1);
            return true;
        }
        // The selected part is the completion, so backspace drops one character before it. With
        // "Paris" and "ris" selected, selStart is 2 and the search becomes "P".
        search = selected ? current.left(selStart - 1) : current.left(current.size() - 1);
    } else if (key < 32 || key > 127) {
        return false;
    } else {
        search = (selected ? current.left(selStart) : current) + QChar(key);
    }
    // The first row that starts with the search text wins. If none does, the box is left unchanged
    // and the key is still swallowed, so the user can't type a text that leads nowhere.
    for (int i = 1; i <= n; ++i) {
        if (mCombo->itemText(i - 1).startsWith(search, Qt::CaseInsensitive)) {
            mCombo->setCurrentIndex(i - 1);
            mCombo->setEditText(mCombo->itemText(i - 1));
            SelectRest(static_cast<int>(search.size()));
            emit Change();
            break;
        }
    }
    return true;
}

bool uComboImageBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == mCombo || watched == mCombo->lineEdit()) {
        if (event->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(event);
            // The host gets the key's code as its other controls give it (27 for Esc, not the
            // Qt key, whose low bits read as a swallowed 0).
            const int vk = VbEvents::KeyCode(k->key(), k->modifiers());
            if (vk != 0 && HandleKeyDown(vk, VbEvents::Shift(k->modifiers())))
                return true;
            if (!k->text().isEmpty() && HandleKeyPress(k->text().at(0).unicode()))
                return true;
            // Enter and Esc belong to the host window (its default and cancel buttons): an
            // editable Qt combo would keep them, so they go on to the parent as a list's do.
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Escape) {
                // Returning true keeps the key from the combo, and ignoring it makes Qt offer it
                // to the parent widget. Both are needed.
                k->ignore();
                return true;
            }
        } else if (event->type() == QEvent::KeyRelease) {
            auto* k = static_cast<QKeyEvent*>(event);
            const int vk = VbEvents::KeyCode(k->key(), k->modifiers());
            if (vk != 0)
                HandleKeyUp(vk, VbEvents::Shift(k->modifiers()));
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The height is tied to the combo and the width has a lower limit. A wrong size is corrected by
// resize, whose own event then finds the size right and places the combo.
void uComboImageBox::resizeEvent(QResizeEvent*)
{
    const int h = mCombo->sizeHint().height();
    const int w = std::max(width(), Twips::ToPixelsX(300));
    if (height() != h || width() != w) {
        resize(w, h);
        return;
    }
    mCombo->setGeometry(0, 0, width(), height());
}

// Enabled is applied last, so the final Base colour is the one for the enabled state. Font and
// text go straight to the combo and raise no PropertyChanged.
void uComboImageBox::ReadProperties(const cPropertyBag& bag)
{
    SetKeySearching(bag.ReadProperty("KeySearching", false).toBool());
    SetBackColor(bag.ReadProperty("BackColor", 0x8000000Fu).toUInt());
    SetForeColor(bag.ReadProperty("ForeColor", 0x80000008u).toUInt());
    const bool enabled = bag.ReadProperty("Enabled", true).toBool();
    if (const QVariant f = bag.ReadProperty("Font"); f.canConvert<QFont>())
        mCombo->setFont(f.value<QFont>());
    mCombo->setEditText(bag.ReadProperty("Text", "cboItems").toString());
    SetEnabled(enabled);
}

// The defaults given here have to stay equal to those in ReadProperties, or a value left at its
// default could come back as another.
void uComboImageBox::WriteProperties(cPropertyBag& bag) const
{
    bag.WriteProperty("KeySearching", mKeySearching, false);
    bag.WriteProperty("BackColor", mBackColor, 0x8000000Fu);
    bag.WriteProperty("ForeColor", mForeColor, 0x80000008u);
    bag.WriteProperty("Enabled", isEnabled(), true);
    bag.WriteProperty("Font", mCombo->font(), QFont());
    bag.WriteProperty("Text", text(), "cboItems");
}
