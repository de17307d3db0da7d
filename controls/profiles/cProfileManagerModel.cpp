/*
 * Holds the manager's rows, selection and one-or-several choice, and carries out the commands on
 * them. UpdateDisplay reads the rows from ProfilesFN, and the commands then work on row numbers
 * into that list, which stay valid until the next refill. Adding and deleting run through their
 * questions and refusals first, change the stored profiles, and then refill the rows themselves.
 * The window therefore has to copy the rows again after a successful add or delete.
 */
#include "controls/profiles/cProfileManagerModel.h"

#include "controls/dialogs/modGoodInputBox.h"
#include "controls/profiles/ProfilesFN.h"
#include "platform/base/TraceHook.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/InstanceLock.h"

using namespace platform;

cProfileManagerModel::cProfileManagerModel() : DataLocation(ProfilesFN::ProfileRoot) {}

void cProfileManagerModel::Load()
{
    SetAllowMultiple(ProfilesFN::MultipleEnabled());
}

void cProfileManagerModel::UpdateDisplay()
{
    mRows.clear();
    // An old row number could point at a different profile after the refill, so the selection goes
    // with the old rows.
    mSelected = -1;
    for (const QString& name : ProfilesFN::ProfileNamesEnsuringDefault()) {
        tyProfileRow row;
        row.Key = name;
        row.Text = ProfilesFN::DisplayCaption(name);
        row.Kind = ProfilesFN::LocationKind(DataLocation, name, ProfilesFN::LookupOrder::Manager);
        mRows.push_back(row);
    }
}

int cProfileManagerModel::FindRow(const QString& key) const
{
    for (size_t i = 0; i < mRows.size(); ++i)
        if (mRows[i].Key.compare(key, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

void cProfileManagerModel::SetAllowMultiple(bool allow)
{
    mAllowMultiple = allow;
    // The press at 0,0 falls on the column headings, so no row stays selected.
    SelectRow(-1);
}

void cProfileManagerModel::SelectRow(int row)
{
    // Turning every number outside the list into -1 lets DeleteSelected index mRows after testing
    // just for a negative value.
    mSelected = (row >= 0 && row < static_cast<int>(mRows.size())) ? row : -1;
}

QString cProfileManagerModel::ToolTipFor(int row) const
{
    if (row < 0 || row >= static_cast<int>(mRows.size()))
        return {};
    return "Profile Name : " + mRows[row].Key;
}

int cProfileManagerModel::AddProfile(QWidget* owner)
{
    // The box itself takes no more than the longest name; what is typed is the description.
    QString answer;
    // A true result from the box ends the call before anything is asked or written.
    if (GraCtlInputBox::GoodInputBox("What is the name for the new Profile?", "Create New Profile", QString(),
                                     ProfilesFN::MaxNameLength, answer, owner, QString(), true, ButtonFace))
        return -1;
    // The answer is used twice: reduced, it becomes the profile's name; as typed, it is stored as
    // the description.
    const QString name = ProfilesFN::ReduceToPlainName(answer);
    if (name.isEmpty()) {
        Ui().MsgBox("You can only use letters and numbers in the name for a Profile", vbExclamation, QString());
        return -1;
    }
    const QString question = "This will create a new Profile called '" + name + "' with the Description '" +
                             answer + "'\n\nDo you want this Profile created?";
    if (Ui().MsgBox(question, vbYesNo | vbQuestion, QString()) != vbYes)
        return -1;
    // Names differing only in case are one registry key, so one profile.
    if (FindRow(name) >= 0) {
        Ui().MsgBox("There is already a Profile with that name", vbExclamation, QString());
        return -1;
    }
    if (!ProfilesFN::WriteDescription(name, answer)) {
        Ui().MsgBox("There was a problem creating the Profile '" + name + "'", vbExclamation, QString());
        return -1;
    }
    TraceHook::Write("Profile created: " + name);
    UpdateDisplay();
    // The refill dropped the selection and decides the order of the rows, so the new profile is
    // looked up by name.
    const int row = FindRow(name);
    SelectRow(row);
    return row;
}

bool cProfileManagerModel::DeleteSelected()
{
    if (mSelected < 0)
        return false;
    if (mRows.size() <= 1) {
        Ui().MsgBox("You cannot delete the last Profile", vbInformation, QString());
        return false;
    }
    // This has to be a copy: UpdateDisplay clears mRows below, and the failure message still needs
    // the key after that.
    const tyProfileRow row = mRows[mSelected];
    // Compared without regard to case, as in FindRow; an empty RunningProfile switches this
    // refusal off.
    if (!RunningProfile.isEmpty() && row.Key.compare(RunningProfile, Qt::CaseInsensitive) == 0) {
        Ui().MsgBox("You cannot delete the '" + row.Text + "' Profile, because this program is running with it",
                    vbExclamation, QString());
        return false;
    }
    // Its keys would go from under a running station at once.
    if (platform::ProfileUse::InUse(row.Key)) {
        Ui().MsgBox("You cannot delete the '" + row.Text + "' Profile, because a program is running with it\n\n"
                    "Close the programs that use it first",
                    vbExclamation, QString());
        return false;
    }
    const QString question = "Are you sure you want to delete the '" + row.Text +
                             "' Profile?\n\nNote: This will be deleted immediately";
    // The second button, No, is preselected, so pressing Enter by habit does not delete.
    if (Ui().MsgBox(question, vbYesNo | vbQuestion | vbDefaultButton2, QString()) != vbYes)
        return false;
    const bool deleted = ProfilesFN::DeleteProfile(row.Key);
    TraceHook::Write("Profile deleted: " + row.Key + (deleted ? QString() : QStringLiteral(" (incomplete)")));
    UpdateDisplay();
    if (!deleted)
        Ui().MsgBox("There was a problem deleting the Profile '" + row.Key + "'", vbExclamation, QString());
    return deleted;
}

bool cProfileManagerModel::EndDescriptionEdit(int row, const QString& text)
{
    // On false the row keeps its old text, which the window uses to put its own cell back.
    if (row < 0 || row >= static_cast<int>(mRows.size()) || text.isEmpty())
        return false;
    if (!ProfilesFN::WriteDescription(mRows[row].Key.trimmed(), text))
        return false;
    // The row shows the text as typed until the list is next refilled.
    mRows[row].Text = text;
    return true;
}

bool cProfileManagerModel::Ok()
{
    const QString question = "These changes will be saved immediately, and will take effect from the next "
                             "time you start this program\n\nAre you sure you want to continue?";
    // Answering No leaves the stored choice alone, but profiles added, deleted or described in the
    // meantime stay as they are.
    if (Ui().MsgBox(question, vbYesNo | vbQuestion, QString()) != vbYes)
        return false;
    ProfilesFN::SetMultipleEnabled(mAllowMultiple);
    return true;
}
