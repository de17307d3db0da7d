#include "breakfill/playlog_reports/PlayLogGatherFN.h"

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

QString SortForm(double value)
{
    return cGeneralFunctions::PadLeft(ThreeDecimals(value).remove('.'), 10, "0");
}

void Period(const PlayLogSettingsFN::ReportState& state, const tyDateTime& now, tyDateTime& start, tyDateTime& end)
{
    if (state.PlayedStart.Date < 1) {
        start = cTimeFunctions::AddSeconds(now, -3600.0 * state.RecentHours);
        end = now;
    } else {
        start = state.PlayedStart;
        end = state.PlayedEnd;
    }
}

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
    cRunCache(const IPlayoutSystemAudio* audio, const IDirectory* directory) : mAudio(audio), mDirectory(directory) {}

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
        auto item = mAudio ? mAudio->HardDiskItem(cart, 3) : nullptr;
        mItems.insert(cart, item);
        return item;
    }
    QString Login(const QString& login)
    {
        if (login.isEmpty())
            return {};
        const QString key = "c" + login.toUpper();
        auto it = mLogins.constFind(key);
        if (it != mLogins.constEnd())
            return *it;
        QString name = mDirectory ? mDirectory->LoginDisplayName(login) : QString();
        if (name.isEmpty())
            name = login;
        mLogins.insert(key, name);
        return name;
    }
    // The cells a cart's item gives every row, made once a run.
    const QStringList& ItemCellsOf(const std::shared_ptr<IHardDiskItem>& item);
    const QString& Flags(qint32 flags)
    {
        auto it = mFlags.constFind(flags);
        if (it == mFlags.constEnd())
            it = mFlags.insert(flags, FlagWords(flags));
        return *it;
    }
    const QString& Number(qint32 n)
    {
        auto it = mNumbers.constFind(n);
        if (it == mNumbers.constEnd())
            it = mNumbers.insert(n, QString::number(n));
        return *it;
    }
    const QString& LongDate(qint32 day)
    {
        auto it = mDates.constFind(day);
        if (it == mDates.constEnd())
            it = mDates.insert(day, cTimeFunctions::FormatDate(QDateTime(cTimeFunctions::DateFromDay(day), QTime(0, 0)),
                                                               QStringLiteral("dddddd")));
        return *it;
    }

private:
    const IPlayoutSystemAudio* mAudio;
    const IDirectory* mDirectory;
    QHash<QString, bool> mInRange;
    QHash<QString, std::shared_ptr<IHardDiskItem>> mItems;
    QHash<QString, QString> mLogins;
    QHash<qint32, QString> mDates;
    // Keyed by the item, which the entry holds on to for as long as its cells are used.
    QHash<const IHardDiskItem*, std::pair<std::shared_ptr<IHardDiskItem>, QStringList>> mItemCells;
    QHash<qint32, QString> mFlags;
    QHash<qint32, QString> mNumbers;
};

QString Description(const IHardDiskItem& item)
{
    return (item.ItemTitle() + " " + item.ItemArtist(1)).trimmed();
}

// The cells every row has from the cart's item.
void ItemCells(QStringList& c, const IHardDiskItem& item)
{
    const double length = item.Length();
    const QString ref = item.ItemReference().trimmed();
    c[colDuration] = cTimeFunctions::FormatTime(length, 202);
    c[colDurationSecs] = ThreeDecimals(length);
    c[colDurationSort] = SortForm(length);
    c[colHdRef] = ref;
    c[colHdRefSort] = cGeneralFunctions::PadLeft(ref, 10, "0");
    c[colDescription] = Description(item);
}

const QStringList& cRunCache::ItemCellsOf(const std::shared_ptr<IHardDiskItem>& item)
{
    auto it = mItemCells.constFind(item.get());
    if (it == mItemCells.constEnd()) {
        QStringList c;
        for (int k = 0; k < colCount_; ++k)
            c << QString();
        ItemCells(c, *item);
        it = mItemCells.insert(item.get(), {item, c});
    }
    return it->second;
}

} // namespace

