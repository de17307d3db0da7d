/*
 * Writes a sample scheduled log of up to 31 days, each hour with a start item, songs and links
 * around three advert breaks, and an end item. Fill first makes sure the carts exist, then plans
 * and saves hour by hour in one transaction, and last has the database work out the start times
 * from each hour's start item. The carts are made before the transaction begins, so a rollback
 * does not remove them: on a failure Fill deletes the ones it made itself. Songs, links and their
 * carts are numbered from 1, and the cart, title, artist and length all follow from that number.
 */
#include "platform/tools/SampleWeek.h"

#include "platform/playout/IHardDiskItem.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "platform/stationdb/IStationDatabase.h"
#include "platform/vmfunctions/cTimeFunctions.h"

#include <QSqlDatabase>
#include <cmath>
#include <vector>

namespace platform {

namespace {

// The whole part is the date and the fraction the time of day; Fill takes the floor to get the
// date back.
double daySerial(const QDate& d, double seconds)
{
    return cTimeFunctions::DayFromDate(d) + seconds / cTimeFunctions::SecondsPerDay;
}

constexpr float kLinkLength = 30.0f;
const char* const kLinkTitles[SampleWeek::kLinks] = {"Top of the hour", "Travel news"};
constexpr int kArtists = 12;
constexpr int kSongCategories = 3;

// Song 1 is on kFirstSongCart itself, hence the - 1.
QString cartOfSong(int song) { return QString::number(SampleWeek::kFirstSongCart + song - 1); }
QString cartOfLink(int link) { return QString::number(SampleWeek::kFirstLinkCart + link - 1); }
// Song 1 gives artist 2, song 11 artist 12 and song 12 artist 1, so songs with neighbouring
// numbers have different artists.
int artistOf(int song) { return (song % kArtists) + 1; }

// Filled by position in hourPlan, so the order of the fields matters. The defaults at the end let
// an advert break leave out its number, artist and category.
struct Slot {
    qint32 type;
    qint32 subType;
    float length;
    QString title;
    QString description;
    QString cart;
    qint32 number = 0;   // the song or link
    qint32 artist = 0;
    qint32 category = 0;
};

// A stretch of an hour between two breaks (or the hour's start or end).
struct Stretch {
    double from;  // seconds past the hour
    double until; // the next break's time, or the hour's end item
    std::vector<Slot> plan;
};

// One hour's running order, as a music scheduler fills it: songs and links around the advert
// breaks, with a few minutes more music than the hour holds after the last break, so the hour
// never runs short (the checks want 65 minutes) and the adverts keep their hours.
std::vector<Stretch> hourPlan(int hour, int& songsPlayed)
{
    std::vector<Stretch> stretches;
    auto song = [&](Stretch& p) {
        // Counts 1 to kSongs and then starts over.
        const int n = (songsPlayed++ % SampleWeek::kSongs) + 1;
        p.plan.push_back({IScheduledLogItem::TypeSong, 0, SampleWeek::SongLength(n), SampleWeek::SongTitle(n),
                          SampleWeek::SongArtist(n), cartOfSong(n), n, artistOf(n), (n % kSongCategories) + 1});
    };
    auto link = [&](Stretch& p, int n) {
        p.plan.push_back({IScheduledLogItem::TypeLink, 0, kLinkLength, kLinkTitles[n - 1], QString(), cartOfLink(n), n, 0, 1});
    };
    auto advertBreak = [&](Stretch& p, int minute) {
        // A length of 0 means the break takes no time in the plan: the first song after it gets
        // the same scheduled time.
        p.plan.push_back({IScheduledLogItem::TypeAdvert, IScheduledLogItem::SubTypeBreak, 0.0f,
                          QString("Advert Break %1:%2").arg(hour, 2, 10, QChar('0')).arg(minute, 2, 10, QChar('0')),
                          QString(), QString()});
    };
    const int* minutes = SampleWeek::kBreakMinutes;
    stretches.push_back({0, minutes[0] * 60.0, {}});
    link(stretches.back(), 1);
    for (int i = 0; i < 4; ++i)
        song(stretches.back());
    for (int b = 0; b < 3; ++b) {
        // The last stretch ends at 3599 seconds, where Fill puts the hour's end item; the two must
        // agree.
        const double until = b < 2 ? minutes[b + 1] * 60.0 : 3599.0;
        stretches.push_back({minutes[b] * 60.0, until, {}});
        Stretch& p = stretches.back();
        advertBreak(p, minutes[b]);
        for (int i = 0; i < (b < 2 ? 4 : 7); ++i)
            song(p);
        if (b == 1)
            link(p, 2);
    }
    return stretches;
}

// The library's carts: made where missing, kept where an earlier sample made them. Any other
// item on one of their numbers refuses the sample, before anything is written.
bool makeCarts(IPlayoutSystemAudio& audio, std::vector<QString>& made, QString& error)
{
    struct Want { QString cart, title, artist; float length; };
    std::vector<Want> wanted;
    for (int n = 1; n <= SampleWeek::kSongs; ++n)
        wanted.push_back({cartOfSong(n), SampleWeek::SongTitle(n), SampleWeek::SongArtist(n), SampleWeek::SongLength(n)});
    for (int n = 1; n <= SampleWeek::kLinks; ++n)
        wanted.push_back({cartOfLink(n), kLinkTitles[n - 1], QString(), kLinkLength});
    // Points into wanted, which must not grow from here on.
    std::vector<const Want*> missing;
    for (const Want& w : wanted) {
        if (!audio.IsValidCartNumber(w.cart)) {
            error = QString("The sample log's carts are %1 to %2, and the audiowall cannot hold cart %3")
                        .arg(wanted.front().cart, wanted.back().cart, w.cart);
            return false;
        }
        const std::shared_ptr<IHardDiskItem> item = audio.HardDiskItem(w.cart);
        if (!item) {
            missing.push_back(&w);
        } else if (item->ItemTitle() != w.title) {
            error = QString("The sample log's carts are %1 to %2, and cart %3 already holds '%4'")
                        .arg(wanted.front().cart, wanted.back().cart, w.cart, item->ItemTitle());
            return false;
        }
    }
    for (const Want* w : missing) {
        IHardDiskItem item;
        item.SetItemTitle(w->title);
        item.SetItemArtist(w->artist);
        item.SetItemDescription(w->artist);
        item.SetItemNotes("A sample cart: its length only, no audio");
        item.SetLength(w->length);
        qint32 result = 0;
        if (!audio.SaveItem(w->cart, item, 0, result)) {
            error = QString("Cart %1 could not be stored (%2) %3").arg(w->cart).arg(result).arg(audio.LastError()).trimmed();
            return false;
        }
        made.push_back(w->cart);
    }
    return true;
}

} // namespace

QString SampleWeek::SongTitle(int song) { return QString("Sample Song %1").arg(song); }
QString SampleWeek::SongArtist(int song) { return QString("Sample Artist %1").arg(artistOf(song)); }

// 3:25 to 4:05, so any hour's songs add up to more than 65 minutes.
float SampleWeek::SongLength(int song) { return 205.0f + static_cast<float>((song * 37) % 41); }

// Refuses before writing if the database is closed, the dates are out of range or the log already
// reaches the start day. Once carts are made, each failure goes through dropCarts; the counts and
// ok are for the caller to report.
SampleWeek::Result SampleWeek::Fill(IStationDatabase& db, IPlayoutSystemAudio& carts, const QDate& start, int days)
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
    // Compared with midnight of the start day: an item at 23:00 the evening before is fine, one at
    // 00:00 on the day is not. A time of 0 or less counts as an empty log.
    if (latest > 0 && latest >= daySerial(start, 0)) {
        r.error = QString("The scheduled log already holds items up to %1; a sample log can only follow them")
                      .arg(cTimeFunctions::DateFromDay(static_cast<qint32>(std::floor(latest))).toString("yyyy-MM-dd"));
        return r;
    }
    std::vector<QString> made;
    const auto dropCarts = [&] {
        for (const QString& c : made)
            carts.DeleteItem(c);
    };
    if (!makeCarts(carts, made, r.error)) {
        dropCarts();
        return r;
    }
    IScheduledLogItemPtr last = db.LastItem();
    // The new items follow the last one in steps of 1024: after reference 5000.5 the first gets
    // 6024, in an empty log 1024.
    double reference = (last ? std::floor(last->Reference()) : 0.0);
    constexpr double kStep = 1024.0;

