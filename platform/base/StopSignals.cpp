/*
 * Carries a stop signal out of the signal handler into the event loop: the handler notes the
 * number and writes one byte to a pipe, and a notifier on the pipe's read end calls the installed
 * function. Code that runs without returning to the event loop can poll the noted number instead.
 */
#include "platform/base/StopSignals.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

volatile std::sig_atomic_t gReceived = 0;
int gPipe[2] = {-1, -1};
void (*gHandler)(int) = nullptr;
QPointer<QSocketNotifier> gNotifier;

extern "C" void onStopSignal(int signal)
{
    gReceived = signal;
    // Only the first is taken over: the handler goes back to the default for the next.
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    if (gPipe[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = ::write(gPipe[1], &byte, 1);
    }
}

} // namespace

void StopSignals::Install(void (*handler)(int))
{
    gHandler = handler;
    // A pipe once made is kept: a further Install replaces the function and arms both signals
    // again.
    if (gPipe[0] < 0 && ::pipe(gPipe) == 0) {
        // Non-blocking ends let the draining loops stop at an empty pipe and keep the signal
        // handler from waiting on a full one.
        for (int fd : gPipe) {
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
            ::fcntl(fd, F_SETFL, O_NONBLOCK);
        }
        if (QCoreApplication::instance()) {
            auto* notifier = new QSocketNotifier(gPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
            gNotifier = notifier;
            QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier] {
                char byte = 0;
                while (::read(gPipe[0], &byte, 1) > 0) {
                }
                notifier->setEnabled(false);
                if (gHandler)
                    gHandler(static_cast<int>(gReceived));
            });
        }
    }
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // Slow system calls that can be restarted go on after the signal instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

int StopSignals::Received()
{
    return static_cast<int>(gReceived);
}

QString StopSignals::Name(int signal)
{
    switch (signal) {
    case SIGTERM: return QStringLiteral("SIGTERM");
    case SIGINT: return QStringLiteral("SIGINT");
    default: return QStringLiteral("signal %1").arg(signal);
    }
}

void StopSignals::Reset()
{
    gReceived = 0;
    // The next signal is handed on again.
    if (gPipe[0] >= 0) {
        char byte = 0;
        while (::read(gPipe[0], &byte, 1) > 0) {
        }
    }
    if (gNotifier)
        gNotifier->setEnabled(true);
}

} // namespace platform
