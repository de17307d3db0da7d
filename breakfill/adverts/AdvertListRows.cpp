/*
 * Builds the adverts list from the ADVERTS table and keeps it in step with saves. Rows runs the
 * query and turns each record into display texts, keys and zero-padded sort texts; Fill puts those
 * rows into a tree list and reports a failed query. RefillAfterSaves makes a caller's refill run
 * once a save has finished. RefillKeepingSelection wraps a refill so that the selection survives
 * it, finding the rows again by the key that Fill stores on the first cell.
 */
#include "breakfill/adverts/AdvertListRows.h"

#include "breakfill/adverts/AdvertHelpers.h"
#include "breakfill/adverts/RowSet.h"
#include "breakfill/adverts/cAdvertDatabase.h"
#include "services/Globals.h"
#include "platform/directory/IDirectory.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "platform/stationdb/StationSqlDialect.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cGeneralFunctions.h"

#include <QLocale>
#include <QTimer>
#include <QTreeWidget>
#include <cmath>

namespace AdvertListRows {

namespace {

// The padding makes texts compare in number order: 9 gives "00000009" and 10 gives "00000010",
// where a plain "9" would sort after "10".
QString eightDigits(double value)
{
    // Format "00000000": whole number, halves away from zero.
    return QStringLiteral("%1").arg(static_cast<qint64>(std::round(value)), 8, 10, QLatin1Char('0'));
}

QString text(const RowSet& rs, const char* column)
{
    const QVariant v = rs.Value(QLatin1String(column));
    return v.isNull() ? QString() : v.toString();
}

} // namespace

std::vector<Row> Rows(const QSqlDatabase& connection, qint32 contactReference, qint32 availability, bool& ok,
                      QString* error)
{
    std::vector<Row> rows;
    ok = false;
    if (!connection.isValid())
        return rows;

    // Conditions with bound values: no date is ever written into the statement.
    QStringList conditions;
    QVariantList values;
    // Placeholders are filled by position, so each condition is appended together with its values.
    // Contact 7 with OnAirNow gives ([ContactReference]=? AND ([StartDate]<=? AND [EndDate]>=?))
    // with the values 7, now, now.
    if (contactReference > 0) {
        conditions << "[ContactReference]=?";
        values << contactReference;
    }
    const QVariant now = AdvertHelpers::ToStoredDate(AdvertHelpers::NowSerial());
    switch (availability) {
    case OnAirNow:
        conditions << "([StartDate]<=? AND [EndDate]>=?)";
        values << now << AdvertHelpers::ToStoredDate(AdvertHelpers::NowSerial());
        break;
    case StartingLater:
        conditions << "([StartDate]>?)";
        values << now;
        break;
    case Ended:
        conditions << "([EndDate]<?)";
        values << now;
        break;
    // AllAdverts, like an unknown code, adds no date condition.
    default:
        break;
    }
    QString sql = "SELECT [Reference],[ContactReference],[HDReference1],[ItemTitle],[StartDate],[EndDate] FROM [ADVERTS] ";
    if (!conditions.isEmpty())
        sql += " WHERE (" + conditions.join(" AND ") + ")";
    sql += " ORDER BY [Reference]";

    RowSet rs;
    if (!rs.Open(connection, sql, values)) {
        if (error)
            *error = rs.LastError();
        return rows;
    }
    ok = true;
    const auto& g = Globals();
    int count = 0;
    for (; !rs.EndOfSet(); rs.MoveNext()) {
        // Lets pending events run at rows 1, 101, 201 and so on, so the program keeps responding
        // during a long list. Other code can therefore run while this set is still open.
        if (++count % 100 == 1)
            platform::Ui().DoEvents();
        Row row;
        const qint64 reference = rs.Value("Reference").toLongLong();
        const QString cart = text(rs, "HDReference1");
        QString length;
        // The length sorts by the seconds its text shows (the text itself reads as 0 or
        // its hours).
        double lengthSeconds = 0;
        // Only a cart that starts with a number above 0 is looked up. Without the audio object or
        // the item, the length stays empty and sorts as 0.
        if (AdvertHelpers::Val(cart) > 0 && g.gPlayoutSystemAudio) {
            if (const auto item = g.gPlayoutSystemAudio->HardDiskItem(cart, 3)) {
                length = AdvertHelpers::FormatTime(item->Length(), 2);
                lengthSeconds = cGeneralFunctions::TimeTextToSeconds(length, 2);
            }
        }
        QString client;
        qint32 contact = 0;
        const QVariant contactValue = rs.Value("ContactReference");
        if (!AdvertHelpers::IsEmptyValue(contactValue)) {
            contact = contactValue.toInt();
            QString name, company;
            if (g.gDirectory && g.gDirectory->LookupContact(contact, name, company))
                client = name + " " + (company.isEmpty() ? QString() : "(" + company + ")");
        }
        QString dates, startSort;
        double start = 0, end = 0;
        // Both dates must be readable; if either is not, the dates cell and the start sort text
        // stay empty.
        if (AdvertHelpers::FromStoredDate(rs.Value("StartDate"), start) && AdvertHelpers::FromStoredDate(rs.Value("EndDate"), end)) {
            dates = AdvertHelpers::ShortDate(start) + "->" + AdvertHelpers::ShortDate(end);
            startSort = eightDigits(start);
        }
        row.key = "a" + QString::number(reference);
        row.text = QString::number(reference);
        row.clientKey = "c" + QString::number(contact);
        // This order fixes the columns: Fill puts sub-item i in column i + 1, so the client at
        // index 1 lands in column 2, where Fill also stores clientKey. Moving an entry means
        // changing that column too.
        row.subItems << text(rs, "ItemTitle") << client << cart << length << dates
                     << eightDigits(static_cast<double>(reference)) << eightDigits(AdvertHelpers::Val(cart))
                     << eightDigits(lengthSeconds) << startSort;
        rows.push_back(std::move(row));
    }
    return rows;
}

bool Fill(QTreeWidget* list, const QSqlDatabase& connection, qint32 contactReference, qint32 availability)
{
    // Having nothing to fill counts as success, so false comes back only for a failed query.
    if (!list || !connection.isValid() || list->columnCount() <= 0)
        return true;
    // Emptied before the query runs, so a failure leaves an empty list and not the old rows.
    list->clear();
    bool ok = false;
    QString error;
    const std::vector<Row> rows = Rows(connection, contactReference, availability, ok, &error);
    if (!ok) {
        AdvertHelpers::ReportError("displaying the list of adverts", error, false);
        return false;
    }
    for (const Row& row : rows) {
        auto* item = new QTreeWidgetItem(list);
        item->setText(0, row.text);
        item->setData(0, Qt::UserRole, row.key);
        // A list with fewer than ten columns drops the last texts: with 6 columns, title to dates
        // are shown and the four sort texts are left out.
        for (int i = 0; i < row.subItems.size() && i + 1 < list->columnCount(); ++i)
            item->setText(i + 1, row.subItems.at(i));
        if (list->columnCount() > 2)
            item->setData(2, Qt::UserRole, row.clientKey);
    }
    return true;
}

void RefillAfterSaves(QObject* context, std::function<void()> refill)
{
    // The connection is made to the database object that exists now, so this has to be called
    // after it has been created.
    const auto& adverts = Globals().gAdvertDatabase;
    if (!context || !adverts)
        return;
    // After the save, not inside it: its row is written and its transaction over by then.
    auto* timer = new QTimer(context);
    timer->setObjectName("tmrRefillAfterSaves");
    timer->setSingleShot(true);
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, context, std::move(refill));
    // Starting a running timer restarts it, so several saves in a row give one refill. The timer
    // is a child of the context and goes with it, so refill is not called for a destroyed window.
    QObject::connect(adverts.get(), &cAdvertDatabase::AdvertSaved, timer, qOverload<>(&QTimer::start));
}

void RefillKeepingSelection(QTreeWidget* list, const std::function<void()>& refill)
{
    // Keys are kept instead of item pointers, because a refill that clears the list deletes the
    // items.
    QStringList selected;
    QString current;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (const QTreeWidgetItem* item = list->topLevelItem(i); item->isSelected())
            selected << item->data(0, Qt::UserRole).toString();
    if (const QTreeWidgetItem* item = list->currentItem())
        current = item->data(0, Qt::UserRole).toString();
    refill();
    if (selected.isEmpty() && current.isEmpty())
        return;
    // Starts from no selection, so only the former keys end up selected. The key of an advert no
    // longer listed finds no match and is dropped.
    list->clearSelection();
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = list->topLevelItem(i);
        const QString key = item->data(0, Qt::UserRole).toString();
        // NoUpdate moves the current row without touching the selection, so a current row that was
        // not selected stays unselected.
        if (!current.isEmpty() && key == current)
            list->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
        if (selected.contains(key))
            item->setSelected(true);
    }
}

} // namespace AdvertListRows
