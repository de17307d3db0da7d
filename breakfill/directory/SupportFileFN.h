#pragma once

#include <QString>
#include <QStringList>

// The support file window's checks and texts, and the program's own files it sends.
namespace SupportFileFN {

constexpr const char* Caption = "Create Velmora Support File";
constexpr const char* ReasonPlaceholder = "<Enter the reason you are sending this file to Velmora>";
constexpr const char* SupportEmail = "support@velmora.example";
constexpr const char* ConfigurationSection = "Corvanev4";

// The reason is blank or still holds the placeholder (in any case).
bool ReasonMissing(const QString& reason);
// "[VMQ" + the ID as typed + "]", or empty when the trimmed ID is empty.
QString SupportIdText(const QString& typed);
// Title, " v", major.minor.revision, " Support File for " and the customer.
QString Description(const QString& title, const QString& version, const QString& customer);
// The cart number before an entry's first "-".
QString EntryCart(const QString& entry);
// Whether the typed cart's number is already an entry of the list.
bool CartListed(const QStringList& entries, const QString& typed);

// The installation's customer name and identifier (Settings.ini [Support]).
QString CustomerName();
QString CustomerId();

// The station's advert log files, the program's application log files and the open
// station database's file when it is a file database; empty without an open database.
QStringList GetSupportFileList();

// Messages.
QString NoReasonMessage();
QString NoCartsMessage();
QString NoStationDatabaseMessage();
QString NoSupportIdQuestion();
QString UploadQuestion();
QString UploadResultMessage(qint32 result); // empty for results without a message
QString CloseRefusal();

} // namespace SupportFileFN