Outcome Gather(const PlayLogSettingsFN::ReportState& state, const QString& settings, const IPlayoutSystem* playout,
               const IPlayoutSystemAudio* audio, const IDirectory* directory, const QList<QStringList>& locations,
               const tyDateTime& now, const Hooks& hooks)
{
    tyDateTime start, end;
    Period(state, now, start, end);
    const std::vector<DayRequest> days = DayRequests(start, end);
    const double dayCount = double(end.Date) - start.Date + 1;
    cRunCache cache(audio, directory);
    std::vector<Row> collated;
    QHash<QString, int> collatedIndex;
    std::vector<IPlayLogEntryPtr> entries;
    int lastPercent = -1;
    const auto check = [&] { return hooks.Check ? hooks.Check() : 0; };
    const QString notApplicable = QStringLiteral("n/a");
    QStringList locationNames;
    for (const QStringList& l : locations)
        locationNames << l.value(0).trimmed();

    for (const DayRequest& request : days) {
        const qint32 D = request.From.Date;
        if (const int c = check(); c != 0)
            return c == 2 ? goAbandoned : goStopped;
        if (hooks.DayStarted)
            hooks.DayStarted(D, int((D - start.Date) / dayCount * 100));
        const QString dayText = QString::number(D);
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
            const int percent = int((double(i) / n + (D - start.Date)) / dayCount * 100);
            if (percent != lastPercent && hooks.Progress) {
                lastPercent = percent;
                hooks.Progress(percent);
            }
            if (i % 100 == 0 && hooks.DoEvents)
                hooks.DoEvents();
            if (const int c = check(); c != 0)
                return c == 2 ? goAbandoned : goStopped;
            IPlayLogEntryPtr entry = std::move(entries[size_t(i)]);
            if (!entry)
                continue;
            if (!cache.InRange(entry->CartReference(), state.StartCart, state.EndCart))
                continue;
            if (!entry->HardDiskItem())
                entry->SetHardDiskItem(cache.Item(entry->CartReference()));
            const auto item = entry->HardDiskItem();
            if (!item)
                continue;
            if (state.CollateByCart) {
                const QString key = "c" + item->ItemReference().trimmed();
                auto it = collatedIndex.constFind(key);
                if (it == collatedIndex.constEnd()) {
                    Row row;
                    row.Key = key;
                    row.Plays = 1;
                    QStringList& c = row.Cells;
                    for (int k = 0; k < colCount_; ++k)
                        c << QStringLiteral("n/a");
                    c[colPlayDate] = cache.LongDate(D);
                    c[colPlayDateSort] = QString::number(D);
                    c[colPlayTime] = cTimeFunctions::FormatTime(entry->PlayTime(), 2);
                    c[colCount] = QStringLiteral("1");
                    c[colCountNumbers] = QStringLiteral("00001");
                    ItemCells(c, *item);
                    c[colPlayLengthSecs] = QStringLiteral("0");
                    c[colPlayLengthSort] = QStringLiteral("0000000000");
                    collatedIndex.insert(key, int(collated.size()));
                    collated.push_back(row);
                    if (hooks.Added)
                        hooks.Added(collated.back());
                } else {
                    Row& row = collated[size_t(*it)];
                    ++row.Plays;
                    row.Cells[colPlayDate] = cache.LongDate(D);
                    row.Cells[colPlayDateSort] = QString::number(D);
                    row.Cells[colPlayTime] = cTimeFunctions::FormatTime(entry->PlayTime(), 2);
                    row.Cells[colCount] = QString::number(row.Plays);
                    row.Cells[colCountNumbers] = cGeneralFunctions::FormatNumber(row.Plays, "00000");
                    if (hooks.Updated)
                        hooks.Updated(*it, row);
                }
                continue;
            }
            Row row;
            // Starts from the cart's shared cells, so a year of rows holds each once.
            row.Cells = cache.ItemCellsOf(item);
            QStringList& c = row.Cells;
            c[colPlayDate] = cache.LongDate(entry->PlayDate());
            c[colPlayDateSort] = dayText;
            c[colPlayTime] = cTimeFunctions::FormatTime(entry->PlayTime(), 2);
            c[colCount] = notApplicable;
            c[colCountNumbers] = notApplicable;
            const float played = entry->PlayedLength();
            c[colPlayLength] = cTimeFunctions::FormatTime(played, 202);
            c[colPlayLengthSecs] = ThreeDecimals(played);
            c[colPlayLengthSort] = SortForm(played);
            row.ShortPlay = static_cast<float>(item->Length() - 0.5) >= played;
            const qint32 loc = entry->LocationNumber();
            c[colLocation] = loc >= 1 && loc < locationNames.size() ? locationNames[loc] : QString();
            c[colComputer] = entry->Computer().trimmed();
            c[colFlags] = cache.Flags(entry->PlayFlags());
            c[colOnAirRef] = entry->OnAirReference();
            c[colLogin] = cache.Login(entry->Login());
            c[colPlayReference] = entry->PlayReference().trimmed();
            c[colLogReference] = entry->LogReference() > 0 ? QString::number(entry->LogReference(), 'g', 15) : QString();
            c[colPlayer] = cache.Number(entry->PlayerNumber());
            c[colHardware] = HardwareLines(entry->HardwareLines());
            if (hooks.Added)
                hooks.Added(row);
        }
        entries.clear();
    }
    return goFinished;
}

} // namespace PlayLogGatherFN
