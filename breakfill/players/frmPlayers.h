#pragma once

#include "breakfill/players/cPlayersBarModel.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class IAudioPlayers;
class cGraphicsRenderer;
class frmListPlayerList;
class frmProgress;
class uPanel;
class uPlayer;
class uRecorder;
class uStatus;

// The players bar: one cart player control per player of the players object, the recorder
// to their right and a status panel over them. The main window hosts it in its player area.
class frmPlayers : public QWidget {
    Q_OBJECT
public:
    explicit frmPlayers(std::shared_ptr<IAudioPlayers> players, QWidget* parent = nullptr);
    ~frmPlayers() override;

    void UpdateSettings();
    void PositionCartPlayers(bool ShowRecorder);
    bool ShowRecorder() const { return mModel.ShowRecorder; }
    cPlayersBarModel& Model() { return mModel; }
    // A message over the bar (the players running silently, for one).
    void AddStatusMessage(const QString& text);

    // From the main window: whether it is minimised, the window that keeps the focus
    // (CurrentModalForm), and its two recording menu entries.
    std::function<bool()> MainMinimised;
    std::function<QWidget*()> CurrentModalForm;
    std::function<void(bool recording)> RecordingChanged;

    std::vector<uPlayer*> ctlPlayer;
    uRecorder* ctlRecorder = nullptr;
    uStatus* pnlStatus = nullptr;
    uPanel* pnlSegueEditor = nullptr;
    uPanel* pnlMicLive = nullptr;
    uPanel* pnlSocial = nullptr;
    std::vector<QPointer<frmListPlayerList>> ListWindows;
    // Shown while a finished recording is scanned into its peak file.
    QPointer<frmProgress> ScanProgress;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void focusHandOff();
    void wirePlayer(uPlayer* control, qint32 n);
    void recordClicked();
    void scanAudioStart(const QString& audioFile);
    void scanAudioProgress(qint32 percent);
    void scanAudioEnd();

    std::shared_ptr<IAudioPlayers> clsEvPlayers;
    cPlayersBarModel mModel;
};
