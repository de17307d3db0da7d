#pragma once

#include <QString>
#include <QtGlobal>
#include <memory>

class IStationDatabase;
class cUnzip;

// Cart helpers shared by the players, the pad, quick recording and the move and copy window.
namespace AudioManipulation_FN {

// The first free cart of the logged-in user's personal edit area, or "". A full area shows
// "There are no free carts left inside your personal edit area. ..." and sets RangeFull; no
// user or no area gives "" silently.
QString GetFreePersonalCart(bool* RangeFull = nullptr);
// Whether the players may start: the audio settings' player-start setting (0 yes, 1 no,
// 255 the logged-in user's preference).
bool PlayerStartAllowed();
// Lets the user pick a cart in the shared audio browser window; "" when cancelled (or when
// there is no browser). The trimmed reference goes back into InitialHDRef.
QString BrowseForCart(QString& InitialHDRef, qint32& ShowModal);

// Puts an audio file (or a transport ZIP file) into the cart; with no file name the user
// chooses one. True when the cart took it.
bool ImportAudioIntoCart(QString& Cart, const QString& FileName, IStationDatabase* StationDatabase,
                         cUnzip* ZipComponent, bool& ImportOption, QString& ImportText);
// 7 song, 3 link, 0 not known; a transport ZIP file's XML is looked at in a temporary folder
// that is always removed again.
qint32 GetItemTypeFromAudioFile(QString& FileName, bool Silent, bool& FromTransportFile, qint32& Category);

// The filter of the file dialog, in the file chooser's form.
QString ImportFileFilter();

} // namespace AudioManipulation_FN

using AudioManipulation_FN::GetFreePersonalCart;
using AudioManipulation_FN::PlayerStartAllowed;
