#pragma once

#include "platform/audioedit/IPeakFileScanner.h"
#include "platform/playout/IAudioCallback.h"

#include <QObject>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class IAudioPlayers;
class IAudioPlayer;
class IHardDiskItemList;
class IPlayoutSystemAudio;

// What the players bar does with the players object's events and its controls' requests:
// hardware lines, timing-point commands, play logging, players shown on demand, fades on
// stop, dropped carts and the recorder. The window only forwards to it and lays out.
class cPlayersBarModel : public QObject, public IAudioCallback {
    Q_OBJECT
public:
    // Twips of the layout.
    static constexpr qint32 LeftMargin = 30, ColumnGap = 30, RecorderRoom = 1700, RecorderMinWidth = 300;

    struct tyLayout {
        // Per player (index 0 is player 1): its place (left, top 0, width), or nothing when hidden.
        std::vector<std::optional<QRect>> Players;
        bool RecorderShown = false;
        QRect Recorder;
    };

    explicit cPlayersBarModel(std::shared_ptr<IAudioPlayers> players, QObject* parent = nullptr);
    ~cPlayersBarModel() override;

    // A cart saved while a player holds it: the player shows its new titles.
    void Callback(qint32 reason, const QString& cart1, const QString& cart2) override;

    // False (nothing to lay out) without players, with 0 columns or when minimised; the
    // recorder flag is then left as it was.
    bool PositionCartPlayers(bool showRecorder, qint32 innerWidth, bool minimised, tyLayout& layout);
    bool ShowRecorder = false;

    // The players object's events.
    bool CheckPlayerKeyCommand(qint32 player, qint32 command);
    void PlayerEvent(qint32 player, qint32 code, float first, float second, const QString& text);
    void RecorderEvent(qint32 code, const QString& cart, float length);

    // The player controls' requests: a stop (True cancels it), a command check.
    bool StopRequest(qint32 player);
    bool CommandCheck(qint32 player, qint32 command, bool allow);
    // Drag and drop of "!VMHardDiskItem Reference=<cart>" texts: the drop effect (0 none, 1 copy).
    static qint32 DragOverEffect(const QString& text);
    qint32 Drop(qint32 player, const QString& text);
    // The cart a drag text names, or "" when it is no cart drag text.
    static QString DroppedCart(const QString& text);
    // The seconds the items of a list last together.
    static double ListLength(const IHardDiskItemList& list);

    // Told when a layout pass is wanted (with ShowRecorder) and when recording starts or
    // stops (the main window's two recording menu entries).
    std::function<void(bool)> Relayout;
    std::function<void(bool recording)> RecordingChanged;

signals:
    // The peak-file scan of a finished recording: its audio file, then the percentage done.
    void ScanAudioStart(const QString& audioFile);
    void ScanAudioProgress(qint32 percent);
    void ScanAudioEnd();
    // The cart a player holds has new details to show.
    void PlayerItemChanged(qint32 player);

private:
    std::shared_ptr<IAudioPlayer> player(qint32 n) const;
    void lineActions(qint32 n, qint32 code, const IAudioPlayer& p);
    void pointCommand(const IAudioPlayer& p, qint32 code);
    void showRequest(qint32 n, qint32 code, const IAudioPlayer& p);
    void logPlay(qint32 n);
    void logListPlay(const IAudioPlayer& p);
    // A scanner when a finished recording is to get its peak file now, else nothing.
    std::unique_ptr<platform::IPeakFileScanner> peakFileScanner();

    std::shared_ptr<IAudioPlayers> mPlayers;
    std::shared_ptr<IPlayoutSystemAudio> mAudio;
};
