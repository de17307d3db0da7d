#pragma once

#include <QString>
#include <QVariant>
#include <functional>

class QComboBox;
class QKeyEvent;
class QLineEdit;
class QListWidget;
class QTreeWidget;
class QWidget;

// The control helper object of the outside helper library.
class cControlFunctions {
public:
    // Selects the whole text of a text box (line edit, text edit, spin box, editable combo).
    static void SelectAllText(QWidget* box);
    // Passes a key typed into a line edit through the numeric key filter (its mode): a key
    // the filter drops (saying so, RefuseTypedKey) or replaces is handled here (true); the
    // event then goes no further.
    static bool FilterTypedKey(QLineEdit* box, const QKeyEvent* event, int mode = 1);
    // From now on the box selects its whole text whenever it gets the focus, by the keyboard
    // or by a mouse click (the click places the caret first; a drag over part of the text
    // keeps what it selected), so typing replaces the text either way. With a condition,
    // only while it holds when the focus comes.
    static void SelectAllOnFocus(QWidget* box, std::function<bool()> when = {});
    // Tells the user at the box that the key just typed was refused (a short note below the
    // box and a beep): for mode 1 that the box takes whole numbers only.
    static void RefuseTypedKey(QWidget* box, int mode = 1);
    static QString RefusedKeyNote(int mode);
    // From now on every key typed into the box passes FilterTypedKey with the mode.
    static void FilterTypedKeys(QLineEdit* box, int mode = 1);
    // Enables or disables a text box and shows it so (window or button-face background).
    static void EnableTextBox(QWidget* box, bool enabled);
    // The index of the first entry whose item data (Qt::UserRole) equals value; -1 when none.
    static int FindItemData(const QComboBox* combo, const QVariant& value);
    static int FindItemData(const QComboBox* combo, const QVariant& value, int& index);
    static int FindItemData(const QListWidget* list, const QVariant& value);
    // Completes an editable combo's text from its list as a key is typed: returns the
    // key to pass on (0 when the completion took it). With autoComplete false the key is
    // only passed on.
    static int ComboCompletion(QComboBox* combo, int key, bool autoComplete);
    // Writes the list's rows (a header line of the column titles first) as delimited text,
    // all rows or only the selected ones; fields holding the separator, a quote or a line
    // break are quoted. Written through a temporary name; true when written.
    static bool ExportListView(const QTreeWidget* list, const QString& path, const QString& separator = ",",
                               bool selectedOnly = false);
};
