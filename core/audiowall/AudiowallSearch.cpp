/*
 * Turns the search pane's choices into criteria and runs them over a cart store on a worker
 * thread. The fast path hands the criteria to the store's own search as CriteriaText; the other
 * path loads the carts itself and asks CartPasses about them. Both give their finds to a Relay,
 * which groups them into Found signals. The stop flag is shared between the threads and polled, so
 * a stop takes effect at the next cart or engine callback. The thread pointer is cleared by a call
 * queued to the worker object's thread, which therefore needs a running event loop.
 */
#include "core/audiowall/AudiowallSearch.h"

#include "platform/playout/IHardDiskItem.h"
#include "platform/playout/IHardDiskSearch.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "platform/playout/SqlitePlayoutSystemAudio.h"
#include "platform/vmfunctions/cGeneralFunctions.h"
#include "platform/vmfunctions/cTimeFunctions.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <stdexcept>

namespace AudiowallSearch {

namespace {

// Plain decimal notation in the C locale: no exponent, no trailing zeros, no point for a
// whole number.
QString numberText(double v)
{
    // Six decimals give a point, so 180 goes from "180.000000" to "180." and then "180". Zeros are
    // cut only behind a point, or 180 would shrink to 18. A tiny negative value ends as "-0".
    QString s = QString::number(v, 'f', 6);
    if (s.contains('.')) {
        while (s.endsWith('0'))
            s.chop(1);
        if (s.endsWith('.'))
            s.chop(1);
    }
    return s == "-0" ? QString("0") : s;
}

// A pattern of "*", "?", "#" and "[list]" as a regular expression over the whole text.
QRegularExpression likePattern(const QString& pattern)
{
    QString rx;
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == '*')
            rx += ".*";
        else if (c == '?')
            rx += ".";
        else if (c == '#')
            rx += "[0-9]";
        else if (c == '[') {
            const int close = pattern.indexOf(']', i + 1);
            if (close < 0) {
                rx += "\\[";
                continue;
            }
            QString set = pattern.mid(i + 1, close - i - 1);
            const bool negate = set.startsWith('!');
            if (negate)
                set.remove(0, 1);
            QString body;
            // A hyphen stays bare so that ranges work, while other characters are escaped:
            // "[!0-9]" becomes "[^0-9]".
            for (QChar s : set)
                body += (s == '-') ? QString("-") : QRegularExpression::escape(QString(s));
            rx += negate ? "[^" + body + "]" : "[" + body + "]";
            i = close;
        } else
            rx += QRegularExpression::escape(QString(c));
    }
    return QRegularExpression(QRegularExpression::anchoredPattern(rx), QRegularExpression::DotMatchesEverythingOption);
}

} // namespace

QString CheckRange(const IPlayoutSystemAudio& audio, const tySearchChoices& choices)
{
    if (!choices.RangeEnabled)
        return {};
    if (!audio.IsValidCartNumber(choices.RangeStartText) || !audio.IsValidCartNumber(choices.RangeEndText))
        return "You must enter valid Start and End Cart numbers to search within a Range";
    // Asks whether the start lies between the store's first cart and the chosen end, which fails
    // when the start comes after the end. Both texts have passed as valid numbers by here.
    if (!audio.CartInRange(choices.RangeStartText, audio.FirstCart(QString()), choices.RangeEndText))
        return "You must enter a Start Cart numbers that is before the End Cart when searching within a Range";
    return {};
}

tySearchCriteria BuildCriteria(const IPlayoutSystemAudio& audio, const tySearchChoices& choices)
{
    tySearchCriteria c;
    c.SearchText = choices.SearchBoxText.trimmed();
    if (c.SearchText.compare("<All Audio>", Qt::CaseInsensitive) == 0)
        c.SearchText.clear();
    // Spaces become stars, so the codes of the words must occur in the same order but may have
    // others between them.
    if (choices.SearchSoundex)
        c.SoundexKey = "*" + cGeneralFunctions::Soundex(c.SearchText, true).replace(' ', '*') + "*";
    // A Tolerance of 0 switches the time rule off later, so both values keep their defaults unless
    // time is enabled.
    if (choices.TimeEnabled) {
        c.Length = static_cast<float>(cGeneralFunctions::TimeTextToSeconds(choices.TimeText, 2));
        c.Tolerance = static_cast<float>(choices.Tolerance);
    }
    c.EndingType = choices.EndingEnabled ? choices.EndingType : -1;
    c.ExcludePlayedRecently = choices.ExcludeRecent;
    c.RangeStart = choices.RangeEnabled ? choices.RangeStartText : audio.FirstCart(QString());
    c.RangeEnd = choices.RangeEnabled ? choices.RangeEndText : audio.LastCart(QString());
    if (!c.SearchText.isEmpty()) {
        c.SearchTitle = choices.SearchTitle;
        c.SearchArtist = choices.SearchArtist;
        c.SearchDescription = choices.SearchDescription;
        c.SearchNotes = choices.SearchNotes;
        c.SearchCopyright = choices.SearchCopyright;
        if (c.SearchNotes)
            c.LoadFlags = 15;
        if (c.SearchCopyright)
            c.LoadFlags += 16;
    }
    return c;
}

