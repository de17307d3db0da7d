#pragma once

#include <QtGlobal>

// The run state of a report window: a run in progress, whether it may go on, and whether
// the window is closing. A run is a Scope: whatever way the run leaves (its end, a stop,
// a failure part way), the window is no longer marked as updating.
class cReportRun {
public:
    bool Updating() const { return mUpdating; }
    bool KeepUpdating() const { return mKeepUpdating; }
    bool Closing() const { return mClosing; }

    // "stop" and Escape: the running report ends at its next row.
    void Stop()
    {
        mUpdating = false;
        mKeepUpdating = false;
    }
    // The window begins to close: a running report stops at once, without its end steps.
    void Close()
    {
        mClosing = true;
        mUpdating = false;
    }
    // The pad export's own continue flag, left as it was found when the export ends.
    void SetKeepUpdating(bool on) { mKeepUpdating = on; }

    class Scope {
    public:
        explicit Scope(cReportRun& run) : mRun(run)
        {
            mStarted = !run.mUpdating;
            if (mStarted) {
                run.mUpdating = true;
                run.mKeepUpdating = true;
            }
        }
        ~Scope()
        {
            if (mStarted) {
                mRun.mUpdating = false;
                mRun.mKeepUpdating = false;
            }
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        // False when a run was already going: the caller returns at once.
        bool Started() const { return mStarted; }
        // Asked before each row: False ends the run (stopped, or the window closing).
        bool Continue() const { return mRun.mUpdating && mRun.mKeepUpdating && !mRun.mClosing; }
        // The window is closing: the run leaves without its end steps.
        bool Abandoned() const { return mRun.mClosing; }

    private:
        cReportRun& mRun;
        bool mStarted = false;
    };

private:
    bool mUpdating = false;
    bool mKeepUpdating = false;
    bool mClosing = false;
};
