/*
 * Runs one audiowall search at a time through mWorker and keeps what a view shows of it.
 * StartSearching checks the range, resets the state and starts the worker; found then adds rows
 * batch by batch, and finished closes the search whichever way it ended. mStopRequested links
 * them: once it is set, later batches are dropped and the end counts as stopped.
 */
#include "core/audiowall/SearchAudiowallPane.h"

#include "services/modErrors.h"
#include "platform/playout/IHardDiskItem.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "platform/ui/UiService.h"

cSearchAudiowallPane::cSearchAudiowallPane(QObject* parent) : QObject(parent)
{
    connect(&mWorker, &cAudiowallSearchWorker::Found, this, &cSearchAudiowallPane::found);
    connect(&mWorker, &cAudiowallSearchWorker::Progress, this,
            [this](const QString& cart, int percent) {
                mStatus = "Searching " + cart;
                emit ProgressChanged(percent);
            });
    connect(&mWorker, &cAudiowallSearchWorker::Finished, this, &cSearchAudiowallPane::finished);
}

void cSearchAudiowallPane::SetPlayoutSystemAudio(IPlayoutSystemAudio* audio)
{
    if (mWorker.IsRunning()) {
        mStopRequested = true;
        mWorker.Stop();
        mWorker.Wait();
    }
    mAudio = audio;
}

bool cSearchAudiowallPane::StartSearching(const tySearchChoices& choices)
{
    if (!mAudio || mWorker.IsRunning())
        return false;
    const QString refused = AudiowallSearch::CheckRange(*mAudio, choices);
    if (!refused.isEmpty()) {
        platform::Ui().MsgBox(refused, platform::vbExclamation, QString());
        return false;
    }
    const tySearchCriteria criteria = AudiowallSearch::BuildCriteria(*mAudio, choices);
    mExcludeRecent = criteria.ExcludePlayedRecently;
    mRows.clear();
    mSelected = -1;
    // The state is reset before Start, so signals from the worker meet a fresh list.
    mSearchRunning = true;
    mStopRequested = false;
    mFindEnabled = true;
    mStatus = "Searching " + criteria.RangeStart;
    const bool fast = mUseFastSearch && (mAudio->CapabilityBits() & IPlayoutSystemAudio::pscBackgroundSearch);
    // finished is called directly to take back the busy state set above and to emit Ended.
    if (!mWorker.Start(cAudiowallSearchWorker::OpenerFor(*mAudio), criteria, fast)) {
        finished(false, "a search is still running");
        return false;
    }
    return true;
}

void cSearchAudiowallPane::StopSearching()
{
    if (!mSearchRunning)
        return;
    // Find stays disabled until the worker has ended.
    mFindEnabled = false;
    mStopRequested = true;
    mWorker.Stop();
}

void cSearchAudiowallPane::RequestStop()
{
    if (!mSearchRunning)
        return;
    mStopRequested = true;
    mWorker.Stop();
}

void cSearchAudiowallPane::found(const cAudiowallSearchWorker::Items& items)
{
    if (mStopRequested)
        return;
    // With 10 rows held and a batch of 3 of which one is left out as recent, rows 10 and 11 are
    // added and RowsAdded(10) is sent; a batch filtered out whole sends nothing.
    const qsizetype first = static_cast<qsizetype>(mRows.size());
    for (const auto& item : items) {
        if (mExcludeRecent && mRecent && mRecent(*item))
            continue;
        mRows.push_back(AudiowallSearch::ResultRow(item->ItemReference(), *item));
    }
    if (static_cast<qsizetype>(mRows.size()) > first)
        emit RowsAdded(first);
}

void cSearchAudiowallPane::finished(bool stopped, const QString& error)
{
    mSearchRunning = false;
    mFindEnabled = true;
    mStatus.clear();
    if (!error.isEmpty()) {
        mStatus = "The search failed";
        ReportProblem("searching the audiowall", error, false);
    } else if (!stopped && !mStopRequested) {
        // Only a search that ran to its end selects a row; a stopped one keeps the rows found so
        // far with none selected.
        if (mRows.empty())
            mRows.push_back(AudiowallSearch::EmptyResultRow());
        mSelected = 0;
    }
    emit Ended();
}
