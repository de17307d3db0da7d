/*
 * Gives a program its entry points to the profile windows and the stored profile settings.
 * GetProfileName answers without a window while one profile is allowed, and otherwise runs the
 * chooser with the suggested name; ManageProfiles sets the manager up fully before running it
 * modally. The remaining calls pass through to ProfilesFN with fallbacks for missing values.
 */
#include "controls/profiles/cProfiles.h"

#include "services/Globals.h"
#include "controls/profiles/ModalWindowFN.h"
#include "controls/profiles/ProfilesFN.h"
#include "controls/profiles/frmProfileManagement.h"
#include "controls/profiles/frmProfiles.h"
#include "platform/base/TraceHook.h"

#include <QApplication>
#include <QCursor>

void cProfiles::SetProfileName(const QString& value)
{
    mProfileName = value.isEmpty() ? ProfilesFN::DefaultProfile : value;
}

QString cProfiles::GetProfileName(const QString& DataLocationRegKey, QWidget*)
{
    platform::TraceHook::Write("Start cProfiles:GetProfileName");
    if (!ProfilesFN::MultipleEnabled()) {
        platform::TraceHook::Write("Exit cProfiles:GetProfileName - Single profile");
        return ProfilesFN::DefaultProfile;
    }
    // A wait cursor of the caller would hide that the chooser wants an answer.
    const bool hadCursor = QApplication::overrideCursor() != nullptr;
    // Qt stacks override cursors, so the arrow goes on top of the caller's cursor and the later
    // restore takes off just the arrow. Without an earlier override nothing is pushed, and nothing
    // may be restored.
    if (hadCursor)
        QApplication::setOverrideCursor(Qt::ArrowCursor);

    QString answer;
    {
        frmProfiles chooser;
        if (!DataLocationRegKey.isEmpty())
            chooser.SetDataLocation(DataLocationRegKey);
        answer = chooser.GetProfileName(mProfileName);
        QCoreApplication::processEvents();
    }

    if (hadCursor)
        QApplication::restoreOverrideCursor();
    platform::TraceHook::Write("Finish cProfiles:GetProfileName");
    return answer;
}

void cProfiles::ManageProfiles(const QString& DataLocationRegKey, QWidget*)
{
    platform::TraceHook::Write("Start cProfiles:ManageProfiles");
    frmProfileManagement manager;
    if (!DataLocationRegKey.isEmpty())
        manager.SetDataLocation(DataLocationRegKey);
    // The running profile must be known before the window opens, since the refusal to delete it
    // depends on it.
    manager.SetRunningProfile(RunningProfile());
    manager.UpdateDisplay();
    ModalWindowFN::Run(manager);
    platform::TraceHook::Write("Finish cProfiles:ManageProfiles");
}

qint16 cProfiles::NumberProfiles() const
{
    if (!ProfilesFN::MultipleEnabled())
        return 1;
    const qsizetype n = ProfilesFN::ProfileNames().size();
    // The count is capped at 32767, the largest qint16, so that the cast cannot turn it negative.
    return n == 0 ? 1 : static_cast<qint16>(qMin<qsizetype>(n, 32767));
}

bool cProfiles::MultipleProfilesEnabled() const
{
    return ProfilesFN::MultipleEnabled();
}

void cProfiles::SetMultipleProfilesEnabled(bool value)
{
    ProfilesFN::SetMultipleEnabled(value);
}

QString cProfiles::GetProfileDescription(const QString& ProfileName) const
{
    const QString description = ProfilesFN::StoredDescription(ProfileName);
    return description.isEmpty() ? ProfileName : description;
}

QString cProfiles::RunningProfile() const
{
    return mRunningProfile.isEmpty() ? Globals().gProfileName : mRunningProfile;
}
