#include "platform/base/TestPoints.h"

#include <QByteArray>
#include <csignal>
#include <cstdlib>
#include <utility>

namespace platform {

namespace {

// A hook's "point:N" from the environment; an empty point when unset or malformed.
std::pair<QByteArray, int> hookSetting(const char* variable)
{
    const QByteArray text = qgetenv(variable);
    const qsizetype colon = text.lastIndexOf(':');
    bool ok = false;
    const int n = colon > 0 ? text.mid(colon + 1).toInt(&ok) : 0;
    return std::make_pair(ok && n > 0 ? text.left(colon) : QByteArray(), n);
}

} // namespace

void TestPoint(const char* point)
{
    // Read once; anything but "point:N" leaves the hooks off.
    static const auto kill = hookSetting("BREAKFILL_TEST_KILL");
    static const auto pause = hookSetting("BREAKFILL_TEST_PAUSE");
    static int killPassed = 0;
    static int pausePassed = 0;
    if (!pause.first.isEmpty() && pause.first == point && ++pausePassed == pause.second) {
#ifdef SIGSTOP
        std::raise(SIGSTOP);
#endif
    }
    if (kill.first.isEmpty() || kill.first != point || ++killPassed < kill.second)
        return;
#ifdef SIGKILL
    std::raise(SIGKILL);
#endif
    std::_Exit(137);
}

} // namespace platform
