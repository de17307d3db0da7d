#pragma once

#include <QtGlobal>

// What a directory user may do, as one set of bits (stored with the entry).
class IUserRights {
public:
    enum Right : quint32 {
        urEditScheduledLog = 0x1,             // without it a user cannot use the advert program
        urSchedule = 0x2,                     // schedule adverts into the log
        urChangeAdvertSettings = 0x4,         // change the advert database settings
        urChangeSettings = 0x8,               // change program and audio settings
        urAdministerStationDatabase = 0x10,   // administer (create, compact) station databases
        urChangeStationDatabaseSettings = 0x20,
        urChangePassword = 0x40,
        urChangeDirectorySettings = 0x80,
        urSaveContacts = 0x100,
        urSavePersonalContacts = 0x200,
        urSaveUsers = 0x400,
        urEditWebsites = 0x800,
        urAddWebsites = 0x1000,
        urAll = 0x1FFF,
    };

    IUserRights() = default;
    explicit IUserRights(quint32 bits) : mBits(bits & urAll) {}

    bool Has(Right r) const { return (mBits & r) == r; }
    void Set(Right r, bool on) { mBits = on ? (mBits | r) : (mBits & ~static_cast<quint32>(r)); }
    quint32 Bits() const { return mBits; }

    bool CanEditScheduledLog() const { return Has(urEditScheduledLog); }
    bool CanSchedule() const { return Has(urSchedule); }
    bool CanChangeAdvertSettings() const { return Has(urChangeAdvertSettings); }
    bool CanChangeSettings() const { return Has(urChangeSettings); }
    bool CanAdministerStationDatabase() const { return Has(urAdministerStationDatabase); }
    bool CanChangeStationDatabaseSettings() const { return Has(urChangeStationDatabaseSettings); }
    bool CanChangePassword() const { return Has(urChangePassword); }
    bool CanChangeDirectorySettings() const { return Has(urChangeDirectorySettings); }

    // The right's name as the admin tool and the traces write it; "" for none.
    static const char* NameOf(Right r);
    // The right of a name (without regard to case); 0 for a name that is none.
    static quint32 FromName(const char* name);

    bool operator==(const IUserRights& o) const { return mBits == o.mBits; }

private:
    quint32 mBits = 0;
};
