#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class IHardDiskItem;
class IPlayoutSystemAudio;
class QThread;

// Tolerances of the time rule, in seconds.
enum enTimeSearchFuzzy : qint32 {
    tsf3Seconds = 3,
    tsf5Seconds = 5,
    tsf10Seconds = 10,
    tsf30Seconds = 30,
    tsf1Minute = 60,
    tsf5Minutes = 300,
};

// What the search pane's inputs hold when a search starts.
struct tySearchChoices {
    QString SearchBoxText = "<All Audio>";
    bool SearchTitle = true, SearchArtist = true, SearchDescription = true;
    bool SearchNotes = false, SearchCopyright = false, SearchSoundex = false, ExcludeRecent = false;
    bool RangeEnabled = false;
    QString RangeStartText, RangeEndText;
    bool TimeEnabled = false;
    QString TimeText = "00:03:00";
    qint32 Tolerance = tsf10Seconds;
    bool EndingEnabled = false;
    qint32 EndingType = 1;
};

// The working values of one search.
struct tySearchCriteria {
    QString SearchText, SoundexKey;
    float Length = -1, Tolerance = 0;
    qint32 EndingType = -1;
    bool ExcludePlayedRecently = false;
    QString RangeStart, RangeEnd;
    bool SearchTitle = false, SearchArtist = false, SearchDescription = false;
    bool SearchNotes = false, SearchCopyright = false;
    qint32 LoadFlags = 3;
};

// One row of the results list: key, text of the Cart column, then the other eleven cells.
struct tySearchResultRow {
    QString Key, Text;
    QStringList SubItems;
};

namespace AudiowallSearch {

// The message that refuses the range, empty when the range (or no range) is usable.
QString CheckRange(const IPlayoutSystemAudio& audio, const tySearchChoices& choices);
tySearchCriteria BuildCriteria(const IPlayoutSystemAudio& audio, const tySearchChoices& choices);
// The engine's criteria text; numbers always with "." whatever the user's locale.
QString CriteriaText(const tySearchCriteria& c);
// Case-blind containment, else the field's sound code against the key as a pattern.
bool MatchSearchText(const QString& field, const QString& searchText, const QString& soundexKey);
// The text, time and ending rules (not the recent-play rule, which needs the core object).
bool CartPasses(const IHardDiskItem& item, const tySearchCriteria& c);
tySearchResultRow ResultRow(const QString& reference, const IHardDiskItem& item);
tySearchResultRow EmptyResultRow();
// The drag text that carries a cart to other windows.
QString DragText(const QString& reference);
// The cart a drag text carries, empty for any other text.
QString CartOfDragText(const QString& text);
// "00000000.#####" with "." as the separator.
QString SortNumber(double value);

} // namespace AudiowallSearch

// Runs one search on a worker thread so the pane stays responsive. The worker reads the carts
// through a store of its own (Opener runs on the worker); the finds come back in cart order,
// in batches, to the thread that started it. Finished comes exactly once per started search,
// however it ends, with the failure's text when it failed.
class cAudiowallSearchWorker : public QObject {
    Q_OBJECT
public:
    using StoreOpener = std::function<std::shared_ptr<IPlayoutSystemAudio>()>;
    using Items = std::vector<std::shared_ptr<IHardDiskItem>>;

    explicit cAudiowallSearchWorker(QObject* parent = nullptr);
    ~cAudiowallSearchWorker() override;

    // A store the worker may read: a file store is opened again on the worker; anything
    // else is read as it is and must allow reads from another thread.
    static StoreOpener OpenerFor(IPlayoutSystemAudio& audio);

    // False when a search is already running. Fast uses the engine's own search.
    bool Start(StoreOpener opener, const tySearchCriteria& criteria, bool fast);
    void Stop() { mStop = true; }
    bool IsRunning() const { return mThread != nullptr; }
    // Waits for the worker to end (its last signals are still delivered through the loop).
    void Wait();
    // Finds are sent on when this many are waiting, and at least every 50 ms.
    static constexpr int BatchSize = 50;

signals:
    void Found(const cAudiowallSearchWorker::Items& items);
    void Progress(const QString& cart, int percent);
    void Finished(bool stopped, const QString& error);

private:
    void run(StoreOpener opener, tySearchCriteria criteria, bool fast);
    QThread* mThread = nullptr;
    std::atomic<bool> mStop{false};
};
