#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace platform {

// Private-profile files ("Settings.ini" and the like). Sections and keys are matched
// without regard to case; every other line (comments, blank lines, unknown text) and the
// order of lines survive a write. A value is everything after the first "=" of its line,
// neither trimmed nor unquoted, so what is written reads back unchanged.
// Files are read as UTF-8, falling back to Windows-1252, written as UTF-8 through a
// temporary name, keeping the file's own line ends (LF for a new file).
class IniFile {
public:
    explicit IniFile(QString path);

    // Reads the file; a missing file is an empty one. False only when it exists and
    // cannot be read.
    bool Load();
    // Writes the file atomically. False when it cannot be written; the old file stays.
    bool Save() const;

    const QString& Path() const { return mPath; }

    std::optional<QString> Value(const QString& section, const QString& key) const;
    QString Read(const QString& section, const QString& key, const QString& def = {}) const;
    void Write(const QString& section, const QString& key, const QString& value);
    // Removes the key; true when it was there.
    bool Remove(const QString& section, const QString& key);
    bool RemoveSection(const QString& section);
    QStringList Sections() const;
    QStringList Keys(const QString& section) const;

    // One-shot forms over a file path, as the program's profile calls use them.
    static QString ReadString(const QString& path, const QString& section, const QString& key,
                              const QString& def = {});
    static bool WriteString(const QString& path, const QString& section, const QString& key,
                            const QString& value);
    // Writes the value, or deletes the key when the value equals its default.
    static bool WriteStringOrDelete(const QString& path, const QString& section, const QString& key,
                                    const QString& value, const QString& def);
    static bool DeleteKey(const QString& path, const QString& section, const QString& key);
    static bool DeleteSection(const QString& path, const QString& section);

private:
    struct Located {
        int sectionLine = -1; // index of the "[section]" line, -1 when missing
        int sectionEnd = -1;  // one past the section's last line
        int keyLine = -1;     // index of the key's line, -1 when missing
    };
    Located locate(const QString& section, const QString& key) const;
    static bool isSectionLine(const QString& line, QString* name = nullptr);
    static bool keyOfLine(const QString& line, QString* key, QString* value);

    QString mPath;
    std::vector<QString> mLines;
    QString mLineEnd = "\n";
    bool mEndsWithNewline = true;
};

} // namespace platform