QString CriteriaText(const tySearchCriteria& c)
{
    QString t;
    auto add = [&t](const char* name, const QString& value, bool escape) {
        t = cGeneralFunctions::SetNamedValue(t, QString::fromLatin1(name), value, "=", escape, " ");
    };
    auto flag = [](bool b) { return QString(b ? "1" : "0"); };
    add("SearchTitle", flag(c.SearchTitle), true);
    add("SearchArtists", flag(c.SearchArtist), true);
    add("SearchDescriptions", flag(c.SearchDescription), true);
    add("HDRangeStart", c.RangeStart, true);
    add("HDRangeEnd", c.RangeEnd, true);
    if (!c.SearchText.isEmpty())
        add("SearchString", c.SearchText, true);
    if (!c.SearchText.isEmpty() && !c.SoundexKey.isEmpty())
        add("SearchSoundEx", "1", true);
    if (c.SearchCopyright)
        add("SearchCopyright", "1", false);
    if (c.SearchNotes)
        add("SearchNotes", "1", false);
    // The window is one second wider at each end than the tolerance: length 180 with tolerance 10
    // gives 169 to 191. The lower end stops at 0, where length 5 with tolerance 10 would give -6.
    if (c.Tolerance > 0) {
        add("StLen", numberText(std::max(0.0f, c.Length - c.Tolerance - 1.0f)), false);
        add("EndLen", numberText(c.Tolerance + c.Length + 1.0f), false);
    }
    if (c.EndingType != -1)
        add("EndingType", QString::number(c.EndingType), false);
    return t;
}

bool MatchSearchText(const QString& field, const QString& searchText, const QString& soundexKey)
{
    // An empty field must fail before the key is tried, since a pattern made only of stars would
    // match it.
    if (field.isEmpty())
        return false;
    if (field.contains(searchText, Qt::CaseInsensitive))
        return true;
    if (soundexKey.isEmpty())
        return false;
    return likePattern(soundexKey).match(cGeneralFunctions::Soundex(field, true)).hasMatch();
}

bool CartPasses(const IHardDiskItem& item, const tySearchCriteria& c)
{
    if (!c.SearchText.isEmpty()) {
        auto m = [&c](const QString& f) { return MatchSearchText(f, c.SearchText, c.SoundexKey); };
        // One matching field is enough. The notes depend on bit 4 of LoadFlags rather than on
        // SearchNotes: 15 and 31 have it, 3 and 19 do not.
        bool pass = (c.SearchTitle && m(item.ItemTitle())) || (c.SearchArtist && m(item.ItemArtist(1)))
                    || (c.SearchDescription && m(item.ItemDescription(1))) || ((c.LoadFlags & 4) && m(item.ItemNotes()));
        if (!pass && c.SearchCopyright)
            pass = m(item.Performer()) || m(item.RecordLabel()) || m(item.Publisher()) || m(item.MusicTitle())
                   || m(item.RightsManagementRef()) || m(item.ISRC());
        if (!pass)
            return false;
    }
    if (c.Tolerance > 0) {
        const float extro = item.Extro(1);
        // The window of CriteriaText, but unclamped and open at both ends: for 180 and 10, exactly
        // 169 fails and 169.5 passes.
        const float lo = c.Length - c.Tolerance - 1.0f;
        const float hi = c.Tolerance + c.Length + 1.0f;
        if (!(extro > lo && extro < hi))
            return false;
    }
    if (c.EndingType != -1 && item.ItemEndType() != c.EndingType)
        return false;
    return true;
}

QString SortNumber(double value)
{
    // Pads the whole part to eight digits so that non-negative numbers sort correctly as text:
    // 12.5 becomes "00000012.5" and 180 becomes "00000180.". The point stays even for whole
    // numbers, since its position sets the padding.
    QString s = QString::number(std::abs(value), 'f', 5);
    while (s.endsWith('0'))
        s.chop(1);
    const int point = static_cast<int>(s.indexOf('.'));
    s = QString(std::max(0, 8 - point), '0') + s;
    return value < 0 ? "-" + s : s;
}

