/*
 * Gives Qt input boxes selection on entry, key filtering, list completion and enabled or disabled
 * colours, finds entries by their data, and writes a tree list as delimited text. The two lasting
 * behaviours are event filter objects that are children of their box, so they live as long as it
 * does and are never removed by hand. They call back into the static methods: the entry filter
 * into SelectAllText, the key filter into FilterTypedKey, which lets cGeneralFunctions judge the
 * key and RefuseTypedKey tell the user.
 */
#include "platform/vmfunctions/cControlFunctions.h"

#include "platform/vmfunctions/cGeneralFunctions.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFileInfo>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPalette>
#include <QStyle>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QTextEdit>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>

namespace {

// Quotes one field for ExportListView when it needs it, doubling the quotes inside: with a comma
// as separator, a,"b" becomes "a,""b""" and plain text stays as it is.
QString field(const QString& text, const QString& separator)
{
    // An empty separator is tested first because every text contains the empty string, which would
    // quote every field.
    const bool quote = (!separator.isEmpty() && text.contains(separator)) || text.contains('"') ||
                       text.contains('\n') || text.contains('\r');
    if (!quote)
        return text;
    QString t = text;
    t.replace("\"", "\"\"");
    return "\"" + t + "\"";
}

// The part of a box that a mouse click reaches: the text area of a multi-line box, the edit
// field of an editable combo or a spin box, else the box itself.
QWidget* clickedPartOf(QWidget* box)
{
    if (auto* area = qobject_cast<QAbstractScrollArea*>(box))
        return area->viewport();
    if (auto* combo = qobject_cast<QComboBox*>(box))
        return combo->lineEdit() ? static_cast<QWidget*>(combo->lineEdit()) : box;
    // A spin box's lineEdit() is protected, so its edit field is looked up among its direct
    // children.
    if (qobject_cast<QAbstractSpinBox*>(box))
        if (auto* edit = box->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly))
            return edit;
    return box;
}

// Tells whether a drag has already selected something, looking into the edit field of a combo or
// spin box. Kinds of box not listed count as having no selection.
bool hasSelection(QWidget* box)
{
    if (auto* line = qobject_cast<QLineEdit*>(box))
        return line->hasSelectedText();
    if (auto* text = qobject_cast<QTextEdit*>(box))
        return text->textCursor().hasSelection();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(box))
        return plain->textCursor().hasSelection();
    if (auto* combo = qobject_cast<QComboBox*>(box))
        return combo->lineEdit() && combo->lineEdit()->hasSelectedText();
    if (qobject_cast<QAbstractSpinBox*>(box))
        if (auto* edit = box->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly))
            return edit->hasSelectedText();
    return false;
}

// Selects a box's whole text on entry. By the keyboard the text is selected at once and again
// after the box's own focus handling (a masked box puts its caret on the first blank). A
// click places its caret when it is pressed, so the text is selected when the button is let
// go, unless the press dragged over part of it. The first click into a box entered by the
// keyboard, before anything is typed there, selects it the same way: typing replaces the
// text by either road.
class cSelectOnEntry : public QObject {
public:
    cSelectOnEntry(QWidget* box, std::function<bool()> when)
        : QObject(box), mBox(box), mClicked(clickedPartOf(box)), mWhen(std::move(when))
    {
        // Focus changes are taken from the box, the button release from the part clicked, so both
        // are watched when they differ.
        box->installEventFilter(this);
        if (mClicked != box)
            mClicked->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn:
            // The condition is asked once, as the focus arrives. When it fails, the wait for a
            // release is not started either, so the click that follows selects nothing.
            if (watched != mBox || (mWhen && !mWhen()))
                break;
            mAwaitingRelease = true;
            if (static_cast<QFocusEvent*>(event)->reason() != Qt::MouseFocusReason) {
                cControlFunctions::SelectAllText(mBox);
                // The zero timer runs after this event has been delivered. With the box as its
                // context, the call is dropped if the box is deleted first.
                QTimer::singleShot(0, mBox, [box = mBox] { cControlFunctions::SelectAllText(box); });
            }
            break;
        case QEvent::FocusOut:
            if (watched == mBox)
                mAwaitingRelease = false;
            break;
        case QEvent::KeyPress:
            // Once the user works in the box, a click places the caret.
            mAwaitingRelease = false;
            break;
        case QEvent::MouseButtonRelease:
            // A release of another button does not use up the wait, so a later left click still
            // selects.
            if (watched == mClicked && mAwaitingRelease &&
                static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                mAwaitingRelease = false;
                // Now, and again once the box has handled the release itself: a multi-line box
                // pressed inside its old selection drops it on the release.
                const auto selectUnlessDragged = [box = mBox] {
                    if (!hasSelection(box))
                        cControlFunctions::SelectAllText(box);
                };
                selectUnlessDragged();
                QTimer::singleShot(0, mBox, selectUnlessDragged);
            }
            break;
        default:
            break;
        }
        // Events are only observed, so the box still does its own handling of each one.
        return false;
    }

