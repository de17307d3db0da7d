#pragma once

#include "platform/directory/IUserRights.h"

// What a user may save in the directory itself: contacts, personal contacts, users and
// web sites. Read from the same rights as IUserRights.
class IDirectoryRights {
public:
    explicit IDirectoryRights(const IUserRights& rights = IUserRights()) : mRights(rights) {}
    bool CanSaveContacts() const { return mRights.Has(IUserRights::urSaveContacts); }
    bool CanSavePersonalContacts() const { return mRights.Has(IUserRights::urSavePersonalContacts); }
    bool CanSaveUsers() const { return mRights.Has(IUserRights::urSaveUsers); }
    bool CanEditWebsites() const { return mRights.Has(IUserRights::urEditWebsites); }
    bool CanAddWebsites() const { return mRights.Has(IUserRights::urAddWebsites); }

private:
    IUserRights mRights;
};
