#include "platform/tools/SampleWeek.h"

#include "platform/stationdb/IStationDatabase.h"
#include "platform/vmfunctions/cTimeFunctions.h"

#include <QSqlDatabase>
#include <cmath>
#include <vector>

namespace platform {

namespace {

double daySerial(const QDate& d, double seconds)
{
    return cTimeFunctions::DayFromDate(d) + seconds / cTimeFunctions::SecondsPerDay;
}

struct Slot {
    qint32 type;
    qint32 subType;
    float length;
    QString title;
    QString description;
};

// One hour's running order: songs and links around the advert breaks.
std::vector<Slot> hourPlan(int hour, int& songNumber)
{
    std::vector<Slot> plan;
    auto song = [&](float len) {
        ++songNumber;
        plan.push_back({IScheduledLogItem::TypeSong, 0, len, QString("Sample Song %1").arg(songNumber),
                        QString("Sample Artist %1").arg((songNumber % 12) + 1)});
    };
    auto link = [&](const QString& what) {
        plan.push_back({IScheduledLogItem::TypeLink, 0, 30.0f, what, QString()});
    };
    auto advertBreak = [&](int minute) {
        plan.push_back({IScheduledLogItem::TypeAdvert, IScheduledLogItem::SubTypeBreak, 0.0f,
                        QString("Advert Break %1:%2").arg(hour, 2, 10, QChar('0')).arg(minute, 2, 10, QChar('0')),
                        QString()});
    };
    // Each part ends before the next break's minute, so times rise with the references.
    link("Top of the hour");
    song(210); song(195); song(200);
    advertBreak(SampleWeek::kBreakMinutes[0]);
    song(185); song(240); link("Travel news"); song(205);
    advertBreak(SampleWeek::kBreakMinutes[1]);
    song(215); song(190); song(225);
    advertBreak(SampleWeek::kBreakMinutes[2]);
    song(210); song(180); song(235); song(200);
    return plan;
}

} // namespace

SampleWeek::Result SampleWeek::Fill(IStationDatabase& db, const QDate& start, int days)
{
    Result r;
    if (!db.IsOpen()) {
        r.error = "The station database is not open";
        return r;
    }
    if (!start.isValid() || days < 1 || days > 31) {
        r.error = "A sample log needs a start date and 1 to 31 days";
        return r;
    }
    const double latest = db.LatestItemTime();
    if (latest > 0 && latest >= daySerial(start, 0)) {
        r.error = QString("The scheduled log already holds items up to %1; a sample log can only follow them")
                      .arg(cTimeFunctions::DateFromDay(static_cast<qint32>(std::floor(latest))).toString("yyyy-MM-dd"));
        return r;
    }
    IScheduledLogItemPtr last = db.LastItem();
    double reference = (last ? std::floor(last->Reference()) : 0.0);
    constexpr double kStep = 1024.0;

    // One transaction for the rows and their start times: a commit waits for the disk.
    if (!db.BeginTransaction()) {
        r.error = "The station database cannot start a transaction: " + db.LastError();
        return r;
    }
    std::vector<double> hourStarts;
    int songNumber = 0;
    bool ok = true;
    for (int d = 0; d < days && ok; ++d) {
        const QDate day = start.addDays(d);
        for (int h = 0; h < 24 && ok; ++h) {
            const qint64 hourKey = day.year() * 1000000LL + day.month() * 10000LL + day.day() * 100LL + h;
            double seconds = h * 3600.0;
            auto save = [&](IScheduledLogItem& item) {
                reference += kStep;
                item.SetScheduledHour(hourKey);
                item.SetReferenceTime(static_cast<float>(seconds));
                item.SetItemDateTime(daySerial(day, seconds));
                item.SetEstimatedStartDateTime(daySerial(day, seconds));
                item.SetSuppliedNumber(++r.items);
                if (!db.SaveItem(reference, item)) {
                    ok = false;
                    r.error = "An item could not be saved: " + db.LastError();
                }
                return reference;
            };
            IScheduledLogItem startItem;
            startItem.SetItemType(IScheduledLogItem::TypeHourStart);
            startItem.SetItemTitle(QString("Hour %1:00").arg(h, 2, 10, QChar('0')));
            startItem.SetHourLength(3600.0f);
            hourStarts.push_back(save(startItem));
            for (const Slot& s : hourPlan(h, songNumber)) {
                if (!ok)
                    break;
                if (s.type == IScheduledLogItem::TypeAdvert) {
                    // A break sits at its own minute, whatever the songs before it add up to.
                    const int minute = kBreakMinutes[r.breaks % 3];
                    seconds = h * 3600.0 + minute * 60.0;
                }
                IScheduledLogItem item;
                item.SetItemType(s.type);
                item.SetItemSubType(s.subType);
                item.SetItemTitle(s.title);
                item.SetItemDescription(s.description);
                item.SetLength1(s.length);
                item.SetLength2(s.length);
                if (s.type == IScheduledLogItem::TypeSong)
                    item.SetExternalNumber(songNumber);
                save(item);
                if (s.type == IScheduledLogItem::TypeAdvert)
                    ++r.breaks;
                seconds += s.length;
            }
            if (!ok)
                break;
            IScheduledLogItem endItem;
            endItem.SetItemType(IScheduledLogItem::TypeHourEnd);
            endItem.SetItemTitle("End of hour");
            seconds = h * 3600.0 + 3599.0;
            save(endItem);
            ++r.hours;
        }
    }
    // Estimated start times and hour lengths as the playout would have them.
    for (size_t k = 0; k < hourStarts.size() && ok; ++k) {
        tyStartTimeUpdate u = db.NewStartTimeUpdate();
        u.StartReference = hourStarts[k];
        if (!db.UpdateStartTimes(u)) {
            ok = false;
            r.error = "The start times could not be set: " + db.LastError();
        }
    }
    if (!ok || !db.CommitTransaction()) {
        if (ok)
            r.error = "The sample log could not be stored: " + db.LastError();
        db.RollbackTransaction();
        r.hours = r.items = r.breaks = 0;
        return r;
    }
    r.ok = true;
    return r;
}

} // namespace platform
