#pragma once

class QWidget;

#include "controls/render/GraCtlTypes.h"

#include <QString>
#include <vector>

// What the profile manager window does, without the window: its list of profiles, the
// one-or-several choice, and adding, deleting and describing profiles with their questions
// and refusals (asked through the UI service). Additions, deletions and descriptions are
// written at once; the choice only by OK.
class cProfileManagerModel {
public:
    static constexpr qint32 DesignedListWidth = 5535;
    static constexpr qint32 NameColumnWidth = 1500;
    static constexpr qint32 ColumnSlack = 225 + 90;
    static constexpr OLE_COLOR WindowBackground = 0x80000005;
    static constexpr OLE_COLOR ButtonFace = 0x8000000F;

    struct tyProfileRow {
        QString Key;  // the profile name
        QString Text; // description, or the name and " Profile"
        QString Kind; // picture key of the location kind
    };

    cProfileManagerModel();

    // Where the pictures' location look-ups look; the profile root unless a caller names one.
    QString DataLocation;
    // The profile the calling program runs with; it cannot be deleted. Empty: none.
    QString RunningProfile;

    // Reads the stored choice between one and several profiles.
    void Load();
    // Refills the rows from the registry; no row stays selected.
    void UpdateDisplay();

    const std::vector<tyProfileRow>& Rows() const { return mRows; }
    int FindRow(const QString& key) const;

    bool AllowMultiple() const { return mAllowMultiple; }
    // A click on either option: enables the list and Add for several, and clears the selection.
    void SetAllowMultiple(bool allow);
    bool ListEnabled() const { return mAllowMultiple; }
    bool AddEnabled() const { return mAllowMultiple; }
    OLE_COLOR ListBackColour() const { return mAllowMultiple ? WindowBackground : ButtonFace; }

    // A mouse press: the row under the pointer, or -1 on empty space.
    void SelectRow(int row);
    int SelectedRow() const { return mSelected; }
    // Rename and delete (buttons and menu items) are enabled exactly while a row is selected.
    bool RowCommandsEnabled() const { return mSelected >= 0; }
    // Tool tip of the list while the pointer is over a row (-1: none).
    QString ToolTipFor(int row) const;

    // Widths of the "Description" and "Name" columns for a list of that width, in twips.
    static qint32 DescriptionColumnWidth(qint32 listWidth) { return listWidth - NameColumnWidth - ColumnSlack; }

    // Asks for a name (through the input box over owner) and creates the profile. The new
    // row, selected, or -1 when nothing was created.
    int AddProfile(QWidget* owner = nullptr);
    // Deletes the selected profile after asking. True when it was deleted.
    bool DeleteSelected();
    // The end of an edit of a row's description: an empty text is refused (the row keeps
    // its text); any other is written at once. True when written.
    bool EndDescriptionEdit(int row, const QString& text);
    // OK: asks, then writes the choice. True when the window may close.
    bool Ok();

private:
    std::vector<tyProfileRow> mRows;
    bool mAllowMultiple = false;
    int mSelected = -1;
};
