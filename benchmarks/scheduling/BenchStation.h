#pragma once

// A station's year for the scheduling benchmarks: the scheduled log, 1,000 adverts in
// campaigns over the year, and their carts.
#include <QDate>
#include <QString>
#include <array>
#include <memory>

class IStationDatabase;
class IPlayoutSystemAudio;

namespace platform {
class SqlStationDatabase;
}

namespace bench {

// The operating system's account in the data root's directory, allowed everything, so the
// program runs unattended for it. False when it could not be stored.
bool AllowOperatingSystemUser();

// A new SQLite station database "Bench" in the folder, opened; null, with the reason on
// standard error, when it cannot be made.
std::shared_ptr<platform::SqlStationDatabase> NewStationDatabase(const QString& folder);

// The hours of the day in which the adverts ask for plays; every other hour asks for none.
constexpr int kFirstPlayHour = 6;
constexpr int kLastPlayHour = 21;

// Days of log from First, each hour a start item, four breaks between songs and an end
// item (14 rows an hour). False when a row could not be stored.
bool FillLog(IStationDatabase& db, const QDate& first, int days);

// Count adverts in campaigns of one to eight weeks spread over the days, categories 1 to
// 5, some in collision groups, each with a cart of its own (10000 + its number).
bool FillAdverts(IStationDatabase& db, const QDate& first, int days, int count);

// A cart of 30 seconds for every advert's cart number.
bool FillCarts(IPlayoutSystemAudio& carts, int count);

// The plays the stored adverts ask for over the days, by hour of the day, worked out from
// each advert's requested plays: what a full run writes when every play finds a break.
struct PlaysAsked {
    std::array<qint64, 24> ByHour{};
    qint64 Total = 0;
    int Adverts = 0;
    QString Error;
    // True when the hours of play ask for plays and no other hour does.
    bool AsIntended() const;
    QString Text() const;
};
PlaysAsked CountPlaysAsked(IStationDatabase& db, const QDate& first, int days);

// The advert lines of the day files of the days (a line with a time and a cart).
qint64 CountDayFileLines(IStationDatabase& db, const QDate& first, int days);

} // namespace bench
