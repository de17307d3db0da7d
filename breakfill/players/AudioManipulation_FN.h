#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>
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

// The address of a web search: every Placeholder1, then every Placeholder2, of the template
// replaced, without regard to case, by the trimmed text escaped for an address. Every web
// search of the program builds its address here.
QString WebSearchAddress(const QString& UrlTemplate, const QString& Placeholder1, const QString& Placeholder2,
                         const QString& Text);
// A web search for an artist (the audiowall settings' artist template, "<ARTIST>" and
// "<ARTISTNAME>") or a title ("<TITLE>", "<ITEMTITLE>") in the program's quick web browser,
// a new one when NewWindow. False, opening nothing, for a text of blanks only or an address
// that is not http or https.
bool SearchWebForArtist(const QString& Artist, bool NewWindow);
bool SearchWebForTitle(const QString& Title, bool NewWindow);
// The quick web browser the searches open (the main window installs it): shows Address under
// Caption, in a new window when NewWindow; true when shown. Without one, the address goes to
// the UI service.
using WebSearchWindow = std::function<bool(const QString& Caption, const QString& Address, bool NewWindow)>;
void SetWebSearchWindow(WebSearchWindow Window);

// Puts an audio file (or a transport ZIP file) into the cart; with no file name the user
// chooses one. True when the cart took it. With ImportOption a cart keeps its details (only
// its audio changes); ImportText says why an audio file was not taken.
bool ImportAudioIntoCart(QString& Cart, const QString& FileName, IStationDatabase* StationDatabase,
                         cUnzip* ZipComponent, bool& ImportOption, QString& ImportText);
// 7 song, 3 link, 0 not known; a transport ZIP file's XML is looked at in a temporary folder
// that is always removed again, and this program's own archive by its cart record.
qint32 GetItemTypeFromAudioFile(QString& FileName, bool Silent, bool& FromTransportFile, qint32& Category);

} // namespace AudioManipulation_FN

using AudioManipulation_FN::GetFreePersonalCart;
using AudioManipulation_FN::PlayerStartAllowed;
