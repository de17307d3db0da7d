#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

class cFluvoEditModel;
class cCopyAudioFileKRV;
class IAudioFormat;
namespace platform {
class IAudioEditor;
}

// The cart editor's audio commands: the audio toolbar's keys, the generators and effects with
// the values each user chose last, the edit operations and the two whole-file conversions. It
// drives the model's audio editor; what it needs of the window comes through Window.
class cFluvoEditAudio {
public:
    explicit cFluvoEditAudio(cFluvoEditModel& model);

    // What the window does for the commands.
    struct tyWindow {
        std::function<void()> DisableAudioToolbar, UpdateButtons, FocusEditor, UpdateMarkers, HideProgressBar;
        std::function<void(const QString&)> DisplayProgressBar;
        std::function<void(bool updateMarkers)> DisplayTimes;
        std::function<bool()> IsPlaying;
        std::function<void()> StartPlayback, PausePlayback;
        std::function<void(qint32 mode)> ShowPlayMode;
        std::function<void(bool enabled)> EnableWindow;
        std::function<void()> ExportSectionToFile, ExportSectionToCart, ExportSectionToPad;
        // Whether the program's hidden cart chooser is there, and the cart chosen in it
        // ("" when cancelled).
        std::function<bool()> CartChooserExists;
        std::function<QString()> ChooseCart;
        // Opens the cart again in a view mode (the conversions), without asking to save.
        std::function<void(qint32 viewMode)> ReopenCart;
        // The window follows a whole-file copy's progress on its panel.
        std::function<void(cCopyAudioFileKRV& copy)> FollowCopy;
        // Lets the user choose the format a conversion writes; false when cancelled.
        std::function<bool(IAudioFormat& format)> SelectFormat;
    };
    tyWindow Window;

    // One page of the transform dialog: the values travel in and out; true when confirmed.
    struct tyTransform {
        QString Page; // "Amplify", "Normalise", "Vibrato", "Compand", "Delay", "Flanger",
                      // "DeleteSilence", "PitchShift", "Stretch", "RMSNormalise", "MixPaste"
        bool Flag = false; // compress (Compand), chorus (Flanger)
        bool Option = false; // remove DC bias (Normalise), preserve pitch (Stretch)
        float CurrentLength = 0; // Stretch
        float Values[6] = {};
        quint32 BackColour = 0;
    };
    std::function<bool(tyTransform&)> RunTransform;
    quint32 BackColour = 0x8000000F;

    // The audio toolbar's dispatcher: the key in any case; an unknown key only stops the
    // editor and gives it the focus.
    void ProcessAudioButton(const QString& key);
    bool Busy() const { return mBusy; }

    qint32 PlayMode() const { return mPlayMode; }
    void SetPlayModeButton(qint32 mode);

    void AudioCut();
    void AudioCopy();
    void AudioPaste();
    void AudioMixPaste();
    void AudioDeleteSelection();
    void AudioSelectAll();
    bool AudioSelected() const;
    void AudioUndo();
    void AudioRedo();
    void AudioInsertFile(bool mix, const QString& fileName);
    // The pad's mix-down inserted (or mixed in) at the position.
    void AudioInsertPad(bool mix);

    // An entry of an audio toolbar button's drop-down menu: the entries the menus alone offer
    // are carried out here, any other key goes to ProcessAudioButton as it is.
    void ProcessMenuEntry(const QString& key);
    // The selection to the system clipboard, and the clipboard's audio in at the position.
    void CopyToClipboard();
    void PasteFromClipboard();
    // Another cart's whole audio inserted (or mixed in) at the position, the cart chosen in
    // the audiowall browser.
    void PasteCart(bool mix);
    // Edits reach one channel only (the left, or the right).
    void EditOneChannel(bool left);

    // The length of the selection in seconds, as the selection-changed handling keeps it.
    float SelectionLength() const;

private:
    platform::IAudioEditor& editor();
    void processing(const QString& caption);
    void generate(bool noise, bool wasEmpty);
    bool effect(const QString& key);
    bool convertFormat();
    bool rmsNormalise();
    // Takes the open cart out of every player that holds it.
    void releaseFromPlayers();
    // Asks to save unsaved changes first; false when declined or the save failed.
    bool savedFirst(const QString& question);
    // A job on the cart's whole file: the cart leaves the players and the editor, the window is
    // disabled; the end enables it again and opens the cart anew in the view mode it had.
    qint32 beginFileJob();
    void endFileJob(qint32 viewMode);
    bool replaceFile(const QString& converted, const QString& source, const QString& newName);
    bool mixPercentages(float& original, float& added);

    cFluvoEditModel& mModel;
    qint32 mPlayMode = 2;
    bool mBusy = false;
};
