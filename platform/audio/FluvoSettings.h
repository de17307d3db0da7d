#pragma once

#include <QtGlobal>

// The audio components' shared settings: the trace level start-up hands over.
class FluvoSettings {
public:
    static qint32 DebugMode();
    static void SetDebugMode(qint32 level);
};
