#pragma once

#include <QByteArray>
#include <QTemporaryFile>

#include <cstdio>
#include <unistd.h>

namespace bftest {

// What the process writes to its standard error while the object lives (libraries' own
// writes included, as they go to the descriptor), read back with Text().
class CapturedStandardError {
public:
    CapturedStandardError()
    {
        if (!mFile.open())
            return;
        std::fflush(stderr);
        mSaved = ::dup(STDERR_FILENO);
        if (mSaved >= 0)
            ::dup2(mFile.handle(), STDERR_FILENO);
    }
    ~CapturedStandardError() { restore(); }
    CapturedStandardError(const CapturedStandardError&) = delete;
    CapturedStandardError& operator=(const CapturedStandardError&) = delete;

    // What was written so far; the capture ends here.
    QByteArray Text()
    {
        restore();
        mFile.seek(0);
        return mFile.readAll();
    }

private:
    void restore()
    {
        if (mSaved < 0)
            return;
        std::fflush(stderr);
        ::dup2(mSaved, STDERR_FILENO);
        ::close(mSaved);
        mSaved = -1;
    }
    QTemporaryFile mFile;
    int mSaved = -1;
};

} // namespace bftest
