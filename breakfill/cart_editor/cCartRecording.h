#pragma once

#include <QString>
#include <memory>

class IAudioRecorder;
class IHardDiskItem;
class IPlayoutSystemAudio;
namespace platform {
class IAudioEditor;
}

// Recording straight into the cart the editor holds, through a recorder of the audio engine.
// A cart without a title (or with a stored length below 0) gets fresh details, saved into the
// cart before the recording starts so that others see who records into it; a recording that
// does not start, or stops with nothing, puts the cart back as it was.
class cCartRecording {
public:
    // A recorder of its own (the players bar's one stays free); tests pass one in.
    explicit cCartRecording(std::shared_ptr<IAudioRecorder> recorder = nullptr);
    ~cCartRecording();

    void SetTempFolder(const QString& folder) { mTempFolder = folder; }
    IAudioRecorder& Recorder() { return *mRecorder; }
    bool Recording() const;
    // How much the running recording holds so far, in seconds (0 when none runs).
    double RecordedSeconds() const;

    // The cart needs fresh details before a recording.
    static bool NeedsFreshItem(const IHardDiskItem& item);
    // The fresh details: the current item's audio format and file, no length or points,
    // white on red, "Editing", "By " the logged-in user and "On " this system.
    static std::shared_ptr<IHardDiskItem> FreshItem(IPlayoutSystemAudio& audio, const QString& reference,
                                                    const IHardDiskItem& current);

    // Starts a recording for the cart, in the editor's format when it holds audio, else in
    // the item's; the level trigger is off so it starts at once. Fresh details are saved into
    // the cart first (when a store is given) and kept for the stop. False when the recorder
    // refuses.
    bool Start(const QString& reference, const IHardDiskItem& current, platform::IAudioEditor& editor,
               std::shared_ptr<IHardDiskItem> fresh, IPlayoutSystemAudio* audio = nullptr);

    struct tyStopped {
        bool Audio = false;     // the recording produced audio and it is in the editor
        double Seconds = 0;     // how much was recorded
        bool Stored = false;    // the fresh details and the audio were saved into the cart
        QString Why;            // a failure's reason
    };
    // Ends the recording. Audio goes into the editor (the whole audio when it held none,
    // else at the play position), the window's item takes the new length (a cart without
    // audio takes its points from it) and, for a fresh cart, the details and the audio are
    // saved into the cart.
    tyStopped Stop(platform::IAudioEditor& editor, IHardDiskItem& windowItem, IPlayoutSystemAudio* audio);

private:
    // The fresh details saved at the start go again: the cart takes back what it held (or
    // none) unless something else was saved into it meanwhile.
    void putBack();

    std::shared_ptr<IAudioRecorder> mRecorder;
    std::shared_ptr<IHardDiskItem> mFresh;
    // Where the fresh details were saved at the start, and what the cart held before.
    IPlayoutSystemAudio* mStore = nullptr;
    std::shared_ptr<IHardDiskItem> mBefore;
    QString mReference;
    QString mFile;
    QString mTempFolder;
};
