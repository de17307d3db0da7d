/*
 * Turns the play logs of a period into report rows. Gather drives the run: Period fixes the start
 * and end, DayRequests cuts them into one request a day, and an entry that passes the cart range
 * and has an item becomes a new row or adds to its cart's row. A cRunCache lives for one Gather
 * call and remembers answers and shared text numbers, so a repeated value is looked up once. The
 * column table and the text formatters take no part in the run's state.
 */
#include "breakfill/playlog_reports/PlayLogGatherFN.h"

#include "breakfill/playlog_reports/cPlayLogRows.h"

#include "platform/directory/IDirectory.h"
#include "platform/playout/IHardDiskItem.h"
#include "platform/playout/IPlayLogReader.h"
#include "platform/playout/IPlayoutSystem.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "platform/vmfunctions/cGeneralFunctions.h"
#include "platform/vmfunctions/cTimeFunctions.h"

#include <QDateTime>
#include <QHash>
#include <cmath>

namespace PlayLogGatherFN {

// The order must match the Column enum, since ColumnOf returns a position in this list and SortBy
// holds enum values. SortBy sends a formatted column to its hidden sortable twin: a click on
// DURATION sorts by DURATIONSORT.
const std::vector<ColumnDef>& Columns()
{
    static const std::vector<ColumnDef> c = {
        {"PLAYDATE", "Date", 1500, false, colPlayDateSort},
        {"PLAYDATESORT", "DateNum", 0, false, colPlayDateSort},
        {"PLAYTIME", "Time", 830, false, colPlayTime},
        {"COUNT", "Count", 0, true, colCountNumbers},
        {"COUNTNUMBERS", "Count Numbers", 0, true, colCountNumbers},
        {"DURATION", "Duration", 800, true, colDuration},
        {"DURATIONSECS", "Duration (Secs)", 0, true, colDurationSort},
        {"DURATIONSORT", "Duration Sort", 0, true, colDurationSort},
        {"PLAYLENGTH", "Played", 800, true, colPlayLength},
        {"PLAYLENGTHSECS", "Played (Secs)", 0, true, colPlayLengthSort},
        {"PLAYLENGTHSORT", "Play Length Sort", 0, true, colPlayLengthSort},
        {"HDREF", "Cart", 700, true, colHdRefSort},
        {"HDREFSORT", "Cart Sort", 0, true, colHdRefSort},
        {"DESCRIPTION", "Description", 3000, false, colDescription},
        {"LOCATION", "Location", 1250, false, colLocation},
        {"COMPUTER", "Computer", 1250, false, colComputer},
        {"FLAGS", "Flags", 1500, false, colFlags},
        {"ONAIRREF", "On-Air", 1250, false, colOnAirRef},
        {"LOGIN", "Login", 1250, false, colLogin},
        {"PLAYREFERENCE", "Reference", 1000, false, colPlayReference},
        {"LOGREFERENCE", "Log Reference", 0, false, colLogReference},
        {"PLAYER", "Player", 700, true, colPlayer},
        {"HARDWARE", "Active Hardware", 3000, false, colHardware},
    };
    return c;
}

// Ignores case; the position returned can be used as a Column value.
int ColumnOf(const QString& key)
{
    const auto& c = Columns();
    for (int i = 0; i < int(c.size()); ++i)
        if (key.compare(QLatin1String(c[i].Key), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString FlagWords(qint32 flags)
{
    QStringList words;
    // The words in brackets need bit 1. The values 25 and 9 are compared whole, before the test of
    // the two low bits, so 9 gives "On-Air (Adv)" while 11, which has both low bits set, gives
    // "On-Air (Always)".
    if (flags & 1) {
        if (flags == 25)
            words << QStringLiteral("On-Air (Net)");
        else if (flags == 9)
            words << QStringLiteral("On-Air (Adv)");
        else if ((flags & 3) == 3)
            words << QStringLiteral("On-Air (Always)");
        else
            words << QStringLiteral("On-Air (Simple)");
    }
    if (flags & 0x2000)
        words << QStringLiteral("Hook");
    if (flags & 0x4000)
        words << QStringLiteral("List");
    if (flags & 0x1000)
        words << QStringLiteral("Preview");
    return words.join(QStringLiteral(", "));
}

QString HardwareLines(const QString& packed)
{
    QStringList lines;
    // Line n is bit (n - 1) % 8 of character (n - 1) / 8, and only the low byte of a character
    // counts. Characters with the codes 5 and 1 give "1, 3, 9". A short string ends the loop
    // early.
    for (int n = 1; n <= 300; ++n) {
        const int i = (n - 1) / 8;
        if (i >= packed.size())
            break;
        if (packed.at(i).unicode() & 0xFF & (1 << ((n - 1) % 8)))
            lines << QString::number(n);
    }
    return lines.join(QStringLiteral(", "));
}

QString ThreeDecimals(double value)
{
    return QString::number(value, 'f', 3);
}

// Drops the point and pads with zeros so that comparing texts orders non-negative numbers by
// value: 3.5 becomes "3.500", then "3500", then "0000003500". The fixed three decimals are what
// keep the digits aligned.
QString SortForm(double value)
{
    return cGeneralFunctions::PadLeft(ThreeDecimals(value).remove('.'), 10, "0");
}

void Period(const PlayLogSettingsFN::ReportState& state, const tyDateTime& now, tyDateTime& start, tyDateTime& end)
{
    // A start day below 1 marks a period counted back from now: 24 recent hours takes off 86400
    // seconds. Otherwise the stored range is used unchanged.
    if (state.PlayedStart.Date < 1) {
        start = cTimeFunctions::AddSeconds(now, -3600.0 * state.RecentHours);
        end = now;
    } else {
        start = state.PlayedStart;
        end = state.PlayedEnd;
    }
}

// The first day begins at the start time, the last stops at the end time, and days between run
// from 0 to kEndOfDay. A period within one day gets a single request with both times; an end day
// before the start day gives an empty list.
std::vector<DayRequest> DayRequests(const tyDateTime& start, const tyDateTime& end)
{
    std::vector<DayRequest> days;
    for (qint32 d = start.Date; d <= end.Date; ++d)
        days.push_back({{d, d == start.Date ? start.Time : 0.0f},
                        {d, d == end.Date ? end.Time : PlayLogSettingsFN::kEndOfDay}});
    return days;
}

namespace {

// The per-run memory of what has been asked once already.
class cRunCache {
public:
    cRunCache(const IPlayoutSystemAudio* audio, const IDirectory* directory, cPlayLogRows& rows)
        : mAudio(audio), mDirectory(directory), mRows(rows)
    {
    }

    // Only the cart is the key, so one cache must always be asked with the same first and last
    // cart, as Gather does. Without an audio system no cart is in range.
    bool InRange(const QString& cart, const QString& first, const QString& last)
    {
        auto it = mInRange.constFind(cart);
        if (it != mInRange.constEnd())
            return *it;
        const bool in = mAudio && mAudio->CartInRange(cart, first, last);
        mInRange.insert(cart, in);
        return in;
    }
    std::shared_ptr<IHardDiskItem> Item(const QString& cart)
    {
        auto it = mItems.constFind(cart);
        if (it != mItems.constEnd())
            return *it;
        // A null answer is remembered too, so a cart without an item is asked for once and not
        // again at each of its plays.
        auto item = mAudio ? mAudio->HardDiskItem(cart, 3) : nullptr;
        mItems.insert(cart, item);
        return item;
    }
    // The shared text of the login's name.
    quint32 Login(const QString& login)
    {
        if (login.isEmpty())
            return 0;
        // The upper-case key lets spellings that differ only in case share one text. When the
        // directory has no name, the spelling met first is the one shown.
        const QString key = "c" + login.toUpper();
        auto it = mLogins.constFind(key);
        if (it != mLogins.constEnd())
            return *it;
        QString name = mDirectory ? mDirectory->LoginDisplayName(login) : QString();
        if (name.isEmpty())
            name = login;
        return *mLogins.insert(key, mRows.SharedText(name));
    }
    quint32 Flags(qint32 flags)
    {
        auto it = mFlags.constFind(flags);
        if (it == mFlags.constEnd())
            it = mFlags.insert(flags, mRows.SharedText(FlagWords(flags)));
        return *it;
    }
    quint32 Hardware(const QString& packed)
    {
        auto it = mHardware.constFind(packed);
        if (it == mHardware.constEnd())
            it = mHardware.insert(packed, mRows.SharedText(HardwareLines(packed)));
        return *it;
    }

private:
    const IPlayoutSystemAudio* mAudio;
    const IDirectory* mDirectory;
    cPlayLogRows& mRows;
    QHash<QString, bool> mInRange;
    QHash<QString, std::shared_ptr<IHardDiskItem>> mItems;
    QHash<QString, quint32> mLogins;
    QHash<qint32, quint32> mFlags;
    QHash<QString, quint32> mHardware;
};

} // namespace

Outcome Gather(const PlayLogSettingsFN::ReportState& state, const QString& settings, const IPlayoutSystem* playout,
               const IPlayoutSystemAudio* audio, const IDirectory* directory, const QList<QStringList>& locations,
               const tyDateTime& now, cPlayLogRows& rows, const Hooks& hooks)
{
    tyDateTime start, end;
    Period(state, now, start, end);
    const std::vector<DayRequest> days = DayRequests(start, end);
    const double dayCount = double(end.Date) - start.Date + 1;
    cRunCache cache(audio, directory, rows);
    QHash<quint32, qint32> collatedRow; // a cart's row
    std::vector<IPlayLogEntryPtr> entries;
    int lastPercent = -1;
    const auto check = [&] { return hooks.Check ? hooks.Check() : 0; };
    std::vector<quint32> locationNames;
    for (const QStringList& l : locations)
        locationNames.push_back(rows.SharedText(l.value(0).trimmed()));
    // The destructor calls FinishAdding on every way out of Gather, including the early returns
    // when the run is stopped or abandoned.
    struct Done {
        cPlayLogRows& rows;
        ~Done() { rows.FinishAdding(); }
    } done{rows};

    for (const DayRequest& request : days) {
        const qint32 D = request.From.Date;
        // A 2 from the hook abandons the run and any other non-zero value stops it. Rows added
        // before that stay in place.
        if (const int c = check(); c != 0)
            return c == 2 ? goAbandoned : goStopped;
        if (hooks.DayStarted)
            hooks.DayStarted(D, int((D - start.Date) / dayCount * 100));
        qint32 found = 0;
        if (playout) {
            tyDateTime from = request.From, to = request.To;
            auto reader = playout->NewPlayLogReader();
            found = reader ? reader->Entries(from, to, settings, entries) : 0;
        }
        if (found <= 0)
            continue;
        const qsizetype n = qsizetype(entries.size());
        for (qsizetype i = 0; i < n; ++i) {
            // Whole days done plus the share of the current one: entry 50 of 100 on the second of
            // four days gives (0.5 + 1) / 4, shown as 37. The hook is called only when the whole
            // number changes.
            const int percent = int((double(i) / n + (D - start.Date)) / dayCount * 100);
            if (percent != lastPercent && hooks.Progress) {
                lastPercent = percent;
                hooks.Progress(percent);
            }
            if (i % 100 == 0 && hooks.DoEvents)
                hooks.DoEvents();
            if (const int c = check(); c != 0)
                return c == 2 ? goAbandoned : goStopped;
            // Moved out of the list, so the list does not hold on to entries already dealt with
            // during a long day.
            IPlayLogEntryPtr entry = std::move(entries[size_t(i)]);
            if (!entry)
                continue;
            // The range test comes before the item is fetched, so carts outside the range cost no
            // item lookup.
            if (!cache.InRange(entry->CartReference(), state.StartCart, state.EndCart))
                continue;
            // An item the entry already carries is kept; the cache only fills a gap. An entry
            // still without one is left out of the report.
            if (!entry->HardDiskItem())
                entry->SetHardDiskItem(cache.Item(entry->CartReference()));
            const auto item = entry->HardDiskItem();
            if (!item)
                continue;
            const quint32 cart = rows.CartOf(item);
            if (state.CollateByCart) {
                auto it = collatedRow.constFind(cart);
                if (it == collatedRow.constEnd()) {
                    cPlayLogRows::tyRow row;
                    row.Cart = cart;
                    row.Plays = 1;
                    row.Day = D;
                    row.Time = entry->PlayTime();
                    const qint32 added = rows.Append(row);
                    collatedRow.insert(cart, added);
                    if (hooks.Added)
                        hooks.Added(added);
                } else {
                    // Each further play raises the count and overwrites the day and time, so the
                    // row shows the play read last. The days are requested in ascending order,
                    // which makes that a play of the latest day read.
                    cPlayLogRows::tyRow& row = rows.At(*it);
                    ++row.Plays;
                    row.Day = D;
                    row.Time = entry->PlayTime();
                    if (hooks.Updated)
                        hooks.Updated(*it);
                }
                continue;
            }
            cPlayLogRows::tyRow row;
            row.Cart = cart;
            row.Day = entry->PlayDate();
            row.Time = entry->PlayTime();
            row.Played = entry->PlayedLength();
            // Half a second of tolerance: a 180 second item counts as cut short at 179.5 seconds
            // or less, but not at 179.6.
            row.ShortPlay = static_cast<float>(item->Length() - 0.5) >= row.Played;
            const qint32 loc = entry->LocationNumber();
            // Entry 0 and numbers beyond the list fall back to 0, the same number Login gives for
            // an empty login.
            row.Location = loc >= 1 && loc < qint32(locationNames.size()) ? locationNames[size_t(loc)] : 0;
            row.Computer = rows.SharedText(entry->Computer().trimmed());
            row.Flags = cache.Flags(entry->PlayFlags());
            row.OnAir = rows.SharedText(entry->OnAirReference());
            row.Login = cache.Login(entry->Login());
            row.Reference = rows.OwnText(QStringView(entry->PlayReference()).trimmed());
            row.LogReference = entry->LogReference();
            row.Player = entry->PlayerNumber();
            row.Hardware = cache.Hardware(entry->HardwareLines());
            const qint32 added = rows.Append(row);
            if (hooks.Added)
                hooks.Added(added);
        }
        entries.clear();
    }
    return goFinished;
}

} // namespace PlayLogGatherFN
