#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

// What the writing or reading of a transport archive reports as it goes, as a zip component
// tells its owner: the major status follows the whole archive, the minor status the file
// being packed or unpacked. Each is told that file's name in the archive and a percentage
// from 0 to 100, once for each percentage passed; either may be left empty. An import also
// asks Cancelled as it goes: true stops it with nothing changed.
struct TransportProgress {
    using Status = std::function<void(const QString& text, qint32 percent)>;
    Status MajorStatus;
    Status MinorStatus;
    std::function<bool()> Cancelled;
};
