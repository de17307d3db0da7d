#pragma once

#include "services/Tools4_Startup.h"

// The splash as start-up and the database selection drive it.
class ISplash : public Tools4_Common::ToolSplash {
public:
    virtual qint16 NumberIcons() const = 0;
    virtual qint16 LastIconChangedIndex() const = 0;
    virtual void SetLastIconChangedIndex(qint16 index) = 0;
};
