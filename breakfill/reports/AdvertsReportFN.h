#pragma once

#include "platform/vmfunctions/tyDateTime.h"

#include <QSqlDatabase>
#include <QString>
#include <QList>
#include <QStringList>
#include <functional>

class IDirectory;
class IPlayoutSystemAudio;

// The adverts report: what it lists (its settings string), its query and its rows.
namespace AdvertsReportFN {

// Availability codes of AvailableFixed; any other value reports the date range.
enum Availability : qint32 { avAll = -1, avDateRange = 0, avOnAir = 1, avDueSoon = 2, avOld = 3 };

struct State {
    QString CartStart;
    QString CartEnd;
    qint32 AvailableFixed = avDateRange;
    tyDateTime RangeStart;
    tyDateTime RangeEnd;
};

// The state a new window starts from: the audiowall's whole cart range, yesterday's date range.
State DefaultState(const IPlayoutSystemAudio* audio);
// Only keys that differ from the defaults are written.
QString GetSettings(const State& state, const IPlayoutSystemAudio* audio);
void SetSettings(State& state, const QString& settings, const IPlayoutSystemAudio* audio);

// The query over [Adverts] for the state, names bracketed, each date a bound value (stored
// form); Now is the current date serial.
struct Query {
    QString Text;
    QList<double> Dates;
};
Query BuildQuery(const State& state, double now);

// One listed advert; cells as the list shows them.
struct Row {
    qint32 Reference = 0;
    qint32 ContactReference = 0;
    QString Title;
    QString Client;
    QString Category;
    QString Carts;
    QString Length;
    QString Dates;
    QString Key() const { return QStringLiteral("a") + QString::number(Reference); }
};

// Runs the query and hands each listed row to Add. Before each database row BeforeRow is
// asked with the count so far (1 for the first); False stops the run there. False, with
// the database's reason in Error, when the query fails.
bool Run(const QSqlDatabase& db, const State& state, const IPlayoutSystemAudio* audio,
         const IDirectory* directory, const std::function<bool(qint64 count)>& BeforeRow,
         const std::function<void(const Row&)>& Add, QString* Error = nullptr);

// The carts of a cart cell as the list writes it: the main cart, and " + " and the tail cart.
QStringList CartsOfCell(const QString& cell);

} // namespace AdvertsReportFN
