#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QObject;
class QTreeWidget;

// The rows of the adverts list of a contact window: which adverts, and the text and keys of
// each cell, so the window only shows them.
namespace AdvertListRows {

// Which adverts the list shows.
enum Availability : qint32 { OnAirNow = 1, StartingLater = 2, Ended = 3, AllAdverts = -1 };

struct Row {
    QString key;         // "a" and the reference
    QString text;        // the reference
    // Sub-items 1 to 9: title, client, cart, length, dates, and the sort texts of the
    // reference, cart, length and start date.
    QStringList subItems;
    QString clientKey;   // "c" and the contact reference (0 without a contact)
};

// The adverts of a contact (all contacts for 0 or less) under an availability code, in
// reference order. Carts come from the program's playout audio object and client names
// from its directory. Ok is false, and the rows empty, when the query failed (Error then
// holds the store's text).
std::vector<Row> Rows(const QSqlDatabase& connection, qint32 contactReference, qint32 availability, bool& ok,
                      QString* error = nullptr);

// Fills a list that has columns with the rows (keys kept as the item data of the first and
// the client cell); a list without columns is left as it is. False when the query failed,
// which is reported as "displaying the list of adverts".
bool Fill(QTreeWidget* list, const QSqlDatabase& connection, qint32 contactReference, qint32 availability);

// A window that lists adverts follows a save made in any window (a new advert, a duplicate,
// an edit): Refill runs once the event loop is back after one or more saves of the program's
// advert database, while Context lives.
void RefillAfterSaves(QObject* context, std::function<void()> refill);
// Fills the list again through Refill and selects again the rows of the same keys (the item
// data of the first cell), the current row too, so the user finds the list as it was.
void RefillKeepingSelection(QTreeWidget* list, const std::function<void()>& refill);

} // namespace AdvertListRows
