#pragma once

#include <QPointer>
#include <QString>

class IDirectoryEntry;

// A user's own preferences, as the windows reach them: named text values read with a
// default. A view on the entry; it answers defaults once the entry is gone.
class IUserPreferences {
public:
    explicit IUserPreferences(IDirectoryEntry* entry = nullptr);

    QString ReadSetting(const QString& name, const QString& defaultValue = {}) const;
    // The same, the value given back by reference as some callers take it.
    void ReadSetting(const QString& name, const QString& defaultValue, QString& value) const;
    // A preference that holds a flag: "True"/"False" or a number (0 False); the default
    // when it is missing or unreadable.
    bool ReadFlag(const QString& name, bool defaultValue = false) const;
    bool SaveSetting(const QString& name, const QString& value, const QString& defaultValue = {});
    // A folder kept by the data root's one rule: one inside the root is stored relative to
    // it, so a copied root opens its own folder; the default when none is stored.
    QString ReadFolder(const QString& name, const QString& defaultFolder) const;
    bool SaveFolder(const QString& name, const QString& folder);

    // The user's own cart area (first and last cart) that quick recording and clips take
    // free carts from; set by the administration, read by the program.
    static constexpr const char* PersonalCartFirst = "PersonalCartFirst";
    static constexpr const char* PersonalCartLast = "PersonalCartLast";

    // Whether the cart editor shows the description lines.
    bool EditorDisplayDescriptions() const;
    void SetEditorDisplayDescriptions(bool on);

private:
    QPointer<IDirectoryEntry> mEntry;
};
