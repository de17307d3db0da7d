#include "platform/vmfunctions/cControlFunctions.h"

#include "platform/vmfunctions/cGeneralFunctions.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFileInfo>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QStyle>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

namespace {

QString field(const QString& text, const QString& separator)
{
    const bool quote = (!separator.isEmpty() && text.contains(separator)) || text.contains('"') ||
                       text.contains('\n') || text.contains('\r');
    if (!quote)
        return text;
    QString t = text;
    t.replace("\"", "\"\"");
    return "\"" + t + "\"";
}

// What a box does on its own once asked to: select its text on entry, filter typed keys.
class cBoxBehaviour : public QObject {
public:
    cBoxBehaviour(QWidget* box, bool selectAll, int filterMode)
        : QObject(box), mSelectAll(selectAll), mFilterMode(filterMode)
    {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = qobject_cast<QWidget*>(watched);
        if (mSelectAll && box && event->type() == QEvent::FocusIn)
            // After the box's own focus handling, which places the caret.
            QTimer::singleShot(0, box, [box] { cControlFunctions::SelectAllText(box); });
        if (mFilterMode > 0 && event->type() == QEvent::KeyPress)
            if (auto* line = qobject_cast<QLineEdit*>(watched))
                return cControlFunctions::FilterTypedKey(line, static_cast<QKeyEvent*>(event), mFilterMode);
        return false;
    }

private:
    bool mSelectAll;
    int mFilterMode;
};

} // namespace

void cControlFunctions::SelectAllOnFocus(QWidget* box)
{
    if (box)
        new cBoxBehaviour(box, true, 0);
}

void cControlFunctions::FilterTypedKeys(QLineEdit* box, int mode)
{
    if (box)
        new cBoxBehaviour(box, false, mode);
}

bool cControlFunctions::FilterTypedKey(QLineEdit* box, const QKeyEvent* event, int mode)
{
    if (!box || !event || event->text().size() != 1 || event->text()[0].unicode() < 32)
        return false;
    const int typed = event->text()[0].unicode();
    int key = typed;
    cGeneralFunctions::FilterNumericKey(key, mode);
    if (key == typed)
        return false;
    if (key != 0)
        box->insert(QString(QChar(key)));
    return true;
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
        if (data.isValid() && data == value)
            return i;
    }
    return -1;
}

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

int cControlFunctions::ComboCompletion(QComboBox* combo, int key, bool autoComplete)
{
    if (!combo || !autoComplete || !combo->isEditable() || !combo->lineEdit())
        return key;
    if (key < 32 || key == 127)
        return key; // editing keys go to the box as they are
    QLineEdit* edit = combo->lineEdit();
    QString typed = edit->text();
    if (edit->hasSelectedText())
        typed.remove(edit->selectionStart(), edit->selectedText().size());
    const int cursor = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    typed.insert(cursor, QChar(key));
    const int match = combo->findText(typed, Qt::MatchStartsWith);
    if (match < 0)
        return key;
    const QString full = combo->itemText(match);
    combo->setCurrentIndex(match);
    edit->setText(full);
    edit->setSelection(cursor + 1, full.size() - cursor - 1);
    return 0;
}

bool cControlFunctions::ExportListView(const QTreeWidget* list, const QString& path, const QString& separator,
                                       bool selectedOnly)
{
    if (!list || path.isEmpty())
        return false;
    const QString folder = QFileInfo(path).path();
    if (!folder.isEmpty() && !QDir().mkpath(folder))
        return false;
    QStringList lines;
    QStringList header;
    const int columns = list->columnCount();
    for (int c = 0; c < columns; ++c)
        header << field(list->headerItem() ? list->headerItem()->text(c) : QString(), separator);
    lines << header.join(separator);
    for (int r = 0; r < list->topLevelItemCount(); ++r) {
        const QTreeWidgetItem* item = list->topLevelItem(r);
        if (selectedOnly && !item->isSelected())
            continue;
        QStringList row;
        for (int c = 0; c < columns; ++c)
            row << field(item->text(c), separator);
        lines << row.join(separator);
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = (lines.join("\r\n") + "\r\n").toUtf8();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