    // One transaction for the rows and their start times: a commit waits for the disk.
    if (!db.BeginTransaction()) {
        r.error = "The station database cannot start a transaction: " + db.LastError();
        dropCarts();
        return r;
    }
    std::vector<double> hourStarts;
    int songsPlayed = 0;
    bool ok = true;
    for (int d = 0; d < days && ok; ++d) {
        const QDate day = start.addDays(d);
        for (int h = 0; h < 24 && ok; ++h) {
            // Year, month, day and hour as digits in one number: 5 March 2024 at 14 hours is
            // 2024030514.
            const qint64 hourKey = day.year() * 1000000LL + day.month() * 10000LL + day.day() * 100LL + h;
            double seconds = h * 3600.0;
            // Takes the time from seconds, captured by reference, so seconds must be set before
            // each call. A failure only clears ok, which the loops test to stop.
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
            for (const Stretch& stretch : hourPlan(h, songsPlayed)) {
                // The scheduled times stay inside their stretch of the hour: a stretch with more
                // music than minutes has its items' times drawn closer together.
                double total = 0;
                for (const Slot& s : stretch.plan)
                    total += s.length;
                const double span = stretch.until - stretch.from;
                // With 1000 seconds of items in a span of 800 the scale is 0.8, and an item 500
                // seconds in is placed at 400. The items keep their full lengths; only their times
                // move.
                const double scale = total > span ? span / total : 1.0;
                double into = 0;
                for (const Slot& s : stretch.plan) {
                    if (!ok)
                        break;
                    seconds = h * 3600.0 + stretch.from + into * scale;
                    IScheduledLogItem item;
                    item.SetItemType(s.type);
                    item.SetItemSubType(s.subType);
                    item.SetItemTitle(s.title);
                    item.SetItemDescription(s.description);
                    item.SetLength1(s.length);
                    item.SetLength2(s.length);
                    item.SetHDReference(s.cart);
                    item.SetExternalNumber(s.number);
                    item.SetScheduledCategory(s.category);
                    if (s.type == IScheduledLogItem::TypeSong) {
                        item.SetItemTitleNumber(s.number);
                        item.SetArtistNumber(1, s.artist);
                    }
                    // The music scheduler's own number for the item it placed.
                    item.SetSchedulerReference(QString::number(static_cast<qint64>(std::llround(reference / kStep)) + 1));
                    save(item);
                    if (s.type == IScheduledLogItem::TypeAdvert)
                        ++r.breaks;
                    into += s.length;
                }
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
    // After an earlier failure the commit is not tried and that failure's message is kept. The
    // counts go back to 0 because none of the rows remain.
    if (!ok || !db.CommitTransaction()) {
        if (ok)
            r.error = "The sample log could not be stored: " + db.LastError();
        db.RollbackTransaction();
        dropCarts();
        r.hours = r.items = r.breaks = 0;
        return r;
    }
    r.cartsMade = static_cast<int>(made.size());
    r.ok = true;
    return r;
}

} // namespace platform
