#pragma once

#include <QString>

class QWidget;

// Configuration profiles: which profile a program starts with (a chooser when several are
// allowed) and the profile manager window. Every call reads the registry afresh; the only
// state is the suggested profile name.
class cProfiles {
public:
    static constexpr const char* ClassId = "{DC54BD8D-3067-4B91-B310-B965A484C090}";

    cProfiles() = default;

    // The suggested profile; an empty name stores "Profile1".
    QString ProfileName() const { return mProfileName; }
    void SetProfileName(const QString& value);

    // The profile to use: "Profile1" while only one is allowed, else the chooser's answer
    // (shown only for two or more profiles); empty when the user cancelled.
    // ParentForm is accepted and not used: the windows have no owner.
    QString GetProfileName(const QString& DataLocationRegKey = QString(), QWidget* ParentForm = nullptr);
    // Shows the profile manager modally and returns when it closes.
    void ManageProfiles(const QString& DataLocationRegKey = QString(), QWidget* ParentForm = nullptr);

    // 1 while only one profile is allowed or none exists, else the number of profiles.
    qint16 NumberProfiles() const;
    bool MultipleProfilesEnabled() const;
    void SetMultipleProfilesEnabled(bool value);
    // The trimmed description, or the name itself when there is none.
    QString GetProfileDescription(const QString& ProfileName) const;

    // The profile the calling program runs with, which the manager refuses to delete.
    // Unset, the program-wide profile name is used (empty in a program without one).
    QString RunningProfile() const;
    void SetRunningProfile(const QString& value) { mRunningProfile = value; }

private:
    QString mProfileName = QStringLiteral("Profile1");
    QString mRunningProfile;
};
