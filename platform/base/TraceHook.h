#pragma once

#include <QString>
#include <functional>

namespace platform {

// The stand-ins sit below the program's trace writer; they report through this hook,
// which the program points at its trace writer at start-up. Unset, lines are dropped.
class TraceHook {
public:
    using Sink = std::function<void(const QString& text, int level)>;
    static void Install(Sink sink);
    static void Write(const QString& text, int level = 5);
};

} // namespace platform
