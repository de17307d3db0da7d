#pragma once

#include "core/audiowall/AudiowallSearch.h"

#include <QObject>
#include <functional>
#include <vector>

class IPlayoutSystemAudio;

// The search pane's state apart from its widgets: the Find button's caption, the status
// text, the busy state and the result rows. A search that fails leaves the busy state like
// any other end and shows its failure.
class cSearchAudiowallPane : public QObject {
    Q_OBJECT
public:
    explicit cSearchAudiowallPane(QObject* parent = nullptr);

    // A search of the audio object given before is stopped, and waited for, first.
    void SetPlayoutSystemAudio(IPlayoutSystemAudio* audio);
    void SetUseFastSearch(bool fast) { mUseFastSearch = fast; }
    // True when the cart was played recently enough to be left out (the core object's test).
    void SetRecentTest(std::function<bool(const IHardDiskItem&)> test) { mRecent = std::move(test); }

    // False when nothing started (no audio object, or a range the message refused).
    bool StartSearching(const tySearchChoices& choices);
    void StopSearching();
    // A click on a result: the running search stops at its next check, Find is left alone.
    void RequestStop();

    bool SearchRunning() const { return mSearchRunning; }
    bool StopRequested() const { return mStopRequested; }
    QString FindCaption() const { return mSearchRunning ? "&Stop" : "&Find"; }
    bool FindEnabled() const { return mFindEnabled; }
    QString StatusText() const { return mStatus; }
    const std::vector<tySearchResultRow>& Rows() const { return mRows; }
    qint32 SelectedRow() const { return mSelected; }

signals:
    // Rows from First onwards were added.
    void RowsAdded(qsizetype first);
    void ProgressChanged(int percent);
    void Ended();

private:
    void found(const cAudiowallSearchWorker::Items& items);
    void finished(bool stopped, const QString& error);

    IPlayoutSystemAudio* mAudio = nullptr;
    cAudiowallSearchWorker mWorker;
    std::function<bool(const IHardDiskItem&)> mRecent;
    bool mUseFastSearch = true, mSearchRunning = false, mStopRequested = false, mFindEnabled = true;
    bool mExcludeRecent = false;
    QString mStatus;
    std::vector<tySearchResultRow> mRows;
    qint32 mSelected = -1;
};