private:
    QWidget* mBox;
    QWidget* mClicked;
    std::function<bool()> mWhen;
    // True from entry until the first left release, key press or loss of focus, so at most one
    // click per entry selects the text.
    bool mAwaitingRelease = false;
};

// Passes every key typed into a line edit through the numeric key filter.
class cKeyFilter : public QObject {
public:
    cKeyFilter(QLineEdit* box, int mode) : QObject(box), mMode(mode) { box->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A mode of 0 or below turns the filter off. Returning true from here keeps the key from
        // the box.
        if (mMode > 0 && event->type() == QEvent::KeyPress)
            if (auto* line = qobject_cast<QLineEdit*>(watched))
                return cControlFunctions::FilterTypedKey(line, static_cast<QKeyEvent*>(event), mMode);
        return false;
    }

private:
    int mMode;
};

} // namespace

void cControlFunctions::SelectAllOnFocus(QWidget* box, std::function<bool()> when)
{
    if (box)
        new cSelectOnEntry(box, std::move(when));
}

void cControlFunctions::FilterTypedKeys(QLineEdit* box, int mode)
{
    if (box)
        new cKeyFilter(box, mode);
}

// The filter changes the key in place: unchanged means the box handles it as usual, 0 means
// refused, and another code is put in instead of the typed one.
bool cControlFunctions::FilterTypedKey(QLineEdit* box, const QKeyEvent* event, int mode)
{
    // Arrows and function keys carry no single character, and Backspace or Enter give codes below
    // 32, so they skip the filter and keep working.
    if (!box || !event || event->text().size() != 1 || event->text()[0].unicode() < 32)
        return false;
    const int typed = event->text()[0].unicode();
    int key = typed;
    cGeneralFunctions::FilterNumericKey(key, mode);
    if (key == typed)
        return false;
    if (key != 0)
        box->insert(QString(QChar(key)));
    else
        RefuseTypedKey(box, mode);
    return true;
}

QString cControlFunctions::RefusedKeyNote(int mode)
{
    switch (mode) {
    case 1:
        return QStringLiteral("Only whole numbers can be typed here");
    case 2:
        return QStringLiteral("Only letters and digits can be typed here");
    default:
        return QStringLiteral("Only numbers can be typed here");
    }
}

void cControlFunctions::RefuseTypedKey(QWidget* box, int mode)
{
    if (!box)
        return;
    QApplication::beep();
    // The note appears at the box's lower left corner for four seconds.
    QToolTip::showText(box->mapToGlobal(QPoint(0, box->height())), RefusedKeyNote(mode), box, QRect(), 4000);
}

void cControlFunctions::SelectAllText(QWidget* box)
{
    if (!box)
        return;
    if (auto* line = qobject_cast<QLineEdit*>(box))
        line->selectAll();
    else if (auto* text = qobject_cast<QTextEdit*>(box))
        text->selectAll();
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(box))
        plain->selectAll();
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(box))
        spin->selectAll();
    else if (auto* combo = qobject_cast<QComboBox*>(box)) {
        // A combo that is not editable has no line edit, and nothing is selected.
        if (combo->lineEdit())
            combo->lineEdit()->selectAll();
    }
}

