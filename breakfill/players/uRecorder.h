#pragma once

#include <QWidget>
#include <memory>

class IAudioRecorder;
class cGraphicsRenderer;
class QLabel;
class uHoverButton;

// The recorder control: the recording's cart, and Record, Stop, Pause (Resume while paused)
// and Cancel buttons; the last two are the recorder's transports B and C.
class uRecorder : public QWidget {
    Q_OBJECT
public:
    explicit uRecorder(QWidget* parent = nullptr);

    void SetRecorder(std::shared_ptr<IAudioRecorder> recorder);
    std::shared_ptr<IAudioRecorder> Recorder() const { return mRecorder; }
    void SetGraphicsRenderer(const cGraphicsRenderer& renderer);
    // Lays the buttons out again at their new height.
    void SetDoubleHeightButtons(bool on);
    bool DoubleHeightButtons = false;
    // Kept off in this system.
    bool ShowLevels = false;
    void Refresh();

    QLabel* lblState = nullptr;
    uHoverButton* cmdRecord = nullptr;
    uHoverButton* cmdStop = nullptr;
    uHoverButton* cmdTransportB = nullptr;
    uHoverButton* cmdTransportC = nullptr;

signals:
    void RecordClicked();
    void StopClicked();
    void TransportBClicked();
    void TransportCClicked();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void layOut();
    std::shared_ptr<IAudioRecorder> mRecorder;
};
