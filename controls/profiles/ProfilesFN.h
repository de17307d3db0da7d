#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The configuration profiles' registry layout and the look-ups both profile windows share.
// Everything lies in the local-machine hive under the maker's key.
namespace ProfilesFN {

inline const QString MakerKey = QStringLiteral("SOFTWARE\\Velmora");
inline const QString ProfileRoot = QStringLiteral("SOFTWARE\\Velmora\\Profiles");
inline const QString AudiowallProfiles = QStringLiteral("SOFTWARE\\Velmora\\Audiowall\\Profiles");
inline const QString CorvaneProfiles = QStringLiteral("SOFTWARE\\Velmora\\Corvane v3\\Profiles");
inline const QString MultipleValue = QStringLiteral("EnableMultipleProfiles");
inline const QString DescriptionValue = QStringLiteral("ProfileDescription");
inline const QString DefaultProfile = QStringLiteral("Profile1");
inline const QString DefaultDescription = QStringLiteral("Standard Profile");
// Longest name the manager lets a person type.
constexpr int MaxNameLength = 20;

// Picture keys of the location kinds, and the two that no profile receives.
inline const QString KindLocal = QStringLiteral("local");
inline const QString KindNetwork = QStringLiteral("network");
inline const QString KindLocalDrive = QStringLiteral("localdrive");
inline const QString KindNetworkDrive = QStringLiteral("networkdrive");
inline const QString KindServer = QStringLiteral("server");
inline const QString KindLt = QStringLiteral("lt");
QStringList PictureKeys();

// The two windows look a profile's location up in slightly different orders.
enum class LookupOrder { Chooser, Manager };

// The names the manager creates: only ASCII letters and digits.
bool IsPlainName(const QString& name);
// Drops every blank and every character that is not an ASCII letter or digit.
QString ReduceToPlainName(const QString& text);
// Whether a name can be a profile: one subkey of the profile root and one folder, whatever
// its letters ("Prod-1", "My Studio", "Café" made elsewhere), but no path.
bool IsProfileKey(const QString& name);
// The folder name a profile's files live under: the name itself where it can be one,
// otherwise a safe form of its own.
QString ProfileFolderName(const QString& profile);

bool MultipleEnabled();
bool SetMultipleEnabled(bool on);

// The profiles in registry order: every subkey of the profile root.
QStringList ProfileNames();
// As ProfileNames, but a root without profiles first gets "Profile1" ("Standard Profile").
QStringList ProfileNamesEnsuringDefault();

// The stored description trimmed; empty when missing, blank or unreadable.
QString StoredDescription(const QString& profile);
// What the windows show for a profile: its description, or its name and " Profile".
QString DisplayCaption(const QString& profile);
bool WriteDescription(const QString& profile, const QString& description);

// Removes the profile's key and its settings under the audiowall and playout products.
bool DeleteProfile(const QString& profile);

// Where the profile's data lives, as a picture key, looked up under the data location.
QString LocationKind(const QString& dataLocation, const QString& profile, LookupOrder order);
// The first non-empty location text of the profile; empty when none.
QString LocationText(const QString& dataLocation, const QString& profile, LookupOrder order);
// The kind of one location text.
QString ClassifyLocation(const QString& text);

// Whether a local path lies on a network file system. Tests replace the probe;
// nullptr brings back the one that asks the mounted file systems.
using NetworkPathProbe = std::function<bool(const QString& path)>;
void SetNetworkPathProbe(NetworkPathProbe probe);
bool IsOnNetworkFileSystem(const QString& path);

} // namespace ProfilesFN
