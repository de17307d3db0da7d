#pragma once

#include "platform/playout/IHardDiskItemList.h"

#include <QString>

// What the audio engine tells a listener: changed carts (a reason code and two carts), the
// finds of a search and the progress of a long run. A listener sets Cancel to stop the run
// that reports. Every member does nothing unless the listener overrides it.
class IAudioCallback {
public:
    // Reasons of Callback.
    enum Reason : qint32 { acrItemSaved = 1, acrItemDeleted = 2, acrPictureChanged = 3 };
    // Code of Progress2 while a search walks the carts; its text is the cart.
    static constexpr qint32 kSearchProgress = 201;
    // Kind of the progress reports of an audio import.
    static constexpr qint32 kImportProgress = 115;

    virtual ~IAudioCallback() = default;
    virtual void Callback(qint32 reason, const QString& cart1, const QString& cart2) {}
    virtual void HardDiskItemsFound(const IHardDiskItemList& items, bool& cancel) {}
    virtual void Progress(qint32 percent) {}
    virtual void Progress2(qint32 code, const QString& text, qint16 percent, bool& cancel) {}
    virtual void ProgressStart(qint32 code, const QString& text) {}
    virtual void ProgressEnd(qint32 code, const QString& text) {}
};
