#pragma once

#include <QString>
#include <QStringList>

// What the audio engine tells a listener: changed carts (a reason code and two carts) and
// the progress of a long run. Every member does nothing unless the listener overrides it.
class IAudioCallback {
public:
    // Reasons of Callback.
    enum Reason : qint32 { acrItemSaved = 1, acrItemDeleted = 2, acrPictureChanged = 3 };

    virtual ~IAudioCallback() = default;
    virtual void Callback(qint32 reason, const QString& cart1, const QString& cart2) {}
    virtual void HardDiskItemsFound(const QStringList& carts) {}
    virtual void Progress(qint32 percent) {}
    virtual void Progress2(qint32 percent, const QString& text) {}
    virtual void ProgressStart(const QString& text) {}
    virtual void ProgressEnd() {}
};
