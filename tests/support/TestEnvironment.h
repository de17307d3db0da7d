#pragma once

#include "platform/ui/UiService.h"

#include <QProcess>

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace bftest {

// A fresh data root in a temporary folder and a scripted UI for one test; the previous
// root and UI come back when it ends.
class TempDataRoot {
public:
    TempDataRoot();
    ~TempDataRoot();
    QString Path() const { return mDir.path(); }
    // A file or folder path below the root.
    QString File(const QString& relative) const { return mDir.path() + "/" + relative; }
    platform::ScriptedUiService& Ui() { return *mUi; }
    std::shared_ptr<platform::ScriptedUiService> UiPtr() { return mUi; }

private:
    QTemporaryDir mDir;
    QByteArray mPreviousRoot;
    std::shared_ptr<platform::IUiService> mPreviousUi;
    std::shared_ptr<platform::ScriptedUiService> mUi;
};

// A scripted UI that counts DoEvents calls: a pause waits in them until its time is over.
class CountingUiService : public platform::ScriptedUiService {
public:
    void DoEvents() override
    {
        ++Waits;
        ScriptedUiService::DoEvents();
    }
    int Waits = 0;
};

// True once the process has stopped itself (SIGSTOP, at a test point); false when it ended or
// timed out.
bool WaitUntilStopped(QProcess& p, int timeoutMs);

// Writes bytes to a file, creating folders; false on failure.
bool WriteFile(const QString& path, const QByteArray& bytes);
QByteArray ReadFile(const QString& path);

} // namespace bftest