tySearchResultRow ResultRow(const QString& reference, const IHardDiskItem& item)
{
    tySearchResultRow row;
    row.Key = "c" + reference;
    row.Text = reference;
    const double intro = item.IntroLength(1);
    const double extro = item.Extro(1);
    // The last three cells repeat the reference, intro and extro in padded form, which sorts
    // correctly as text: with spaces on the left, "99" comes before "100".
    row.SubItems << item.ItemTitle().trimmed() << item.ItemArtist(1).trimmed() << item.ItemDescription(1).trimmed()
                 << cTimeFunctions::FormatTime(intro, 202).trimmed() << cTimeFunctions::FormatTime(extro, 202).trimmed()
                 << QString(item.HookStart(1) > 0 ? "H" : "") << QString(item.LoopStart() > 0 ? "L" : "")
                 << item.EndingText() << reference.rightJustified(16, ' ') << SortNumber(intro) << SortNumber(extro);
    for (QString& s : row.SubItems) {
        if (s.trimmed().isEmpty())
            s = " ";
    }
    return row;
}

tySearchResultRow EmptyResultRow()
{
    return {QString(), "0", {QString(), "No carts found."}};
}

QString DragText(const QString& reference)
{
    return "!VMHardDiskItem Reference=\"" + reference + "\"";
}

QString CartOfDragText(const QString& text)
{
    if (text.section(' ', 0, 0) != "!VMHardDiskItem")
        return {};
    const int at = static_cast<int>(text.indexOf("Reference=\""));
    if (at < 0)
        return {};
    // 11 is the length of Reference=" with its quote. In !VMHardDiskItem Reference="1234" it is
    // found at 16, so the cart runs from 27 up to the quote at 31.
    const int start = at + 11;
    const int end = static_cast<int>(text.indexOf('"', start));
    return end < 0 ? QString() : text.mid(start, end - start);
}

} // namespace AudiowallSearch

namespace {

// Gathers finds and sends them on in batches; says whether the search should stop.
class Relay : public IAudioCallback {
public:
    Relay(cAudiowallSearchWorker& w, const std::atomic<bool>& stop, std::function<void(cAudiowallSearchWorker::Items)> send)
        : mStop(stop), mSend(std::move(send))
    {
        (void)w;
        mSince.start();
    }
    void Add(std::shared_ptr<IHardDiskItem> item)
    {
        mBatch.push_back(std::move(item));
        // Sends when 50 finds are held or 50 ms have gone since the last flush, so the receiver is
        // neither flooded nor kept waiting.
        if (static_cast<int>(mBatch.size()) >= cAudiowallSearchWorker::BatchSize || mSince.elapsed() >= 50)
            Flush();
    }
    void FlushIfDue()
    {
        if (mSince.elapsed() >= 50)
            Flush();
    }
    void Flush()
    {
        // The move leaves the vector in an unspecified state, and the clear that follows makes it
        // usable again. The clock restarts even when nothing was held.
        if (!mBatch.empty())
            mSend(std::move(mBatch));
        mBatch.clear();
        mSince.restart();
    }
    void HardDiskItemsFound(const IHardDiskItemList& items, bool& cancel) override
    {
        if (mStop) {
            cancel = true;
            return;
        }
        for (qint32 i = 1; i <= items.Count(); ++i)
            Add(items.Item(i).Item);
    }
    void Progress2(qint32 code, const QString& text, qint16 percent, bool& cancel) override
    {
        // The engine names the cart it has reached.
        if (code == IAudioCallback::kSearchProgress && mProgress)
            mProgress("Cart " + text, std::clamp<int>(percent, 0, 100));
        if (mStop)
            cancel = true;
    }
    std::function<void(const QString&, int)> mProgress;

private:
    const std::atomic<bool>& mStop;
    std::function<void(cAudiowallSearchWorker::Items)> mSend;
    cAudiowallSearchWorker::Items mBatch;
    QElapsedTimer mSince;
};

} // namespace

cAudiowallSearchWorker::cAudiowallSearchWorker(QObject* parent) : QObject(parent)
{
    // Queued delivery across threads copies the argument, which needs the type registered under
    // the name the signal uses.
    qRegisterMetaType<cAudiowallSearchWorker::Items>("cAudiowallSearchWorker::Items");
}

cAudiowallSearchWorker::~cAudiowallSearchWorker()
{
    // The thread uses this object's members, so it must end before they go. A closing call still
    // queued is dropped with the object, so the thread is not deleted twice.
    Stop();
    if (mThread) {
        mThread->wait();
        delete mThread;
    }
}