void cControlFunctions::EnableTextBox(QWidget* box, bool enabled)
{
    if (!box)
        return;
    box->setEnabled(enabled);
    QPalette palette = box->palette();
    // Colours come from the style's standard palette, not the box's own, which an earlier call may
    // have changed, so enabling brings back the normal background.
    const QPalette standard = box->style() ? box->style()->standardPalette() : QPalette();
    palette.setColor(QPalette::Base, enabled ? standard.color(QPalette::Active, QPalette::Base)
                                             : standard.color(QPalette::Active, QPalette::Button));
    box->setPalette(palette);
}

int cControlFunctions::FindItemData(const QComboBox* combo, const QVariant& value)
{
    if (!combo)
        return -1;
    for (int i = 0; i < combo->count(); ++i) {
        const QVariant data = combo->itemData(i);
        // Entries without data are skipped, so an invalid value finds nothing, not the first entry
        // lacking data.
        if (data.isValid() && data == value)
            return i;
    }
    return -1;
}

// Gives the same result twice, in index and as the return value; index becomes -1 when nothing
// matches.
int cControlFunctions::FindItemData(const QComboBox* combo, const QVariant& value, int& index)
{
    index = FindItemData(combo, value);
    return index;
}

int cControlFunctions::FindItemData(const QListWidget* list, const QVariant& value)
{
    if (!list)
        return -1;
    for (int i = 0; i < list->count(); ++i) {
        const QVariant data = list->item(i)->data(Qt::UserRole);
        if (data.isValid() && data == value)
            return i;
    }
    return -1;
}

// Works out what the text would be with the key in it, and takes the first entry starting so. With
// "Be" in the box, the caret at its end and "r" typed, the entry "Berlin" is filled in with "lin"
// selected, and 0 is returned. The next key then replaces that selected tail.
int cControlFunctions::ComboCompletion(QComboBox* combo, int key, bool autoComplete)
{
    if (!combo || !autoComplete || !combo->isEditable() || !combo->lineEdit())
        return key;
    if (key < 32 || key == 127)
        return key; // editing keys go to the box as they are
    QLineEdit* edit = combo->lineEdit();
    QString typed = edit->text();
    // The selection, often the tail of the last completion, is what the key would overwrite, so it
    // is left out of the text searched for.
    if (edit->hasSelectedText())
        typed.remove(edit->selectionStart(), edit->selectedText().size());
    const int cursor = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    typed.insert(cursor, QChar(key));
    // Without the case-sensitive flag the match ignores case, so typing "be" takes the entry's own
    // spelling, "Berlin".
    const int match = combo->findText(typed, Qt::MatchStartsWith);
    if (match < 0)
        return key;
    const QString full = combo->itemText(match);
    combo->setCurrentIndex(match);
    edit->setText(full);
    // Must follow setText, which clears the selection. The match is at least as long as the typed
    // text, so the length is never negative, and it is 0 once the whole entry is typed.
    edit->setSelection(cursor + 1, full.size() - cursor - 1);
    return 0;
}

bool cControlFunctions::ExportListView(const QTreeWidget* list, const QString& path, const QString& separator,
                                       bool selectedOnly)
{
    if (!list || path.isEmpty())
        return false;
    // A bare file name gives "." here, so the current folder is used.
    const QString folder = QFileInfo(path).path();
    if (!folder.isEmpty() && !QDir().mkpath(folder))
        return false;
    QStringList lines;
    QStringList header;
    const int columns = list->columnCount();
    for (int c = 0; c < columns; ++c)
        header << field(list->headerItem() ? list->headerItem()->text(c) : QString(), separator);
    lines << header.join(separator);
    // Only top-level rows are written; items nested below them are not visited.
    for (int r = 0; r < list->topLevelItemCount(); ++r) {
        const QTreeWidgetItem* item = list->topLevelItem(r);
        if (selectedOnly && !item->isSelected())
            continue;
        QStringList row;
        for (int c = 0; c < columns; ++c)
            row << field(item->text(c), separator);
        lines << row.join(separator);
    }
    // The data goes to a temporary file that replaces the target on commit, so after a failure an
    // existing export is still there unchanged.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Each line ends in CR LF, the last one too. A list without rows still gives its header line.
    const QByteArray bytes = (lines.join("\r\n") + "\r\n").toUtf8();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
