#pragma once

#include <QString>
#include <QStringList>

// Root keys as the program passes them.
enum enRegistryRoot : quint32 {
    HKEY_CLASSES_ROOT = 0x80000000u,
    HKEY_CURRENT_USER = 0x80000001u,
    HKEY_LOCAL_MACHINE = 0x80000002u,
};

// The registry helper object of the outside helper library, over our settings store
// (registry values) and our INI files (private-profile values). Any root other than
// HKEY_CURRENT_USER is taken as HKEY_LOCAL_MACHINE.
class cRegistryFunctions {
public:
    // The stored string (a DWORD value is given as its decimal text) or the default.
    static QString GetRegistryString(quint32 root, const QString& key, const QString& name,
                                     const QString& def = QString());
    // The stored DWORD (a string value holding a number is read as that number) or the default.
    static qint32 GetRegistryDWORD(quint32 root, const QString& key, const QString& name, qint32 def = 0);
    // A stored on/off value read as the users' stored flags are (a number, nonzero for on, or
    // "True"/"False"); the default when missing or neither.
    static bool GetRegistryFlag(quint32 root, const QString& key, const QString& name, bool def = false);
    // Writes the value, creating the key; true when it was stored.
    static bool SetRegistryString(quint32 root, const QString& key, const QString& name, const QString& value);
    static bool SetRegistryDWORD(quint32 root, const QString& key, const QString& name, qint32 value);
    static bool DeleteRegistryValue(quint32 root, const QString& key, const QString& name);
    // Deletes the key with everything below it.
    static bool DeleteRegistryKey(quint32 root, const QString& key);
    static bool RegistryKeyExists(quint32 root, const QString& key);
    static QStringList GetRegistrySubKeys(quint32 root, const QString& key);

    // Private-profile (INI) values. A missing file, section or key gives the default.
    static QString GetProfileString(const QString& section, const QString& key, const QString& def,
                                    const QString& file);
    static bool WriteProfileString(const QString& section, const QString& key, const QString& value,
                                   const QString& file);
};