cAudiowallSearchWorker::StoreOpener cAudiowallSearchWorker::OpenerFor(IPlayoutSystemAudio& audio)
{
    if (auto* sqlite = dynamic_cast<platform::SqlitePlayoutSystemAudio*>(&audio)) {
        // The null store returned here makes run finish with an error instead of searching.
        if (sqlite->InMemory())
            return [] { return std::shared_ptr<IPlayoutSystemAudio>(); };
        // A connection belongs to the thread that made it: the worker opens the file again.
        const QString folder = sqlite->Folder();
        const QString key = sqlite->SettingsKey();
        return [folder, key]() -> std::shared_ptr<IPlayoutSystemAudio> {
            auto store = std::make_shared<platform::SqlitePlayoutSystemAudio>(folder);
            if (!store->Open(key))
                throw std::runtime_error(store->LastError().toStdString());
            return store;
        };
    }
    // The aliasing constructor with an empty owner gives a non-null pointer that owns nothing, so
    // audio must outlive the search.
    return [&audio] { return std::shared_ptr<IPlayoutSystemAudio>(std::shared_ptr<IPlayoutSystemAudio>(), &audio); };
}

bool cAudiowallSearchWorker::Start(StoreOpener opener, const tySearchCriteria& criteria, bool fast)
{
    // mThread stays set until the closing call has run, so a search that has ended but not yet
    // reported still refuses a new one.
    if (mThread)
        return false;
    // Cleared before the thread exists, or a Stop left from the last search would end this one at
    // once.
    mStop = false;
    mThread = QThread::create([this, opener = std::move(opener), criteria, fast] { run(opener, criteria, fast); });
    mThread->start();
    return true;
}

void cAudiowallSearchWorker::Wait()
{
    if (mThread)
        mThread->wait();
}

void cAudiowallSearchWorker::run(StoreOpener opener, tySearchCriteria criteria, bool fast)
{
    QString error;
    Relay relay(*this, mStop, [this](Items items) { emit Found(items); });
    relay.mProgress = [this](const QString& cart, int percent) { emit Progress(cart, percent); };
    try {
        std::shared_ptr<IPlayoutSystemAudio> store = opener ? opener() : nullptr;
        if (!store)
            throw std::runtime_error("the audiowall store cannot be read while the search runs");
        if (fast) {
            auto search = store->NewHardDiskSearch();
            search->SetCallback(&relay);
            search->SetOption(1);
            if (search->Search(AudiowallSearch::CriteriaText(criteria)) < 0)
                throw std::runtime_error("the audio engine could not read the search's criteria");
        } else {
            // The used carts are asked for a block of numbers at a time, so the first finds
            // come before the whole range has been listed.
            bool numbered = false;
            const qint64 first = criteria.RangeStart.toLongLong(&numbered);
            bool lastNumbered = false;
            const qint64 last = criteria.RangeEnd.toLongLong(&lastNumbered);
            numbered = numbered && lastNumbered && (store->CapabilityBits() & IPlayoutSystemAudio::pscNumericCarts);
            constexpr qint64 kBlock = 2000;
            int count = 0;
            // With numbers, 1 to 4500 is read as 1-2000, 2001-4000 and 4001-4500. Otherwise from
            // equals first on the first pass only, so the whole range is asked for once.
            for (qint64 from = first; !mStop && (numbered ? from <= last : from == first); from += kBlock) {
                const QStringList carts = numbered ? store->UsedCarts(QString::number(from),
                                                                      QString::number(std::min(last, from + kBlock - 1)))
                                                   : store->UsedCarts(criteria.RangeStart, criteria.RangeEnd);
                for (const QString& cart : carts) {
                    if (mStop)
                        break;
                    ++count;
                    qint32 flag = 0;
                    auto item = store->HardDiskItem(cart, criteria.LoadFlags, flag);
                    if (item && item->Length() >= 0 && AudiowallSearch::CartPasses(*item, criteria)) {
                        item->SetItemReference(cart);
                        relay.Add(item);
                    }
                    // Add tests the clock only when a cart matches, so this keeps held finds
                    // moving through a long stretch without matches.
                    if (count % 50 == 0) {
                        relay.FlushIfDue();
                        emit Progress(cart, store->CartRangePosition(cart, criteria.RangeStart, criteria.RangeEnd));
                    }
                }
            }
        }
    } catch (const std::exception& e) {
        // An exception leaving the thread's function would end the program, so it is turned into
        // the text that Finished carries.
        error = QString::fromStdString(e.what());
    } catch (...) {
        error = "the search failed";
    }
    // Comes before the closing call is posted, so a receiver on this object's thread gets the last
    // finds before Finished, also after a stop or an error.
    relay.Flush();
    // Told on the starting thread once the worker is gone, so a new search may start at once.
    const bool stopped = mStop.load();
    QMetaObject::invokeMethod(
        this,
        [this, stopped, error] {
            // run only has to return once this is posted, so the wait is short. mThread must be
            // null before Finished is emitted, or Start called from a slot would refuse.
            if (mThread) {
                mThread->wait();
                delete mThread;
                mThread = nullptr;
            }
            emit Finished(stopped, error);
        },
        Qt::QueuedConnection);
}
